/*
 * Shows a register of documents with the lines of the current one below it, and opens the document
 * form for adding, viewing and modifying. The date controls, the status condition and the sort
 * order are read afresh by statement(), which serves both the list and the server's sums.
 * OpenDataSet() reopens the list and then leaves the slower work to two timers: one fills the
 * footer sums, the other reads the lines once the cursor rests. Both follow-up steps look at the
 * dataset as it is when they run, so they must cope with an empty list or one still being fetched.
 */
#include "client/reports/tfrmcomdczb.h"

#include "client/basedata/basedatawindows.h"
#include "client/data/clientdataset.h"
#include "client/data/numberformat.h"
#include "client/data/remoteconnection.h"
#include "client/documents/documentwindows.h"
#include "client/documents/tfrmcomdj.h"
#include "client/reports/registerquery.h"
#include "client/shell/datamodules.h"
#include "client/shell/loginstate.h"
#include "client/shell/registerrange.h"
#include "client/shell/shellmessages.h"
#include "client/shell/shellroutines.h"
#include "client/shell/sqlroutines.h"
#include "client/shell/sqltext.h"
#include "client/shell/tfrmroot.h"
#include "client/widgets/datagrid.h"
#include "client/widgets/messagebox.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QSplitter>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace reports {

using clientdata::ClientDataSet;

TfrmComDczb::TfrmComDczb(const catalogue::WindowKind &kind, QWidget *parent)
    : basedata::TfrmComJbzl(basedata::listSettings(kind), parent)
    , m_kind(kind)
{
    // The document form adds and modifies, not an edit dialog.
    setActionTag(Action::New, 0);
    // Tag 0 takes the action away from the inherited edit dialog; LoadEditForm() opens the
    // document form in its place.
    setActionTag(Action::Modify, 0);
    action(Action::Modify)->setText(QStringLiteral("修改(&M)"));
    action(Action::Modify)->setIconText(QStringLiteral("修改"));
    m_rights = documents::DocumentRights::forObject(kind.menu, 1);

    m_view = new QAction(QStringLiteral("查看(&V)"), this);
    m_view->setObjectName(QStringLiteral("aView"));
    m_view->setIconText(QStringLiteral("查看"));
    m_view->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    toolBar()->insertAction(action(Action::Search), m_view);
    connect(m_view, &QAction::triggered, this, [this] { view(); });

    // The panel has to exist before statement() can run, because that reads its box and both
    // dates.
    buildDatePanel();
    if (!kind.statusTabs)
        statusTabs()->hide();

    // The lines of the current document, below the documents.
    m_detail = new ClientDataSet(QStringLiteral("RegisterLines"), this);
    m_detail->setConnection(&shell::Data().cn());
    // Either lookup may give null: a kind whose form is not in the catalogue, or a form that names
    // no lines dataset. The plain dataset made above then stays in use and the line grid gets no
    // columns.
    const catalogue::WindowKind *form = catalogue::kindByClass(kind.form);
    const ClientDataSet *lines =
        form && !form->lines.isEmpty() ? shell::Data().findDataSet(form->lines) : nullptr;
    if (lines) {
        // A clone, so that moving through the register does not disturb the dataset the document
        // form itself works on. The placeholder is dropped and its name passes to the clone.
        ClientDataSet *like = lines->clone(this);
        m_detail->deleteLater();
        m_detail = like;
        m_detail->setObjectName(QStringLiteral("RegisterLines"));
    }
    m_detailGrid = new widgets::DataGrid(this);
    m_detailGrid->setObjectName(QStringLiteral("DBGrid2"));
    m_detailGrid->setReadOnly(true);
    m_detailGrid->setRowSelect(true);
    QList<catalogue::GridColumn> columns = form ? form->columns : QList<catalogue::GridColumn>();
    // The loop changes a copy of the form's columns; the catalogue's own entries stay editable for
    // the document form.
    for (catalogue::GridColumn &c : columns) {
        c.readOnly = true;
        c.editButton = false;
    }
    m_detailGrid->bind(m_detail, columns);
    m_detailGrid->setSumFooters(QStringLiteral("JE"), QStringLiteral("合计"), widgets::fromTColor(15724519));
    if (auto *split = findChild<QSplitter *>()) {
        auto *vertical = new QSplitter(Qt::Vertical, this);
        auto *layout = static_cast<QVBoxLayout *>(this->layout());
        // The position is taken before the splitter leaves the layout; afterwards indexOf() would
        // give -1 and the new splitter would land at the end of the window. The documents stretch
        // three times as much as their lines.
        const int at = layout->indexOf(split);
        layout->removeWidget(split);
        vertical->addWidget(split);
        vertical->addWidget(m_detailGrid);
        vertical->setStretchFactor(0, 3);
        vertical->setStretchFactor(1, 1);
        layout->insertWidget(at, vertical, 1);
    }
    // Each move of the cursor restarts the 120 ms, so running through the list with rows 50 ms
    // apart sends no query until the cursor stops, and then one for the row it stopped on.
    m_detailTimer = new QTimer(this);
    m_detailTimer->setSingleShot(true);
    m_detailTimer->setInterval(120);
    connect(m_detailTimer, &QTimer::timeout, this,
            [this] { shell::guarded(this, [this] { loadDetail(); }); });
}

