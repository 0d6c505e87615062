/*
 * Browses one table in a read-only grid and edits its current row, either in a panel above the
 * grid or in a modal editor, as the settings choose. The date strip feeds statement(), and
 * reopen() runs it. New and modify lead to editRecord(); save and delete lead to postAndSend(),
 * which sends the change at once. The hooks tie the dataset back to the window: a post from
 * elsewhere, such as the modal editor, is sent through the same path, and state changes refresh
 * the buttons through setButtons().
 */
#include "client/hr/tsingletablefrm.h"

#include "client/basedata/tfrmcomjbzl.h"
#include "client/data/clientdataset.h"
#include "client/data/numberformat.h"
#include "client/data/scopedhooks.h"
#include "client/hr/panelcontrols.h"
#include "client/hr/tyghtinforfrm.h"
#include "client/shell/datamodules.h"
#include "client/shell/shellmessages.h"
#include "client/shell/shellroutines.h"
#include "client/shell/sqlroutines.h"
#include "client/shell/sqltext.h"
#include "client/widgets/datagrid.h"
#include "client/widgets/dbcontrols.h"
#include "client/widgets/gridexporter.h"
#include "client/widgets/messagebox.h"
#include "client/widgets/modalrunner.h"
#include "client/widgets/tfrmfindpublic.h"
#include "common/error.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace hr {

using clientdata::DataSetState;

