#include "client/basedata/tfrmhp.h"

#include "client/basedata/basedatawindows.h"
#include "client/data/clientdataset.h"
#include "client/shell/loginstate.h"
#include "client/shell/sqltext.h"
#include "client/shell/tfrmroot.h"
#include "client/widgets/datasettree.h"

#include <QGuiApplication>
#include <QScreen>

namespace basedata {

TfrmHp::TfrmHp(QWidget *parent)
    : TfrmComJbzl(listSettings(u"TfrmHp"), parent)
{
    m_settings.commandText = rowsSql();
}

QString TfrmHp::rowsSql(const QVariant &category) const
{
    QString where;
    if (!category.isNull()) {
        const QString key = shell::sqlKey(category.toString());
        where = QStringLiteral(" Where L.ItemType= ") + key
            + QStringLiteral(" or L.ItemType In( select ItemType from Pub_ItemType where ParentCode=") + key
            + QStringLiteral(")");
    }
    const catalogue::WindowKind *kind = catalogue::kindByClass(u"TfrmHp");
    return kind->commandText + where + kind->orderText;
}

void TfrmHp::SetTreeParam()
{
    enableTree(QStringLiteral("pItemType"), QString(),
               {QStringLiteral("ItemType"), QStringLiteral("ParentCode"), QStringLiteral("TypeName")},
               QStringLiteral("全部类别"), false);
    if (QTreeWidgetItem *top = tree()->topLevelItem(0); top && top->childCount() > 0)
        top->child(0)->setExpanded(true);
}

void TfrmHp::TreeFilter(bool showAll, const QVariant &key)
{
    m_ds->close();
    m_ds->setCommandText(rowsSql(showAll ? QVariant() : key));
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
    resize(w - w / 4, height());
    shell::centreOnScreen(this);
}

} // namespace basedata