TfrmComDczb::~TfrmComDczb() = default;

void TfrmComDczb::buildDatePanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("DatePanel"));
    auto *h = new QHBoxLayout(panel);
    h->setContentsMargins(8, 2, 8, 2);
    m_dateBox = new QCheckBox(QStringLiteral("日期:"), panel);
    m_dateBox->setToolTip(QStringLiteral("是否按选定的日期查看资料 (F2)"));
    m_from = new QDateEdit(panel);
    m_to = new QDateEdit(panel);
    for (QDateEdit *d : {m_from, m_to}) {
        // The popup must be switched on before calendarWidget() is asked for below, since Qt gives
        // null without it.
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->installEventFilter(this);
        // Closing the calendar or leaving the box reads the documents of the new range.
        connect(d, &QDateEdit::editingFinished, this, [this] {
            // editingFinished also comes when the box loses focus, which can happen while the
            // window is hidden; no documents are read then.
            if (isVisible())
                shell::guarded(this, [this] { OpenDataSet(); });
        });
        if (QCalendarWidget *c = d->calendarWidget())
            connect(c, &QCalendarWidget::clicked, this, [this] {
                shell::guarded(this, [this] { OpenDataSet(); });
                grid()->setFocus();
            });
    }
    m_toLabel = new QLabel(QStringLiteral("至"), panel);
    h->addStretch();
    h->addWidget(m_dateBox);
    h->addWidget(m_from);
    h->addWidget(m_toLabel);
    h->addWidget(m_to);
    h->addStretch();
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    layout->insertWidget(layout->indexOf(titlePanel()) + 1, panel);

    // The server's date decides the default range while connected, the local clock otherwise. The
    // local date is turned into ISO text so that both cases go through the same parse.
    const shell::RegisterRange range = shell::defaultRegisterRange(
        QDate::fromString(shell::Data().cn().isConnected() ? shell::Data().cn().serverDate()
                                                           : QDate::currentDate().toString(Qt::ISODate),
                          Qt::ISODate));
    m_from->setDate(range.from);
    m_to->setDate(range.to);
    // Set before the toggled signal is connected: the handler opens the dataset and uses m_byDate
    // and m_dateSetting, which are created only further down.
    m_dateBox->setChecked(range.filtered);
    m_from->setEnabled(range.filtered);
    m_to->setEnabled(range.filtered);
    m_toLabel->setEnabled(range.filtered);
    connect(m_dateBox, &QCheckBox::toggled, this, [this](bool on) {
        m_from->setEnabled(on);
        m_to->setEnabled(on);
        m_toLabel->setEnabled(on);
        m_dateSetting->setEnabled(on);
        // This keeps the menu's check mark in step with the box. It cannot loop, because
        // setChecked() emits toggled while the action is connected through triggered.
        m_byDate->setChecked(on);
        shell::guarded(this, [this] { OpenDataSet(); });
        grid()->setFocus();
    });

    m_byDate = new QAction(QStringLiteral("按日期查看(&C)"), this);
    m_byDate->setObjectName(QStringLiteral("aByDate"));
    m_byDate->setCheckable(true);
    m_byDate->setChecked(range.filtered);
    m_byDate->setShortcut(QKeySequence(Qt::Key_F2));
    connect(m_byDate, &QAction::triggered, this, [this] { m_dateBox->toggle(); });
    m_dateSetting = new QAction(QStringLiteral("日期设置(&S)"), this);
    m_dateSetting->setObjectName(QStringLiteral("aDateSetting"));
    m_dateSetting->setShortcut(QKeySequence(Qt::Key_F4));
    m_dateSetting->setEnabled(range.filtered);
    // F4 alternates between the boxes: from the start date it goes to the end date, from anywhere
    // else to the start date.
    connect(m_dateSetting, &QAction::triggered, this,
            [this] { (m_from->hasFocus() ? m_to : m_from)->setFocus(); });
    for (QAction *a : {m_byDate, m_dateSetting}) {
        // Adding the actions to the window as well as the popup lets F2 and F4 work while the menu
        // is closed.
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        popupMenu()->addAction(a);
    }
    // Ctrl+Delete deletes the current document (the popup, no button).
    popupMenu()->addAction(action(Action::Del));
}