namespace {

// Ties the wait cursor to a scope. Qt stacks override cursors, so each set needs one restore, and
// the destructor gives it even when a query throws.
struct Busy {
    Busy() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Busy() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// The kind is copied but the settings are kept by reference, so the settings object must outlive
// the window.
TSingleTableFrm::TSingleTableFrm(const catalogue::WindowKind &kind, const SingleTableSettings &settings,
                                 QWidget *parent)
    : QDialog(parent)
    , m_kind(kind)
    , m_settings(settings)
{
    setObjectName(kind.objectName);
    setWindowTitle(kind.caption);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The order matters from here: buildLayout() binds the grid and the panel to m_ds and places
    // the actions on the toolbar, so both must exist by then. The object name and title are set
    // earlier because the grid's layout key and print header are made from them.
    m_ds = shell::Data().findDataSet(kind.dataSet);
    buildActions();
    buildLayout();
    resize(900, 600);

    if (!m_ds) {
        // the window stays empty
        widgets::MessageBox::information(this, QStringLiteral("提示"), QStringLiteral("没有设置数据源！"));
        return;
    }
    // the amounts show as yuan with two decimals
    for (const char *money : {"F_beginPrice", "F_endPrice"})
        if (clientdata::Field *f = m_ds->fieldSetup(QString::fromLatin1(money), schema::FieldType::Float))
            f->setDisplayFormat(QStringLiteral("0.00"));
    m_hooks = std::make_unique<clientdata::ScopedHooks>(*m_ds);
    clientdata::DataSetHooks &h = m_hooks->hooks();
    // Runs after a post from whatever source. While reject() is discarding changes, m_closing
    // keeps this hook from sending them.
    h.afterPost = [this](clientdata::ClientDataSet &) {
        if (m_ds->changeCount() > 0 && !m_closing)
            postAndSend();
    };
    h.afterCancel = [this](clientdata::ClientDataSet &) { setButtons(); };
    h.onStateChange = [this](clientdata::ClientDataSet &) { setButtons(); };
    reopen();
    setButtons();
}

TSingleTableFrm::~TSingleTableFrm()
{
    // The hooks capture this, so they go first; otherwise the state change caused by close() could
    // call setButtons() on a window that is being destroyed.
    m_hooks.reset();
    if (m_ds)
        m_ds->close();
}

void TSingleTableFrm::buildActions()
{
    struct Def {
        Action id;
        const char *text;
        QKeySequence key;
        QStyle::StandardPixmap icon;
    };
    const QList<Def> defs{
        {Action::Prior, "前条", QKeySequence(Qt::CTRL | Qt::Key_Up), QStyle::SP_ArrowUp},
        {Action::Next, "后条", QKeySequence(Qt::CTRL | Qt::Key_Down), QStyle::SP_ArrowDown},
        {Action::New, "新增", QKeySequence(Qt::CTRL | Qt::Key_N), QStyle::SP_FileIcon},
        {Action::Modify, "修改", {}, QStyle::SP_FileDialogDetailedView},
        {Action::Delete, "删除", QKeySequence(Qt::CTRL | Qt::Key_D), QStyle::SP_TrashIcon},
        {Action::Save, "保存", QKeySequence(Qt::CTRL | Qt::Key_S), QStyle::SP_DialogSaveButton},
        {Action::Cancel, "取消", {}, QStyle::SP_DialogCancelButton},
        {Action::Find, "查找", {}, QStyle::SP_FileDialogContentsView},
        {Action::Filter, "过滤", {}, QStyle::SP_FileDialogListView},
        {Action::Print, "打印", QKeySequence(Qt::CTRL | Qt::Key_P), QStyle::SP_DialogApplyButton},
        {Action::Export, "数据导出", {}, QStyle::SP_DriveFDIcon},
        {Action::Exit, "返回", QKeySequence(Qt::Key_Escape), QStyle::SP_DialogCloseButton},
    };
    for (const Def &d : defs) {
        auto *a = new QAction(style()->standardIcon(d.icon), QString::fromUtf8(d.text), this);
        a->setShortcut(d.key);
        a->setShortcutContext(Qt::WindowShortcut);
        // Adding the action to the window itself keeps its shortcut working even when the toolbar
        // does not show it, as with save and cancel when the modal editor is used.
        addAction(a);
        m_actions.insert(int(d.id), a);
    }
    // Connects handlers that take nothing and return void. aExportExecute() returns a QString, so
    // its pointer does not fit this signature and it is connected by hand below.
    const auto on = [this](Action a, void (TSingleTableFrm::*run)()) {
        connect(action(a), &QAction::triggered, this,
                [this, run] { shell::guarded(this, [this, run] { (this->*run)(); }); });
    };
    on(Action::Prior, &TSingleTableFrm::aPriorExecute);
    on(Action::Next, &TSingleTableFrm::aNextExecute);
    on(Action::New, &TSingleTableFrm::aNewExecute);
    on(Action::Modify, &TSingleTableFrm::aModifyExecute);
    on(Action::Delete, &TSingleTableFrm::aDeleteExecute);
    on(Action::Save, &TSingleTableFrm::aSaveExecute);
    on(Action::Cancel, &TSingleTableFrm::aCancelExecute);
    on(Action::Print, &TSingleTableFrm::aPrintExecute);
    connect(action(Action::Export), &QAction::triggered, this,
            [this] { shell::guarded(this, [this] { aExportExecute(); }); });
    connect(action(Action::Find), &QAction::triggered, this, [this] {
        if (!m_ds || !m_ds->isActive())
            return;
        QString text;
        int column = 0;
        widgets::TfrmFindPublic::execute(m_grid, text, column, this);
    });
    connect(action(Action::Filter), &QAction::triggered, this, [this] {
        if (m_ds && m_ds->isActive())
            basedata::TfrmComJbzl::filterGrid(m_grid, this);
    });
    connect(action(Action::Exit), &QAction::triggered, this, &TSingleTableFrm::reject);
}

void TSingleTableFrm::buildLayout()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    const bool panel = !m_settings.modalEditor;
    for (Action a : {Action::Prior, Action::Next})
        m_toolBar->addAction(action(a));
    m_toolBar->addSeparator();
    for (Action a : {Action::New, Action::Modify, Action::Delete})
        m_toolBar->addAction(action(a));
    // Save and cancel get toolbar buttons only with the edit panel; with the modal editor the
    // record is edited in that dialog instead.
    if (panel)
        for (Action a : {Action::Save, Action::Cancel})
            m_toolBar->addAction(action(a));
    m_toolBar->addSeparator();
    for (Action a : {Action::Find, Action::Filter, Action::Print})
        m_toolBar->addAction(action(a));
    // 数据导出: "导出为Excel"
    auto *exportMenu = new QMenu(this);
    QAction *toExcel = exportMenu->addAction(QStringLiteral("导出为Excel"));
    // The menu entry only triggers the export action, so the button and its menu share one
    // handler.
    connect(toExcel, &QAction::triggered, action(Action::Export), &QAction::trigger);
    auto *exportButton = new QToolButton(m_toolBar);
    exportButton->setDefaultAction(action(Action::Export));
    exportButton->setMenu(exportMenu);
    exportButton->setPopupMode(QToolButton::MenuButtonPopup);
    exportButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolBar->addWidget(exportButton);
    m_toolBar->addSeparator();
    m_toolBar->addAction(action(Action::Exit));
    layout->addWidget(m_toolBar);

