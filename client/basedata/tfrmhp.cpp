/*
 * Sets up the item list window: the constructor gives it the statement for all items, SetTreeParam
 * builds the category tree, and TreeFilter closes the dataset, narrows the statement to the chosen
 * category and opens it again.
 */
#include "client/basedata/tfrmhp.h"

#include "client/basedata/basedatawindows.h"
#include "client/basedata/liststatements.h"
#include "client/data/clientdataset.h"
#include "client/shell/loginstate.h"
#include "client/shell/tfrmroot.h"
#include "client/widgets/datasettree.h"

#include <QGuiApplication>
#include <QScreen>

namespace basedata {

TfrmHp::TfrmHp(QWidget *parent)
    : TfrmComJbzl(listSettings(u"TfrmHp"), parent)
{
    m_settings.commandText = itemListStatement();
}

void TfrmHp::SetTreeParam()
{
    enableTree(QStringLiteral("pItemType"), QString(),
               {QStringLiteral("ItemType"), QStringLiteral("ParentCode"), QStringLiteral("TypeName")},
               QStringLiteral("全部类别"), false);
    // Guarded because the tree may have no top node, or a top node without categories.
    if (QTreeWidgetItem *top = tree()->topLevelItem(0); top && top->childCount() > 0)
        top->child(0)->setExpanded(true);
}

void TfrmHp::TreeFilter(bool showAll, const QVariant &key)
{
    m_ds->close();
    m_ds->setCommandText(itemListStatement(showAll ? QVariant() : key));
    OpenDataSet();
}

void TfrmHp::sizeWindow()
{
    TfrmComJbzl::sizeWindow();
    // As wide as the main window less a quarter of it.
    const shell::ChildGeometry &g = shell::loginState().child;
    int w = g.width;
    if (w <= 0)
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            w = screen->availableGeometry().width();
    // The quarter is an integer division: a main window 1366 wide gives 1366 - 341 = 1025.
    resize(w - w / 4, height());
    shell::centreOnScreen(this);
}

} // namespace basedata