QString TfrmComDczb::statement() const
{
    // The dates are passed even with the box cleared; registerStatement() then ignores them and
    // starts with "where 1=1".
    return registerStatement(m_kind,
                             {.dated = m_dateBox->isChecked(),
                              .from = m_from->date(),
                              .to = m_to->date(),
                              .statusWhere = FStatusWhere(),
                              .order = m_order,
                              .descending = m_descending});
}

void TfrmComDczb::OpenDataSet()
{
    if (!m_ds)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor restores the cursor on each way out, also when open() throws.
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    m_ds->close();
    m_ds->setCommandText(statement());
    m_ds->open();
    // The first rows show at once; the range's sums follow.
    if (!m_totalsPending) {
        // Created on the first opening only, so the fetched signal is connected once however often
        // the list is reopened.
        m_totalsPending = new QTimer(this);
        m_totalsPending->setSingleShot(true);
        connect(m_totalsPending, &QTimer::timeout, this,
                [this] { shell::guarded(this, [this] { loadTotals(); }); });
        connect(m_ds, &ClientDataSet::fetched, this, [this] {
            // The flag is set by loadTotals() when it found the dataset busy. Exchanging it for
            // false makes one such request start the sums once, not again after each later fetch.
            if (std::exchange(m_totalsAfterFetch, false))
                m_totalsPending->start(0);
        });
    }
    m_totalsPending->start(0);
    grid()->clearSortMarkers();
    // The alias is cut off to find the column: "Z.DJBH" gives "DJBH", while a name without a dot
    // gives indexOf() -1, so mid(0) keeps it whole. An order that is not a shown column gets no
    // marker.
    if (const int c = grid()->columnOf(m_order.mid(m_order.indexOf(u'.') + 1)); c >= 0)
        grid()->setSortMarker(
            c, m_descending ? widgets::SortMarker::Descending : widgets::SortMarker::Ascending);
    setButtons();
    // Started here explicitly so that an empty result also replaces the lines of the document
    // shown before.
    dsAfterScroll(*m_ds);
}

void TfrmComDczb::loadTotals()
{
    // The sums of the range, not of the rows fetched so far.
    QStringList fields;
    // Amount columns are recognised by "JE" anywhere in the name, and only if the dataset has the
    // field; the findField() further down relies on that check.
    for (int c = 0; c < grid()->columnCount(); ++c) {
        const QString f = grid()->column(c).fieldName;
        if (f.contains(u"JE") && m_ds->findField(f))
            fields << f;
    }
    if (fields.isEmpty())
        return;
    // rows still coming in (all of them, perhaps): the sums follow them
    if (m_ds->isBusy()) {
        m_totalsAfterFetch = true;
        return;
    }
    // Every row of the range in hand, unfiltered and unchanged: their sums are the server's, without
    // reading the range a second time.
    const bool inHand = m_ds->isActive() && m_ds->allFetched() && !m_ds->isFiltered()
        && m_ds->state() == clientdata::DataSetState::Browse && m_ds->changeCount() == 0;
    // Filled in the order of `fields` by both branches, so totals[i] belongs to fields[i].
    QList<double> totals;
    if (inHand) {
        for (const QString &f : std::as_const(fields))
            totals << m_ds->sum(f);
    } else {
        // The server adds up the list's own statement as a subquery, one sum per field in the same
        // order; fields JE and JEA give "select sum(X.JE), sum(X.JEA) from (...) X", read back as
        // fields 0 and 1.
        ClientDataSet *ds = shell::GetPoolDataSet();
        ds->setCommandText(registerTotalsStatement(statement(), fields));
        ds->open();
        for (qsizetype i = 0; i < fields.size(); ++i)
            totals << ds->fieldAt(int(i))->asFloat();
        ds->close();
    }
    for (int c = 0; c < grid()->columnCount(); ++c) {
        const QString &name = grid()->column(c).fieldName;
        // Looked up by name because columns without a sum are skipped, so grid column and sum
        // index differ.
        const qsizetype i = fields.indexOf(name);
        if (i < 0)
            continue;
        const QString format = m_ds->findField(name)->displayFormat();
        grid()->setFooterText(
            c, clientdata::formatNumber(totals[i], format.isEmpty() ? QStringLiteral("#,0.00") : format));
    }
}

void TfrmComDczb::setButtons()
{
    const bool rows = m_ds && m_ds->isActive() && !m_ds->isEmpty();
    // The inherited rules run first; the lines after it override them with the document rights and
    // with whether there is a current document.
    SetButton();
    action(Action::New)->setEnabled(m_rights.insert);
    action(Action::Modify)->setEnabled(rows);
    action(Action::Del)->setEnabled(rows && m_rights.del);
    m_view->setEnabled(rows);
}

