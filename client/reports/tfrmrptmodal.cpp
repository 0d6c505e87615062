/*
 * Runs a report's statement for the chosen dates and drop-down conditions and shows the rows in a
 * grid that can be printed, exported or drilled into. The constructor builds the condition bar
 * from the report definition, creates the dataset and fills the drop-downs, but the report itself
 * does not run until find() is called. find() collects the control values through input(), has the
 * definition turn them into a statement and reopens the dataset. drillDown() then takes the
 * current row and opens either a document or a TfrmComMx ledger. That ledger dialog sets up its
 * grid with the same setUpReportGrid().
 */
#include "client/reports/tfrmrptmodal.h"

#include "client/data/clientdataset.h"
#include "client/documents/drilldown.h"
#include "client/reports/tfrmcommx.h"
#include "client/shell/datamodules.h"
#include "client/shell/shellmessages.h"
#include "client/shell/shellroutines.h"
#include "client/shell/sqlroutines.h"
#include "client/shell/sqltext.h"
#include "client/widgets/datagrid.h"
#include "client/widgets/gridexporter.h"
#include "client/widgets/gridprinter.h"
#include "client/widgets/modalrunner.h"
#include "common/error.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace reports {

using catalogue::FooterKind;
using catalogue::GridColumn;
using clientdata::ClientDataSet;

namespace {

// First entry and initial choice of every condition list. input() passes this text on unchanged,
// like any other choice.
const QString kAll = QStringLiteral("所有");

// The lists the framework fills for a drop-down of a known name.
QString frameworkList(const QString &name)
{
    // The keys must be lower case because the name is lowered before the lookup: "CombVendor"
    // finds "combvendor". An unlisted name gives an empty string, which fillLists() takes to mean
    // that there is no query to run.
    static const QHash<QString, QString> lists{
        {QStringLiteral("combdept"), QStringLiteral("select MC from BM order by MC")},
        {QStringLiteral("combstock"), QStringLiteral("select MC from CK order by MC ")},
        {QStringLiteral("combemp"), QStringLiteral("select XM from YG  order by XM")},
        {QStringLiteral("combitem"), QStringLiteral("select PM from HP order by PM")},
        {QStringLiteral("combitemtype"),
         QStringLiteral(" select TypeName from Pub_ItemType order by TypeName ")},
        {QStringLiteral("combvendor"), QStringLiteral("select MC from GYS  order by MC")},
    };
    return lists.value(name.toLower());
}

QDateEdit *dateEdit(const char *name, QWidget *parent)
{
    auto *e = new QDateEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return e;
}

} // namespace

void setUpReportGrid(widgets::DataGrid *grid, ClientDataSet *ds, const QList<GridColumn> &columns)
{
    grid->setReadOnly(true);
    grid->setRowSelect(true);
    grid->setFitToWidth(true);
    grid->setAutoSortMarking(true);
    grid->setMultiSortMarking(true);
    grid->setSortLocal(true);
    grid->bind(ds, columns);
    if (std::any_of(columns.cbegin(), columns.cend(),
                    [](const GridColumn &c) { return c.footer != FooterKind::None; })) {
        grid->setFooterColor(widgets::fromTColor(15724519));
        grid->setFooterVisible(true);
    }
    // Selected cells are left alone so that the highlight stays visible. For the others, record 1
    // is white, record 2 light blue, record 3 white again.
    grid->setCellColorCallback([](const widgets::CellState &cell, widgets::CellColors &colors) {
        if (!cell.selected)
            colors.background = cell.recNo % 2 ? QColor(Qt::white) : QColor(239, 251, 255);
    });
}

// The report definition is kept by reference and must outlive the window; kind is read only while
// the window is being built.
TFrmRptModal::TFrmRptModal(const catalogue::WindowKind &kind, const ReportDefinition &report, QWidget *parent)
    : QDialog(parent)
    , m_report(report)
{
    setObjectName(kind.objectName);
    setWindowTitle(kind.caption); // the menu item's text: one report serves two items
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    auto *layout = new QVBoxLayout(this);

    auto *bar = new QHBoxLayout;
    m_from = dateEdit("dtpFrom", this);
    m_to = dateEdit("dtpTo", this);
    // The range starts as the current month to date: opened on 17 May, it runs from 1 May to 17
    // May.
    const QDate today = QDate::currentDate();
    m_from->setDate(QDate(today.year(), today.month(), 1));
    m_to->setDate(today);
    if (report.dated) {
        bar->addWidget(new QLabel(QStringLiteral("日期从"), this));
        bar->addWidget(m_from);
        bar->addWidget(new QLabel(QStringLiteral("到"), this));
        bar->addWidget(m_to);
    } else {
        // The editors are hidden rather than left out, because input() and drillDown() read their
        // dates for every report.
        m_from->hide();
        m_to->hide();
    }
    for (const ConditionControl &c : report.conditions) {
        auto *box = new QComboBox(this);
        box->setObjectName(c.name);
        // The user may type a value that is not in the list; NoInsert keeps such text from being
        // added as an entry when Enter is pressed.
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setMinimumWidth(140);
        bar->addSpacing(8);
        bar->addWidget(new QLabel(c.label, this));
        bar->addWidget(box);
        // The key is lowered so that conditionBox() finds the box whatever the case of the name.
        // The original spelling stays in the object name, which input() reports.
        m_boxes.insert(c.name.toLower(), box);
    }
    bar->addStretch();
    // Every button runs its action through shell::guarded(). The action receives the window as an
    // argument, so the lambdas below need no captures.
    const auto button = [this, bar](const QString &text, const char *name, auto run) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        connect(b, &QPushButton::clicked, this,
                [this, run] { shell::guarded(this, [this, run] { run(this); }); });
        bar->addWidget(b);
        return b;
    };
    // Being the default button, this one also answers Enter in the window.
    button(QStringLiteral("查询"), "btnFind", [](TFrmRptModal *w) { w->find(); })->setDefault(true);
    button(QStringLiteral("打印"), "btnPrint", [](TFrmRptModal *w) { w->print(); });
    button(QStringLiteral("导出Excel"), "btnExport", [](TFrmRptModal *w) { w->exportExcel(); });
    button(QStringLiteral("退出"), "btnClose", [](TFrmRptModal *w) { w->reject(); });
    layout->addLayout(bar);

    // Owned by this window, unlike the ledger dialog's borrowed dataset, so the rows of one report
    // window are not replaced by another's.
    m_ds = new ClientDataSet(QStringLiteral("Report"), this);
    m_ds->setConnection(&shell::Data().cn());
    m_ds->setProviderName(QStringLiteral("pQryPub"));
    m_ds->setReadOnly(true);
    m_grid = new widgets::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    setUpReportGrid(m_grid, m_ds, reportColumns(report.columns));
    connect(m_grid, &QAbstractItemView::doubleClicked, this,
            [this] { shell::guarded(this, [this] { drillDown(); }); });
    layout->addWidget(m_grid);

    // Read once and handed to every later statement through input(), so a change of levels shows
    // up only in a newly opened window.
    m_levels = companyAuditLevels();
    // Needs the boxes created above, since it looks each one up by its condition's name.
    fillLists();
    resize(1000, 600);
}