    // the date strip
    auto *strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("PanelTop"));
    auto *sl = new QHBoxLayout(strip);
    m_dateBox = new QCheckBox(QStringLiteral("日期:"), strip);
    m_dateBox->setObjectName(QStringLiteral("CheckBoxRQ"));
    m_dateBox->setToolTip(QStringLiteral("是否按选定的日期查看资料 (F2)"));
    m_dateBox->setChecked(true);
    const QDate today = QDate::currentDate();
    m_from = new QDateEdit(QDate(today.year(), today.month(), 1), strip);
    m_from->setObjectName(QStringLiteral("dtpRqa"));
    m_to = new QDateEdit(today, strip);
    m_to->setObjectName(QStringLiteral("dtpRqb"));
    for (QDateEdit *d : {m_from, m_to}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        // editingFinished comes on Enter or loss of focus, not on each keystroke, so a half-typed
        // date does not start a query.
        connect(d, &QDateEdit::editingFinished, this, [this] { shell::guarded(this, [this] { reopen(); }); });
    }
    sl->addWidget(m_dateBox);
    sl->addWidget(m_from);
    sl->addWidget(new QLabel(QStringLiteral("至"), strip));
    sl->addWidget(m_to);
    sl->addStretch(1);
    // clicked, unlike toggled, is not emitted by setChecked(), so setting the box from code does
    // not reload the rows. F2 goes through click(), which does emit it.
    connect(m_dateBox, &QCheckBox::clicked, this, [this](bool on) {
        m_from->setEnabled(on);
        m_to->setEnabled(on);
        shell::guarded(this, [this] { reopen(); });
    });
    auto *f2 = new QAction(this);
    f2->setShortcut(Qt::Key_F2);
    connect(f2, &QAction::triggered, m_dateBox, &QCheckBox::click);
    addAction(f2);
    layout->addWidget(strip);

    // Without a dataset, or with the modal editor, m_panel stays null and m_controls empty, which
    // is why setPanelEnabled() and editRecord() test for that.
    if (panel && m_ds) {
        m_panel = new QGroupBox(this);
        m_panel->setObjectName(QStringLiteral("GroupBTop"));
        auto *grid = new QGridLayout(m_panel);
        m_controls = addPanelControls(
            grid, m_ds, m_settings.panel, [this] { shell::guarded(this, [this] { pickStaff(); }); },
            [this] { shell::guarded(this, [this] { pickNewDepartment(); }); });
        // Disabled until editRecord() opens it, so merely browsing the rows cannot change a field.
        m_panel->setEnabled(false);
        layout->addWidget(m_panel);
    }

    m_grid = new widgets::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    layout->addWidget(m_grid, 1);
    if (m_ds) {
        // A copy, because the settings are const and must keep their own read-only flags.
        QList<catalogue::GridColumn> columns = m_settings.columns;
        for (catalogue::GridColumn &c : columns)
            c.readOnly = true;
        m_grid->bind(m_ds, columns);
    }
    m_grid->setReadOnly(true);
    m_grid->setRowSelect(true);
    m_grid->setFitToWidth(true);
    m_grid->setFooterVisible(true);
    m_grid->setLayoutKey(objectName() + QStringLiteral("/DBGridEh1"));
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] {
        // A double click obeys the same condition as the modify button, so it does nothing while
        // an edit is open.
        if (action(Action::Modify)->isEnabled())
            shell::guarded(this, [this] { aModifyExecute(); });
    });
    widgets::GridPrintSettings &p = m_grid->printSettings();
    p.headerCenter = windowTitle();
    p.headerFont = QFont(QStringLiteral("宋体"), 12, QFont::Bold);
    p.headerLine = true;
    p.footerCenter = QStringLiteral("第&[Page]页，共&[Pages]页");
    p.footerFont = QFont(QStringLiteral("宋体"), 10);
    p.font = QFont(QStringLiteral("宋体"));
    p.marginsCm = {2, 2, 2, 2};
    p.fitToPageWidth = true;
    p.stretchRows = true;
}

