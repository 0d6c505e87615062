/*
 * Lists the payroll tables in a grid and lets the user add, open, delete or print them. The
 * constructor binds the grid to a dataset fetched from the shell and fills it through reload().
 * The dataset's current row is the state the operations share: opening and deleting act on it, and
 * making a month moves it to the new table. Opening loads that month's payroll items first and
 * then runs the sheet as a modal form.
 */
#include "client/hr/tfrmgz_monthwork.h"

#include "client/data/clientdataset.h"
#include "client/hr/payrollmonth.h"
#include "client/hr/tfrmgz_month.h"
#include "client/hr/tgziteminfors.h"
#include "client/hr/tnewgztablefrm.h"
#include "client/shell/datamodules.h"
#include "client/shell/shellmessages.h"
#include "client/shell/sqlroutines.h"
#include "client/widgets/datagrid.h"
#include "client/widgets/messagebox.h"
#include "client/widgets/modalrunner.h"
#include "common/error.h"

#include <QAction>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace hr {

TfrmGz_MonthWork::TfrmGz_MonthWork(const catalogue::WindowKind &kind, QWidget *parent)
    : QDialog(parent)
    , m_kind(kind)
{
    setObjectName(kind.objectName);
    setWindowTitle(kind.caption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(600, 470);
    m_ds = shell::Data().dataSet(kind.dataSet);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Each action passes the dialog to its handler at click time and runs inside shell::guarded,
    // because handlers such as aOpenExecute() and aDelExecute() can throw.
    const auto add = [this, bar](const QString &text, QStyle::StandardPixmap icon, auto run) {
        QAction *a = bar->addAction(style()->standardIcon(icon), text);
        connect(a, &QAction::triggered, this,
                [this, run] { shell::guarded(this, [this, run] { run(this); }); });
        return a;
    };
    add(QStringLiteral("增加"), QStyle::SP_FileIcon, [](TfrmGz_MonthWork *w) { w->aAddExecute(); });
    add(QStringLiteral("打开"), QStyle::SP_DialogOpenButton, [](TfrmGz_MonthWork *w) { w->aOpenExecute(); });
    add(QStringLiteral("删除"), QStyle::SP_TrashIcon, [](TfrmGz_MonthWork *w) { w->aDelExecute(); });
    add(QStringLiteral("打印"), QStyle::SP_ComputerIcon,
        [](TfrmGz_MonthWork *w) { w->grid()->printPreview(w); });
    bar->addSeparator();
    QAction *exit =
        bar->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("返回"));
    connect(exit, &QAction::triggered, this, &QDialog::reject);
    layout->addWidget(bar);

    m_grid = new widgets::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->bind(
        m_ds,
        {{.fieldName = "F_Year", .title = "年份", .width = 46, .readOnly = true},
         {.fieldName = "F_Month", .title = "月份", .width = 38, .readOnly = true},
         {.fieldName = "F_TableName", .title = "工资表名", .width = 141, .readOnly = true},
         {.fieldName = "F_Creater", .title = "创建人", .width = 75, .readOnly = true},
         {.fieldName = "RQ", .title = "创建日期", .width = 89, .readOnly = true},
         {.fieldName = "uFlag", .title = "是否审核", .width = 50, .readOnly = true, .visible = false}});
    m_grid->setReadOnly(true);
    m_grid->setRowSelect(true);
    m_grid->printSettings().headerCenter = kind.caption;
    connect(m_grid, &QAbstractItemView::doubleClicked, this,
            [this] { shell::guarded(this, [this] { aOpenExecute(); }); });
    layout->addWidget(m_grid, 1);
    reload();
}

TfrmGz_MonthWork::~TfrmGz_MonthWork()
{
    // The dataset comes from shell::Data() and is not owned here, so it is closed and not deleted.
    if (m_ds)
        m_ds->close();
}

void TfrmGz_MonthWork::reload()
{
    // The kind's command text must end where a where clause can follow and must use the alias Z,
    // since the text appended below orders by Z.id.
    m_ds->close();
    // every table, no date condition
    m_ds->setCommandText(m_kind.commandText + QStringLiteral(" where 1= 1   order by Z.id "));
    m_ds->open();
}

qint64 TfrmGz_MonthWork::makeMonth(int year, int month, bool carryOver)
{
    // Reloading reopens the list and loses the old position, so the cursor is then placed on the
    // new id. aAddExecute() depends on this, because aOpenExecute() opens whatever row is current.
    const qint64 id = PayrollMonth::make({year, month}, carryOver);
    reload();
    m_ds->locate(u"ID", id);
    return id;
}

void TfrmGz_MonthWork::aAddExecute()
{
    TNewGzTableFrm dialog(this);
    if (widgets::execModal(dialog) != QDialog::Accepted)
        return;
    makeMonth(dialog.month().year, dialog.month().month, dialog.carryOver());
    aOpenExecute();
}

void TfrmGz_MonthWork::aOpenExecute()
{
    // With a closed or empty list there is no current row to read a year and month from, so
    // nothing happens.
    if (!m_ds->isActive() || m_ds->isEmpty())
        return;
    // The window kind is looked up before any items are loaded, so a missing kind raises the error
    // with the shared item list still untouched.
    const catalogue::WindowKind *kind = catalogue::kindByClass(m_kind.form);
    if (!kind)
        throw common::Error(QStringLiteral("没有工资表窗口。"));
    const int year = int(m_ds->field(u"F_Year")->asInteger());
    const int month = int(m_ds->field(u"F_Month")->asInteger());
    // TfrmGz_Month expects its opener to have filled GzItemInfors(), so the month's items are
    // loaded before the form is constructed.
    GzItemInfors().LoadMonth(year, month, *shell::GetPoolDataSet());
    TfrmGz_Month form(*kind, this);
    form.setMonth(year, month);
    form.setEditMode(QStringLiteral("M"));
    form.setNoNavigate(true);
    widgets::execModal(form);
}

bool TfrmGz_MonthWork::aDelExecute()
{
    if (!m_ds->isActive() || m_ds->isEmpty())
        return false;
    if (!widgets::MessageBox::question(this, QStringLiteral("资料删除"),
                                       QStringLiteral("确定要删除此项资料吗?")))
        return false;
    // The id and month are copied now because deleteRecord() takes away the row they are read
    // from, while removeRest() still needs them afterwards.
    const qint64 id = m_ds->field(u"ID")->asInteger();
    const PayrollMonth::Month month{int(m_ds->field(u"F_Year")->asInteger()),
                                    int(m_ds->field(u"F_Month")->asInteger())};
    m_ds->deleteRecord();
    try {
        m_ds->applyUpdates(0);
    } catch (...) {
        // When the update fails, the pending deletion is dropped so that the row returns to the
        // list. The rethrow also keeps removeRest() from running for a table that was not deleted.
        m_ds->cancelUpdates();
        throw;
    }
    PayrollMonth::removeRest(id, month);
    return true;
}

} // namespace hr
