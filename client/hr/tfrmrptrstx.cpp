/*
 * Lists staff with a birthday matching a picked date, either by day of the month or by month. The
 * date box supplies the value and the clicked entry on the left decides which part of it counts. A
 * click goes to chooseEntry(), which gets its query from BirthdayReminder, reopens the dialog's
 * own dataset and binds the grid to it. Printing and exporting take their rows from that grid.
 */
#include "client/hr/tfrmrptrstx.h"

#include "client/data/clientdataset.h"
#include "client/hr/staffanalysis.h"
#include "client/shell/datamodules.h"
#include "client/shell/shellmessages.h"
#include "client/shell/sqlroutines.h"
#include "client/widgets/datagrid.h"
#include "client/widgets/gridexporter.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace hr {

TFrmRptRsTx::TFrmRptRsTx(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmRptRsTx"));
    setWindowTitle(QStringLiteral("人事信息提醒"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(1000, 600);
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("日  期："), this));
    QDate today = QDate::fromString(shell::Data().cn().serverDate(), Qt::ISODate);
    // The server's date is preferred, and the local date stands in when the server's text is not a
    // valid ISO date.
    m_date = new QDateEdit(today.isValid() ? today : QDate::currentDate(), this);
    m_date->setObjectName(QStringLiteral("dtpRqb"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    bar->addWidget(m_date);
    bar->addStretch(1);
    const auto button = [this, bar](const QString &text, auto run) {
        auto *b = new QPushButton(text, this);
        connect(b, &QPushButton::clicked, this,
                [this, run] { shell::guarded(this, [this, run] { run(this); }); });
        bar->addWidget(b);
    };
    button(QStringLiteral("打印"), [](TFrmRptRsTx *w) { w->grid()->printPreview(w); });
    button(QStringLiteral("导出Excel"),
           [](TFrmRptRsTx *w) { widgets::GridExporter::exportWithDialog(w->grid(), w, w->windowTitle()); });
    button(QStringLiteral("退出"), [](TFrmRptRsTx *w) { w->reject(); });
    layout->addLayout(bar);

    auto *splitter = new QSplitter(this);
    m_entries = new QListWidget(splitter);
    m_entries->setObjectName(QStringLiteral("ListView1"));
    m_entries->addItems(BirthdayReminder::entries());
    m_entries->setMaximumWidth(200);
    // itemClicked also fires for the entry that is already selected, so clicking it again reruns
    // the query with a changed date.
    connect(m_entries, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        shell::guarded(this, [this, item] { chooseEntry(m_entries->row(item)); });
    });
    // The dialog owns this clone, so its query does not disturb the shared pool dataset.
    m_ds.reset(shell::GetPoolDataSet()->clone());
    m_ds->setPacketRecords(-1);
    m_grid = new widgets::DataGrid(splitter);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setReadOnly(true);
    m_grid->setRowSelect(true);
    m_grid->printSettings().headerCenter = windowTitle();
    splitter->addWidget(m_entries);
    splitter->addWidget(m_grid);
    // Extra width goes to the grid at index 1, while the entry list is capped at 200 pixels.
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);
}

// The dataset is a member and is destroyed before the child widgets, so the grid has to release it
// first.
TFrmRptRsTx::~TFrmRptRsTx() { m_grid->bind(nullptr); }

void TFrmRptRsTx::chooseEntry(int row)
{
    // Only rows 0 and 1 have a query; any other row leaves the grid as it is.
    if (row < 0 || row > 1)
        return;
    // Row 0 asks by day of the month and row 1 by month. For 2008-03-15, row 0 passes 15 with
    // false and row 1 passes 3 with true.
    const bool byMonth = row == 1;
    const QDate d = m_date->date();
    // The grid is detached before the dataset closes and is bound again only once the new rows are
    // open, so it never shows a half-changed dataset.
    m_grid->bind(nullptr);
    m_ds->close();
    m_ds->setCommandText(BirthdayReminder::statement(byMonth ? d.month() : d.day(), byMonth));
    m_ds->open();
    m_grid->bind(m_ds.get(),
                 {{.fieldName = "BH", .title = "编号", .width = 34},
                  {.fieldName = "XM", .title = "姓名", .width = 54},
                  {.fieldName = "aBMMC", .title = "部门名称", .width = 103},
                  {.fieldName = "ZW", .title = "职务", .width = 42},
                  {.fieldName = "CSRQ", .title = "出生日期", .width = 72},
                  {.fieldName = "RZRQ", .title = "入单位日期", .width = 87},
                  {.fieldName = "QDRQ", .title = "签合同日期", .width = 80, .visible = false},
                  {.fieldName = "HTDQSJ", .title = "合同到期日", .width = 86},
                  {.fieldName = "LZRQ", .title = "离职日期", .width = 79},
                  {.fieldName = "MOVEPHONE", .title = "手机号码", .width = 111},
                  {.fieldName = "ZZ", .title = "住址", .width = 157},
                  {.fieldName = "SFZCODE", .title = "身份证号", .width = 133},
                  {.fieldName = "SBH", .title = "社保号", .width = 88}});
}

} // namespace hr
