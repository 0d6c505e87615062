/*
 * Shows one ledger record's movements over a date range, with balances worked out on the client.
 * The constructor builds the labels from the ledger definition, binds the grid to a dataset
 * borrowed from the report module and then calls IniRecord(). That loads the rows and, for a
 * ledger with an opening balance, writes a running balance into each row's JYJE field. Opening a
 * document works on the current row of that dataset and printing on the grid bound to it, so the
 * load has to come first. The destructor drops the written balances and closes the borrowed
 * dataset.
 */
#include "client/reports/tfrmcommx.h"

#include "client/catalogue/windowkind.h"
#include "client/data/clientdataset.h"
#include "client/data/tdatabb.h"
#include "client/documents/documentrules.h"
#include "client/documents/drilldown.h"
#include "client/reports/tfrmrptmodal.h"
#include "client/shell/datamodules.h"
#include "client/shell/shellmessages.h"
#include "client/shell/sqlroutines.h"
#include "client/widgets/datagrid.h"
#include "client/widgets/gridprinter.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QProcess>
#include <QToolBar>
#include <QVBoxLayout>

namespace reports {

using clientdata::ClientDataSet;

namespace {

// The locale is fixed so that the grouping and the decimal point do not follow the desktop's
// settings: 1234.5 gives "1,234.50".
QString money(double v) { return QLocale(QLocale::English).toString(v, 'f', 2); }

} // namespace

// The definition is kept by reference, not copied, so it must live at least as long as the dialog.
TfrmComMx::TfrmComMx(const LedgerDefinition &ledger, qint64 id, const QDate &from, const QDate &to,
                     QWidget *parent)
    : QDialog(parent)
    , m_ledger(ledger)
    , m_id(id)
    , m_from(from)
    , m_to(to)
{
    // mid(1) drops the leading letter of the class name: "TfrmComMx" would give "frmComMx".
    setObjectName(ledger.className.mid(1));
    setWindowTitle(ledger.caption);
    setFixedSize(765, 462);
    auto *layout = new QVBoxLayout(this);

    auto *bar = new QToolBar(this);
    auto *print = bar->addAction(QStringLiteral("打印"));
    print->setObjectName(QStringLiteral("aPrint"));
    print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    connect(print, &QAction::triggered, this, [this] { shell::guarded(this, [this] { this->print(); }); });
    auto *back = bar->addAction(QStringLiteral("返回"));
    back->setObjectName(QStringLiteral("aClose"));
    connect(back, &QAction::triggered, this, &QDialog::reject);
    // This action sits on the dialog, not on the toolbar. Enter and a double click both trigger
    // it, so enabling or disabling it in IniRecord() governs both.
    m_open = new QAction(QStringLiteral("查看单据(&E)"), this);
    m_open->setObjectName(QStringLiteral("aOpen"));
    connect(m_open, &QAction::triggered, this, [this] { shell::guarded(this, [this] { openDocument(); }); });
    addAction(m_open);
    auto *calculator = new QAction(QStringLiteral("计算器(&A)"), this);
    calculator->setShortcut(QKeySequence(Qt::Key_F11));
    connect(calculator, &QAction::triggered, this, [] {
        // the desktop's calculator, where one is installed
        for (const char *program : {"gnome-calculator", "kcalc", "galculator", "xcalc"})
            if (QProcess::startDetached(QLatin1String(program), {}))
                return;
    });
    addAction(calculator);
    layout->addWidget(bar);

    auto *title = new QLabel(documents::spacedTitle(ledger.caption), this);
    title->setObjectName(QStringLiteral("lblTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("color: #800080; font-weight: bold; font-size: 19px;"));
    layout->addWidget(title);

    auto *info = new QWidget(this);
    auto *grid = new QGridLayout(info);
    grid->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(info);
    int n = 0;
    // Lays out caption and value pairs, two to a grid row. With n = 3 the caption goes to row 1,
    // column 2 and the value to row 1, column 3. The caption is also the key in m_labels, so
    // captions must differ for each value label to stay reachable.
    const auto place = [&](const QString &caption) {
        auto *c = new QLabel(caption, info);
        auto *v = new QLabel(info);
        v->setObjectName(QStringLiteral("lbl%1").arg(n));
        v->setStyleSheet(QStringLiteral("border-bottom: 1px solid black;"));
        v->setMinimumWidth(140);
        grid->addWidget(c, n / 2, (n % 2) * 2);
        grid->addWidget(v, n / 2, (n % 2) * 2 + 1);
        ++n;
        m_labels.insert(caption, v);
        return v;
    };
    // Only the captions are known here; showInfo() fills in the values during the load.
    for (const auto &[caption, column] : ledger.labels)
        place(caption);
    place(QStringLiteral("查看日期:"))
        ->setText(QLocale(QLocale::Chinese, QLocale::China).toString(from, QLocale::LongFormat)
                  + QStringLiteral(" 至 ")
                  + QLocale(QLocale::Chinese, QLocale::China).toString(to, QLocale::LongFormat));
    // IniRecord() writes to both of these labels when m_ledger.opening is set, so such a
    // definition must supply both captions.
    if (!ledger.openingLabel.isEmpty()) {
        place(ledger.openingLabel);
        place(ledger.closingLabel);
    }

    // the report module's dataset of the ledger's kind
    const catalogue::WindowKind *kind = catalogue::kindByClass(ledger.className);
    m_ds = shell::DataBb().dataSet(kind ? kind->dataSet : QString());
    // The dataset is not created here and may still hold rows from an earlier use, so it is closed
    // before the grid is bound to it.
    m_ds->close();
    m_grid = new widgets::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    setUpReportGrid(m_grid, m_ds, ledgerColumns(ledger));
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] { m_open->trigger(); });
    layout->addWidget(m_grid);

    // Comes last because the load writes to the labels and to m_open, which must exist by then.
    IniRecord();
}

// Passed to openLedger() as a callback. m_infoShown is set only at the end, so a query that throws
// is tried again on the next load. When no row is found the labels stay blank.
void TfrmComMx::showInfo()
{
    // the partner, account or category
    ClientDataSet *ds = shell::GetPoolDataSet();
    // The number is appended as plain digits, so infoStatement must end exactly where the ID
    // belongs.
    ds->setCommandText(m_ledger.infoStatement + QString::number(m_id));
    ds->open();
    if (!ds->isEmpty())
        for (const auto &[caption, column] : m_ledger.labels)
            m_labels.value(caption)->setText(ds->field(column)->asString());
    ds->close();
    m_infoShown = true;
}

TfrmComMx::~TfrmComMx()
{
    // The running balances were worked out here only: the report module's dataset is left as read.
    if (m_ds->isActive())
        m_ds->cancelUpdates();
    m_ds->close();
}

// Gives null for a caption this ledger does not have.
QLabel *TfrmComMx::label(const QString &caption) const { return m_labels.value(caption); }

// Can be run again to reload the rows and recompute the balances. A ledger without an opening
// balance stops after the load, leaving JYJE and the opening and closing totals untouched.
void TfrmComMx::IniRecord()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Undoes the wait cursor on every way out, including the early return below and an exception
    // from the load.
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    // the partner's labels (the first time) and the opening balance while the movements are read
    const double opening = openLedger(
        m_ledger, m_id, m_from, m_to, *m_ds,
        [this] {
            if (!m_infoShown)
                showInfo();
        },
        [](const QString &sql) { return shell::GetSQLValue(sql); });
    if (!m_ledger.opening) {
        m_open->setEnabled(!m_ds->isEmpty());
        return;
    }
    // The amounts of all rows are collected in a first pass, because ledgerBalances() takes the
    // whole list at once.
    QList<Movement> movements;
    for (m_ds->first(); !m_ds->eof(); m_ds->next())
        movements.append({m_ds->field(u"JEA")->asFloat(), m_ds->field(u"JEB")->asFloat()});
    const LedgerBalances balances = ledgerBalances(opening, movements);
    // Each movement's balance, in the order shown; kept on this client only.
    const bool readOnly = m_ds->isReadOnly();
    m_ds->setReadOnly(false);
    int row = 0;
    // Balances are matched to rows by position alone, so this pass must walk the rows in the same
    // order as the one that read them.
    for (m_ds->first(); !m_ds->eof(); m_ds->next()) {
        m_ds->edit();
        m_ds->field(u"JYJE")->setValue(balances.running.value(row++));
        m_ds->post();
    }
    m_ds->setReadOnly(readOnly);
    // Both passes leave the cursor at the end; openDocument() acts on the current row, so it goes
    // back to the first.
    m_ds->first();
    m_opening = balances.opening;
    m_closing = balances.closing;
    m_labels.value(m_ledger.openingLabel)->setText(money(m_opening));
    m_labels.value(m_ledger.closingLabel)->setText(money(m_closing));
    m_open->setEnabled(!m_ds->isEmpty());
}

// Without a current row an empty kind and a null ID are passed on, which leaves the response to
// OpenDocumentView().
void TfrmComMx::openDocument()
{
    if (!m_ds->isActive() || m_ds->isEmpty()) {
        documents::OpenDocumentView(QString(), QVariant(), this);
        return;
    }
    documents::OpenDocumentView(m_ds->field(u"LX")->asString(), m_ds->field(m_ledger.idField)->value(), this);
}

void TfrmComMx::print()
{
    widgets::GridPrinter printer(m_grid, widgets::GridPrintSettings::forWindow(windowTitle()));
    printer.preview(this);
}

// Enter is used up here, so it never reaches QDialog, which would use it to press a default
// button. Other keys go on to the base class, where Escape closes the dialog.
void TfrmComMx::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        m_open->trigger();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace reports
