/*
 * Shows payroll item totals for a range of months, one row per department or per staff member. The
 * window kind's mode fixes the grouping at construction, and the grid columns are built once from
 * the current payroll items. The department choice and the month boxes are only stored as input;
 * find() turns them into a query through statement() and reopens the dataset under the grid.
 * Printing and exporting work on what the grid then holds.
 */
#include "client/hr/tfrmrpt_bmhztz.h"

#include "client/data/clientdataset.h"
#include "client/hr/tgziteminfors.h"
#include "client/lookups/lookups.h"
#include "client/shell/datamodules.h"
#include "client/shell/deptscope.h"
#include "client/shell/shellmessages.h"
#include "client/shell/sqlroutines.h"
#include "client/widgets/datagrid.h"
#include "client/widgets/gridexporter.h"

#include <QAction>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

namespace hr {

// Mode "YG" groups by staff member, and every other mode groups by department.
TFrmRpt_bmhztz::TFrmRpt_bmhztz(const catalogue::WindowKind &kind, QWidget *parent)
    : QDialog(parent)
    , m_by(kind.mode == u"YG" ? PayrollSummary::By::Staff : PayrollSummary::By::Department)
    , m_caption(kind.caption)
{
    setObjectName(kind.objectName);
    setWindowTitle(m_caption);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(1000, 600);
    // The items must be loaded before the column loop further down, which makes its columns from
    // GzItemInfors().
    GzItemInfors().LoadCurrent(*shell::GetPoolDataSet());

    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("部  门："), this));
    m_deptEdit = new QLineEdit(QStringLiteral("全部"), this);
    m_deptEdit->setObjectName(QStringLiteral("edtDept"));
    m_deptEdit->setReadOnly(true);
    QAction *pick = m_deptEdit->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                          QLineEdit::TrailingPosition);
    connect(pick, &QAction::triggered, this, [this] { shell::guarded(this, [this] { pickDepartment(); }); });
    bar->addWidget(m_deptEdit);
    // The server's date sets the default range; the local clock is used only when that text is not
    // a valid ISO date.
    QDate today = QDate::fromString(shell::Data().cn().serverDate(), Qt::ISODate);
    if (!today.isValid())
        today = QDate::currentDate();
    const auto spin = [this](int lo, int hi, int v) {
        auto *s = new QSpinBox(this);
        s->setRange(lo, hi);
        s->setValue(v);
        return s;
    };
    // The default range runs from January to the current month, so a date of 2008-03-15 gives
    // 2008/1 to 2008/3.
    m_fromYear = spin(1900, 9999, today.year());
    m_fromMonth = spin(1, 12, 1);
    m_toYear = spin(1900, 9999, today.year());
    m_toMonth = spin(1, 12, today.month());
    bar->addWidget(new QLabel(QStringLiteral("日期从："), this));
    bar->addWidget(m_fromYear);
    bar->addWidget(new QLabel(QStringLiteral("年"), this));
    bar->addWidget(m_fromMonth);
    bar->addWidget(new QLabel(QStringLiteral("月 到"), this));
    bar->addWidget(m_toYear);
    bar->addWidget(new QLabel(QStringLiteral("年"), this));
    bar->addWidget(m_toMonth);
    bar->addWidget(new QLabel(QStringLiteral("月"), this));
    bar->addStretch(1);
    const auto button = [this, bar](const QString &text, auto run) {
        auto *b = new QPushButton(text, this);
        connect(b, &QPushButton::clicked, this,
                [this, run] { shell::guarded(this, [this, run] { run(this); }); });
        bar->addWidget(b);
    };
    button(QStringLiteral("查询"), [](TFrmRpt_bmhztz *w) { w->find(); });
    button(QStringLiteral("打印"), [](TFrmRpt_bmhztz *w) { w->print(); });
    button(QStringLiteral("导出Excel"), [](TFrmRpt_bmhztz *w) { w->exportExcel(); });
    button(QStringLiteral("退出"), [](TFrmRpt_bmhztz *w) { w->reject(); });
    layout->addLayout(bar);

    // A clone owned by this dialog keeps its query apart from the shared pool dataset, which other
    // code also uses.
    m_ds.reset(shell::GetPoolDataSet()->clone());
    m_ds->setPacketRecords(-1);
    m_grid = new widgets::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    using catalogue::FooterKind;
    QList<catalogue::GridColumn> columns{{.fieldName = "MC",
                                          .title = m_by == PayrollSummary::By::Staff ? "员工" : "部门",
                                          .width = 80,
                                          .readOnly = true,
                                          .footer = FooterKind::Text,
                                          .footerText = "合计"}};
    // The number after the code's first character decides whether an item gets a column, and only
    // 1 to 20 pass. A code X7 gives 7 and the field X7_1, X21 is left out, and a code without a
    // number there converts to 0 and is left out too.
    for (const TGzItemInfor &item : GzItemInfors().items())
        if (const int n = item.code.mid(1).toInt(); n >= 1 && n <= 20)
            columns.append({.fieldName = item.code + QStringLiteral("_1"),
                            .title = item.name,
                            .width = 60,
                            .readOnly = true,
                            .displayFormat = "0.00",
                            .footer = FooterKind::Sum});
    m_grid->bind(m_ds.get(), columns);
    m_grid->setReadOnly(true);
    m_grid->setFooterVisible(true);
    widgets::GridPrintSettings &p = m_grid->printSettings();
    p.headerCenter = m_caption;
    p.headerFont = QFont(QStringLiteral("宋体"), 12, QFont::Bold);
    p.footerCenter = QStringLiteral("第&[Page]页，共&[Pages]页");
    layout->addWidget(m_grid, 1);
}