void TfrmComDczb::LoadEditForm(const QString &mode)
{
    const catalogue::WindowKind *form = catalogue::kindByClass(m_kind.form);
    if (!form || !documents::createDocumentFormAvailable(*form)) {
        // An unknown form has no caption to show, so its class name stands in.
        shell::showNotYetAvailable(this, form ? form->caption : m_kind.form);
        return;
    }
    shell::guarded(this, [&] {
        shell::ShowModalForm(
            [&](QWidget *p) -> QWidget * {
                documents::TfrmComDj *f = documents::createDocumentForm(*form, p);
                f->setVariant(m_kind.mode);
                f->setEditMode(mode);
                return f;
            },
            this);
    });
    // The form worked on this register's header dataset: it shows what was saved.
    if (m_ds->isActive() && !m_ds->isEmpty() && m_ds->state() != clientdata::DataSetState::Browse)
        m_ds->cancel();
    // The sums are taken anew since the form may have changed amounts; if rows are still coming
    // in, loadTotals() postpones itself.
    loadTotals();
    setButtons();
    dsAfterScroll(*m_ds);
}

void TfrmComDczb::view()
{
    // Checked here because a double click reaches this method without passing through the action.
    if (m_view->isEnabled())
        LoadEditForm(QStringLiteral("V"));
}

void TfrmComDczb::gridDoubleClicked()
{
    if (action(Action::Modify)->isEnabled())
        LoadEditForm(QStringLiteral("M"));
    else
        view();
}

void TfrmComDczb::aDelExecute()
{
    if (!m_ds || !m_ds->isActive() || m_ds->isEmpty())
        return;
    if (!widgets::MessageBox::question(this, QStringLiteral("资料删除"),
                                       QStringLiteral("确定要删除此项资料吗?")))
        return;
    // The deletion is local until applyUpdates() sends it. If that throws, the pending change is
    // dropped so the list does not hide a document the server still has, and the exception goes on
    // to the caller.
    m_ds->deleteRecord();
    try {
        m_ds->applyUpdates(0);
    } catch (...) {
        m_ds->cancelUpdates();
        throw;
    }
    loadTotals();
    setButtons();
}

void TfrmComDczb::sortByColumn(int column)
{
    const QString field = grid()->column(column).fieldName;
    const clientdata::Field *f = m_ds->findField(field);
    if (!f)
        return;
    // A column of the header table sorts under its alias; a joined or computed one by its name.
    const QString key = f->isWritten() ? QStringLiteral("Z.") + field : field;
    // Compared before m_order changes: a second click on the sorted column turns the direction
    // round, a click on another column starts ascending.
    m_descending = key == m_order ? !m_descending : false;
    m_order = key;
    OpenDataSet();
}

void TfrmComDczb::dsAfterScroll(ClientDataSet &) { m_detailTimer->start(); }

void TfrmComDczb::loadDetail()
{
    const catalogue::WindowKind *form = catalogue::kindByClass(m_kind.form);
    if (!form || form->tableName.isEmpty() || !m_detail->connection())
        return;
    // With no current document the query runs for ZBID 0, which no listed document has because the
    // register asks for Z.ID > 0; the grid below becomes empty.
    QString id = QStringLiteral("0");
    if (m_ds->isActive() && !m_ds->isEmpty())
        if (const clientdata::Field *f = m_ds->findField(u"ID"); f && !f->isNull())
            id = f->asString();
    // The inner join brings in the item's columns under the aliases aBH, aPM, aDW and aGG; a line
    // whose HPID has no row in HP does not appear.
    m_detail->close();
    m_detail->setCommandText(
        QStringLiteral(
            "select M.*, H.BH as aBH, H.PM as aPM, H.DW as aDW , H.GG as aGG from %1 M, HP H, M inner "
            "join H on M.HPID=H.ID where ZBID = %2  order by M.HH")
            .arg(form->tableName, shell::sqlKey(id)));
    m_detail->open();
}

void TfrmComDczb::sizeWindow()
{
    // A register fills the main window's work area.
    const shell::ChildGeometry &g = shell::loginState().child;
    // Without a recorded work area the window takes nine tenths of the primary screen, resized
    // first so that it is centred by its final size.
    if (g.height > 0 && g.width > 0) {
        setGeometry(g.left, g.top, g.width, g.height);
    } else if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        resize(screen->availableGeometry().size() * 0.9);
        shell::centreOnScreen(this);
    }
}

bool TfrmComDczb::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in a date box reads the range instead of opening a document.
    if ((watched == m_from || watched == m_to) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            shell::guarded(this, [this] { OpenDataSet(); });
            grid()->setFocus();
            // The key is consumed here, so the inherited filter never sees Enter from a date box;
            // other events go on to it.
            return true;
        }
    }
    return basedata::TfrmComJbzl::eventFilter(watched, event);
}

} // namespace reports