TFrmRptModal::~TFrmRptModal() = default;

void TFrmRptModal::fillLists()
{
    for (const ConditionControl &c : m_report.conditions) {
        QComboBox *box = conditionBox(c.name);
        // A fill statement in the report definition takes precedence over the framework's list for
        // that name. With neither, the box offers just the "all" entry.
        const QString sql = c.fill.isEmpty() ? frameworkList(c.name) : c.fill;
        QStringList items{kAll};
        if (!sql.isEmpty()) {
            ClientDataSet *ds = shell::GetPoolDataSet();
            ds->setCommandText(sql);
            ds->open();
            // Only the first column of each row is used, so a fill statement must select the
            // display text first.
            for (ds->first(); !ds->eof(); ds->next())
                items << ds->fields().first()->asString();
            ds->close();
        }
        box->addItems(items);
        box->setCurrentIndex(0);
    }
}

// Takes the text shown in each box, whether picked from the list or typed.
ReportInput TFrmRptModal::input() const
{
    QHash<QString, QString> conditions;
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it)
        conditions.insert(it.value()->objectName(), it.value()->currentText());
    return makeReportInput(m_from->date(), m_to->date(), conditions, m_levels);
}

void TFrmRptModal::find()
{
    // Built before the dataset is touched, so an exception here leaves the current rows on screen.
    const QString statement = m_report.statement(input());
    const QString previous = m_ds->commandText();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        m_ds->close();
        m_ds->setCommandText(statement);
        m_ds->open();
    } catch (...) {
        // The cursor is restored here as well as after the block, because the rethrow below skips
        // the normal path.
        QApplication::restoreOverrideCursor();
        // a statement the server refused leaves the rows of the last run
        if (!previous.isEmpty()) {
            m_ds->setCommandText(previous);
            try {
                // An error while reopening the old rows is swallowed, so that the caller receives
                // the original error from the rethrow below.
                m_ds->open();
            } catch (const common::Error &) { }
        }
        throw;
    }
    QApplication::restoreOverrideCursor();
}

void TFrmRptModal::print()
{
    widgets::GridPrinter printer(m_grid, widgets::GridPrintSettings::forWindow(windowTitle()));
    printer.preview(this);
}

QString TFrmRptModal::exportExcel()
{
    return widgets::GridExporter::exportWithDialog(m_grid, this, windowTitle());
}

void TFrmRptModal::drillDown()
{
    if (!m_ds->isActive() || m_ds->isEmpty())
        return;
    switch (m_report.drill) {
    case Drill::None: return;
    case Drill::Document: {
        // A report whose rows are all of one kind names it in kindText; otherwise each row gives
        // its own kind in kindField.
        const QString kind =
            m_report.kindText.isEmpty() ? m_ds->field(m_report.kindField)->asString() : m_report.kindText;
        QVariant id = m_ds->field(m_report.idField)->value();
        // A stock movement names its document by bill number: the ID is looked up in the header
        // table of the kind's form.
        bool numeric = false;
        // A value that parses as a whole number, such as "1205", is used as the ID directly. One
        // such as "AB-0012" is looked up by DJBH. A null value, or a kind without a form, goes on
        // unchanged.
        id.toString().toLongLong(&numeric);
        if (!numeric && !id.isNull())
            if (const catalogue::WindowKind *form = documents::formKindOf(kind))
                id = shell::GetSQLValue(QStringLiteral("select ID from %1 where DJBH = %2")
                                            .arg(form->dataSet.toUpper(), shell::sqlText(id.toString())));
        documents::OpenDocumentView(kind, id, this);
        return;
    }
    case Drill::Ledger: {
        const LedgerDefinition *ledger = ledgerDefinition(m_report.ledger);
        // A ledger name with no definition makes the double click do nothing.
        if (!ledger)
            return;
        // The ledger covers the dates standing in the bar at this moment. The dialog is a local
        // object, so its destructor closes the shared dataset as soon as the modal run ends.
        TfrmComMx dialog(*ledger, m_ds->field(m_report.idField)->asInteger(), m_from->date(), m_to->date(),
                         this);
        widgets::execModal(dialog);
        return;
    }
    }
}

} // namespace reports
