/*
 * Lists staff beside a department tree, and can also act as a picker whose result the caller reads
 * after the window has closed. The tree decides which departments go into the staff statement:
 * TreeFilter builds the text and the base class reopens the dataset with it. Pick mode starts off,
 * so the caller has to set it; the button and the double click then both end in pick.
 */
#include "client/basedata/tfrmeemployee.h"

#include "client/basedata/basedatawindows.h"
#include "client/basedata/editdialogs.h"
#include "client/basedata/liststatements.h"
#include "client/data/clientdataset.h"
#include "client/shell/deptscope.h"
#include "client/shell/loginstate.h"
#include "client/shell/sqlroutines.h"
#include "client/shell/sqltext.h"
#include "client/shell/tfrmroot.h"
#include "client/widgets/datagrid.h"
#include "client/widgets/messagebox.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>

namespace basedata {

ListSettings TfrmEemployee::staffSettings()
{
    ListSettings s = listSettings(*catalogue::kindByClass(u"TfrmEemployee"));
    s.commandText = listStatement(s);
    return s;
}

TfrmEemployee::TfrmEemployee(QWidget *parent)
    : TfrmComJbzl(staffSettings(), parent)
{
    // The mode is tested on each trigger, not when connecting, because setPickMode can only run
    // after construction.
    connect(action(TfrmComJbzl::Action::Select), &QAction::triggered, this, [this] {
        if (m_pickMode)
            pick();
    });
}

void TfrmEemployee::setPickMode(bool on)
{
    m_pickMode = on;
    if (!on)
        return;
    setWindowTitle(QStringLiteral("请选择员工"));
    QAction *select = action(TfrmComJbzl::Action::Select);
    select->setIconText(QStringLiteral("选中退出"));
    select->setVisible(true);
    action(TfrmComJbzl::Action::Exit)->setIconText(QStringLiteral("取消退出"));
    for (QAction *a : toolBar()->actions())
        if (a->objectName() == u"btnExportHolder" || a->objectName() == u"sepExport")
            a->setVisible(false);
}

bool TfrmEemployee::pick()
{
    if (!m_ds || !m_ds->isActive() || m_ds->isEmpty())
        return false;
    if (m_ds->field(u"LZ")->asBoolean()) {
        widgets::MessageBox::warning(this, QStringLiteral("信息"), QStringLiteral("不能选择已经离职的员工!"));
        return false;
    }
    // Copied before accept, because closing the window also closes the dataset these values come
    // from.
    m_code = m_ds->field(u"BH")->asString();
    m_name = m_ds->field(u"XM")->asString();
    m_dept = m_ds->field(u"aBMMC")->asString();
    m_picked = true;
    accept();
    return true;
}

void TfrmEemployee::gridDoubleClicked()
{
    // In pick mode a double click picks, whether or not a staff dialog is there to modify with.
    if (m_pickMode) {
        if (m_ds && m_ds->isActive() && !m_ds->isEmpty())
            pick();
        return;
    }
    TfrmComJbzl::gridDoubleClicked();
}

void TfrmEemployee::SetTreeParam()
{
    const shell::DeptScope &scope = shell::deptScope();
    // The left join keeps departments without a parent row; they come back with a null ParentName.
    // The department source must supply the alias C.
    enableTree(QStringLiteral("pBm"),
               QStringLiteral(" SELECT A.MC  AS ParentName, C.*  FROM  ") + scope.deptSource
                   + QStringLiteral(" LEFT JOIN  BM  A ON C.ParentCode=A.ID"),
               {QStringLiteral("ID"), QStringLiteral("ParentCode"), QStringLiteral("MC")}, QString(), true);
}

void TfrmEemployee::TreeFilter(bool showAll, const QVariant &key)
{
    QString list;
    if (showAll) {
        list = shell::deptScope().deptIds;
    } else {
        list = shell::GetDeptTree(key.toString(), QStringLiteral("id"),
                                  QStringLiteral(" select ID, ParentCode,MC  from bm"))
                   .join(u',');
        // An empty id list would leave In( ), which is not valid SQL. Ids 3 and 7 give In(3,7 ).
        if (list.isEmpty())
            list = QStringLiteral("-1");
    }
    m_ds->close();
    m_ds->setCommandText(staffListStatement(QStringLiteral("BM C where   Y.BMID = C.ID  and C.ID In(") + list
                                            + QStringLiteral(" )") + u' '));
    TfrmComJbzl::OpenDataSet();
}

void TfrmEemployee::aDelExecute()
{
    // Read before the delete, while the row is still current. The picture goes only after
    // frameworkDelete returns true, so a declined or failed delete keeps it.
    const QString id =
        m_ds && m_ds->isActive() && !m_ds->isEmpty() ? m_ds->field(u"ID")->asString() : QString();
    if (frameworkDelete() && !id.isEmpty())
        shell::ExecSQLText(QStringLiteral("delete from YG_Pict where  ygid=") + shell::sqlKey(id));
}

void TfrmEemployee::sizeWindow()
{
    const shell::ChildGeometry &g = shell::loginState().child;
    if (g.height > 0 && g.width > 0) {
        resize(g.width, g.height);
    } else if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // Without a stored size the window takes nine tenths of the usable screen, so 1920 by 1040
        // gives 1728 by 936.
        resize(screen->availableGeometry().size() * 0.9);
    }
    shell::centreOnScreen(this);
}

} // namespace basedata