// Compares field names without regard to case and returns null when the panel has no such control,
// or when there is no panel.
widgets::DbControl *TSingleTableFrm::control(const QString &field) const
{
    for (widgets::DbControl *c : m_controls)
        if (c->fieldName().compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

QString TSingleTableFrm::statement() const
{
    // The always-true condition keeps the where clause valid when the date box is off or the table
    // has no date field: "where  1=1" selects the whole table. With dates, both ends of the range
    // are included.
    QString condition = QStringLiteral(" 1=1");
    if (m_dateBox->isChecked() && !m_settings.dateField.isEmpty())
        condition =
            QStringLiteral(" %1 between %2 and %3")
                .arg(m_settings.dateField, shell::sqlDate(m_from->date()), shell::sqlDate(m_to->date()));
    return QStringLiteral(" select * from ") + m_kind.tableName + QStringLiteral(" where ") + condition;
}

void TSingleTableFrm::reopen()
{
    if (!m_ds)
        return;
    Busy busy;
    m_ds->close();
    m_ds->setCommandText(statement());
    m_ds->open();
    setButtons();
}

bool TSingleTableFrm::editing() const
{
    return m_ds && (m_ds->state() == DataSetState::Edit || m_ds->state() == DataSetState::Insert);
}

// Derives the buttons from the dataset's state alone, so it can be called at any time and undoes
// what aNewExecute() and aModifyExecute() set by hand.
void TSingleTableFrm::setButtons()
{
    const bool e = editing();
    action(Action::Save)->setEnabled(e);
    action(Action::Cancel)->setEnabled(e);
    for (Action a : {Action::New, Action::Delete, Action::Print, Action::Modify, Action::Find, Action::Filter,
                     Action::Export})
        action(a)->setEnabled(!e && m_ds);
    const bool rows = m_ds && m_ds->isActive() && !m_ds->isEmpty();
    action(Action::Prior)->setEnabled(rows && m_ds->recNo() > 1);
    // Being on the last fetched row is not enough to disable this. At row 50 of 50 with more rows
    // still on the server, next() must stay reachable to fetch them.
    action(Action::Next)->setEnabled(rows && !(m_ds->recNo() >= m_ds->recordCount() && m_ds->allFetched()));
}

void TSingleTableFrm::setPanelEnabled(bool on)
{
    if (m_panel)
        m_panel->setEnabled(on);
}

void TSingleTableFrm::aNewExecute()
{
    if (!m_ds)
        return;
    m_ds->append();
    for (Action a : {Action::New, Action::Delete, Action::Print, Action::Modify, Action::Find, Action::Filter,
                     Action::Export})
        action(a)->setEnabled(false);
    action(Action::Save)->setEnabled(true);
    action(Action::Cancel)->setEnabled(true);
    // Proposes the next ID from the table: a highest ID of 41 gives 42, and an empty table, where
    // Max is null, gives 1. The number is not reserved, so another client may still save it first.
    if (clientdata::Field *id = m_ds->findField(u"ID"); id && !m_kind.tableName.isEmpty()) {
        const QVariant next = shell::GetSQLValue(QStringLiteral("select Max(ID)+1 from ") + m_kind.tableName);
        // The value needs an open row, so the append is repeated if the record is no longer being
        // inserted once the query has returned.
        if (!editing())
            m_ds->append();
        id->setValue(next.isNull() || next.toLongLong() == 0 ? 1 : next.toLongLong());
    }
    editRecord();
}

void TSingleTableFrm::aModifyExecute()
{
    if (!m_ds || m_ds->isEmpty())
        return;
    // The dataset is not put into edit state here, so setButtons() would still see a browsing
    // window; the buttons are therefore switched by hand to offer save and cancel.
    action(Action::Modify)->setEnabled(false);
    action(Action::New)->setEnabled(false);
    action(Action::Delete)->setEnabled(false);
    action(Action::Save)->setEnabled(true);
    action(Action::Cancel)->setEnabled(true);
    editRecord();
}

void TSingleTableFrm::editRecord()
{
    if (m_settings.modalEditor) {
        // The editor works on the same dataset, so a post made in it reaches the afterPost hook
        // and is sent while the dialog is still open. setButtons() afterwards replaces the states
        // set by hand before the call.
        TYgHtInforFrm editor(*m_ds, m_settings.panel, this);
        widgets::execModal(editor);
        setButtons();
        return;
    }
    setPanelEnabled(true);
    if (!m_controls.isEmpty())
        m_controls.first()->widget()->setFocus();
}

// Can run nested: post() fires the afterPost hook, which calls this again while a change is
// pending. The inner call sends or drops the change, so the outer one then finds the count at zero
// and just resets the buttons and panel. After a delete there is nothing to post and the outer
// call does the sending itself.
void TSingleTableFrm::postAndSend()
{
    if (clientdata::Field *id = m_ds->findField(u"ID"); id && editing() && id->asInteger() == 0)
        id->setValue(1);
    if (editing())
        m_ds->post(); // the after-post hook sends
    if (m_ds->changeCount() > 0) {
        try {
            // Only common::Error is handled here; any other exception passes on to the caller. The
            // changes are dropped before the message is shown, so nothing refused is still pending
            // while the user reads it.
            m_ds->applyUpdates(-1);
        } catch (const common::Error &e) {
            // A refused change (an ID another client took first) is dropped; the user is told.
            m_ds->cancelUpdates();
            shell::showError(this, e.message());
        }
        // Catches changes that are still pending although applyUpdates() did not throw. Leftovers
        // would otherwise be sent again with the next record and make reject() ask about unsaved
        // data.
        if (m_ds->changeCount() > 0)
            m_ds->cancelUpdates();
    }
    setButtons();
    setPanelEnabled(false);
}

void TSingleTableFrm::aSaveExecute()
{
    if (!m_ds)
        return;
    if (clientdata::Field *id = m_ds->findField(u"ID"); id && editing() && id->asInteger() == 0)
        id->setValue(1);
    // A shortcut or a toolbar click need not move the focus out of the control being typed in, so
    // each control's entry is written to its field before the post.
    for (widgets::DbControl *c : m_controls)
        c->writeField();
    postAndSend();
}

void TSingleTableFrm::aCancelExecute()
{
    if (!m_ds)
        return;
    // Two levels are undone: cancel() drops the edit that is still open, and cancelUpdates() drops
    // changes already posted locally but not sent.
    if (editing())
        m_ds->cancel();
    if (m_ds->changeCount() > 0)
        m_ds->cancelUpdates();
    setButtons();
    setPanelEnabled(false);
}

void TSingleTableFrm::aDeleteExecute()
{
    if (!m_ds || m_ds->isEmpty())
        return;
    if (!widgets::MessageBox::question(this, QStringLiteral("资料删除"), QStringLiteral("确定要删除吗?")))
        return;
    // The deletion is only a pending change in the dataset until postAndSend() sends it; if the
    // server refuses it, the change is cancelled there.
    m_ds->deleteRecord();
    postAndSend();
}

void TSingleTableFrm::aPriorExecute()
{
    // An open edit is settled before the cursor moves. Answering no discards the edit and does not
    // keep the user on the row; the move follows either answer.
    if (editing()) {
        if (widgets::MessageBox::question(this, QStringLiteral("资料保存"), QStringLiteral("确定要保存吗?")))
            aSaveExecute();
        else
            aCancelExecute();
    }
    m_ds->prior();
    setButtons();
}

void TSingleTableFrm::aNextExecute()
{
    if (editing()) {
        if (widgets::MessageBox::question(this, QStringLiteral("资料保存"), QStringLiteral("确定要保存吗?")))
            aSaveExecute();
        else
            aCancelExecute();
    }
    m_ds->next();
    setButtons();
}

void TSingleTableFrm::aPrintExecute() { m_grid->printPreview(this); }

QString TSingleTableFrm::aExportExecute()
{
    return widgets::GridExporter::exportWithDialog(m_grid, this, windowTitle());
}

void TSingleTableFrm::pickStaff()
{
    // Outside an edit there is no open row to receive the chosen values, so the call is ignored.
    if (!editing())
        return;
    pickStaffInto(this, *m_ds, m_settings.codeField, m_settings.nameField, m_settings.deptField);
}

void TSingleTableFrm::pickNewDepartment()
{
    if (!editing())
        return;
    // Uses the staff picker with empty code and name fields, so F_NewDept is the one field named
    // as a target.
    pickStaffInto(this, *m_ds, QString(), QString(), QStringLiteral("F_NewDept"));
}

// Returning without calling QDialog::reject() keeps the window open, also when it was closed from
// the title bar, since QDialog routes that through here.
void TSingleTableFrm::reject()
{
    if (m_ds && (editing() || m_ds->changeCount() > 0)) {
        if (!widgets::MessageBox::question(this, QStringLiteral("退出"),
                                           QStringLiteral("数据没有保存，确实退出吗？")))
            return;
        // Set before anything is discarded, so that the afterPost hook cannot send a change the
        // user has just agreed to lose.
        m_closing = true;
        if (editing())
            m_ds->cancel();
        m_ds->cancelUpdates();
    }
    QDialog::reject();
}

} // namespace hr