TFrmRpt_bmhztz::~TFrmRpt_bmhztz() = default;

// Only fills the boxes, so the grid keeps its rows until find() runs. The spin boxes clamp values
// to 1900-9999 for years and 1-12 for months.
void TFrmRpt_bmhztz::setRange(PayrollMonth::Month from, PayrollMonth::Month to)
{
    m_fromYear->setValue(from.year);
    m_fromMonth->setValue(from.month);
    m_toYear->setValue(to.year);
    m_toMonth->setValue(to.month);
}

void TFrmRpt_bmhztz::setDepartment(const QVariant &key, const QString &name)
{
    // A null key means no chosen department, and the box then shows "全部" whatever name was passed.
    m_dept = key;
    m_deptEdit->setText(key.isNull() ? QStringLiteral("全部") : name);
}

void TFrmRpt_bmhztz::pickDepartment()
{
    // When the picker returns no node, the earlier department stays in force.
    if (const auto node = lookups::pickTreeNode(QStringLiteral("depart"), this))
        setDepartment(node->key, node->text);
}

// Builds the department condition and hands it with the grouping and months to PayrollSummary. The
// condition starts with " and" and names the alias C, so the statement it goes into must already
// have a where clause and a table C.
QString TFrmRpt_bmhztz::statement() const
{
    QString condition;
    if (m_dept.isNull()) {
        // Without a chosen department the query is still limited to the department ids of the
        // operator's scope.
        condition = QStringLiteral(" and C.ID in (") + shell::deptScope().deptIds + QStringLiteral(")");
    } else {
        QStringList ids;
        // GetDeptTree() supplies the ids for the chosen department. Each one passes through a
        // number, so the list holds only integers, and text that is not a number becomes 0.
        for (const QString &id : shell::GetDeptTree(m_dept.toString(), QStringLiteral("id"),
                                                    QStringLiteral(" select ID, ParentCode,MC  from bm")))
            ids << QString::number(id.toLongLong());
        condition = QStringLiteral(" and C.ID in (") + ids.join(u',') + QStringLiteral(")");
    }
    return PayrollSummary::statement(m_by, {m_fromYear->value(), m_fromMonth->value()},
                                     {m_toYear->value(), m_toMonth->value()}, condition);
}

void TFrmRpt_bmhztz::find()
{
    // The grid stays bound while the dataset is reopened, which works because its columns do not
    // depend on the range or department.
    m_ds->close();
    m_ds->setCommandText(statement());
    m_ds->open();
}

void TFrmRpt_bmhztz::print() { m_grid->printPreview(this); }

QString TFrmRpt_bmhztz::exportExcel()
{
    return widgets::GridExporter::exportWithDialog(m_grid, this, m_caption);
}

} // namespace hr
