/*
 * Runs a modal list over one dataset of the data module: a toolbar, an optional tree, a grid and
 * status tabs, all configured by ListSettings. The constructor builds widgets and actions and fits
 * them to the list's family; data is first touched on the first show, when showStep installs the
 * hooks, opens the dataset and sizes the window. User commands then work on the dataset's current
 * row, and SetButton has to follow anything that may change whether there are rows. An action's
 * data holds a tag, and a nonzero tag keeps it disabled whatever the rows say. Closing passes
 * through done, which stores the grid layout before closeStep restores the hooks and closes the
 * datasets.
 */
#include "client/basedata/tfrmcomjbzl.h"

#include "client/basedata/gridsort.h"
#include "client/basedata/tfrmcomedit.h"
#include "client/data/clientdataset.h"
#include "client/data/scopedhooks.h"
#include "client/shell/datamodules.h"
#include "client/shell/loginstate.h"
#include "client/shell/shellmessages.h"
#include "client/shell/shellroutines.h"
#include "client/shell/sqlroutines.h"
#include "client/shell/tfrmroot.h"
#include "client/widgets/datagrid.h"
#include "client/widgets/gridexporter.h"
#include "client/widgets/gridprinter.h"
#include "client/widgets/insertstatements.h"
#include "client/widgets/messagebox.h"
#include "client/widgets/tfrmfindpublic.h"
#include "common/error.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace basedata {

using clientdata::ClientDataSet;
using clientdata::Field;

namespace {

// Keeps the wait cursor for the length of a scope, also when an exception leaves it. Qt stacks
// override cursors, so nested instances are fine as long as each one is destroyed.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// One holder for the whole program, returned by reference so that setFilterDialog can assign to
// it. The function-local static is built on first use and so does not depend on the start-up order
// of other files. It is empty until set, which filterGrid tests.
std::function<void(widgets::DataGrid *, QWidget *)> &filterDialog()
{
    static std::function<void(widgets::DataGrid *, QWidget *)> dialog;
    return dialog;
}

// A standard picture at the toolbar's size (some styles have only small ones of a few).
QIcon toolIcon(QStyle *style, QStyle::StandardPixmap which)
{
    const QPixmap pm = style->standardIcon(which).pixmap(QSize(24, 24));
    return QIcon(
        pm.size() == QSize(24, 24) ? pm : pm.scaled(24, 24, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

} // namespace

// Replaces the filter dialog for every list at once, not for one instance. An empty function
// brings back the "not yet available" notice of filterGrid.
void TfrmComJbzl::setFilterDialog(std::function<void(widgets::DataGrid *, QWidget *)> dialog)
{
    filterDialog() = std::move(dialog);
}

TfrmComJbzl::TfrmComJbzl(const ListSettings &settings, QWidget *parent)
    : QDialog(parent)
    , m_settings(settings)
{
    // Must be set before creationStep, which builds the key of the stored grid layout from the
    // object name.
    setObjectName(settings.objectName);
    setWindowTitle(settings.caption.isEmpty() ? QStringLiteral("登记表") : settings.caption);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // A list may have no dataset name; nothing is looked up then, and the other methods test m_ds
    // before they use it.
    if (!settings.dataSet.isEmpty())
        m_ds = shell::Data().dataSet(settings.dataSet);
    // The order matters: creationStep configures the grid, tabs and actions that buildLayout
    // creates.
    buildLayout();
    creationStep();
}

// Covers a dialog destroyed without passing through done. The tree dataset is a child of this
// object and is deleted only later, by the QObject destructor, so closeStep can still use it here.
TfrmComJbzl::~TfrmComJbzl() { closeStep(); }

// Splits the lists in two groups. Base data gets the text export and a delete button but no title
// or status tabs; the other families get the title and the tabs, and delete from the popup menu or
// the keyboard.
bool TfrmComJbzl::isBaseData() const
{
    return m_settings.family == catalogue::Family::List
        || m_settings.family == catalogue::Family::CategorisedList;
}

// The result serves both as the action's object name and as its key in m_actions, so a name must
// stay unique. For the toolbar actions it is also the key in m_buttons.
QString TfrmComJbzl::actionName(Action a)
{
    switch (a) {
    case Action::Modify: return QStringLiteral("aModify");
    case Action::New: return QStringLiteral("aNew");
    case Action::Del: return QStringLiteral("aDel");
    case Action::Search: return QStringLiteral("aSearch");
    case Action::All: return QStringLiteral("aAll");
    case Action::Print: return QStringLiteral("aPrint");
    case Action::Refresh: return QStringLiteral("aRefresh");
    case Action::Select: return QStringLiteral("aSelect");
    case Action::Exit: return QStringLiteral("aExit");
    case Action::ExportExcel: return QStringLiteral("aExportExcel");
    case Action::ExportText: return QStringLiteral("aExportText");
    case Action::List: return QStringLiteral("aList");
    }
    return {};
}

// Creates an action with tag 0, meaning that nothing blocks it, and registers it under its name.
// An empty buttonText makes the button show the menu text.
QAction *TfrmComJbzl::makeAction(Action id, const QString &text, const QString &buttonText,
                                 const QList<QKeySequence> &keys)
{
    const QString name = actionName(id);
    auto *a = new QAction(text, this);
    a->setObjectName(name);
    a->setIconText(buttonText.isEmpty() ? text : buttonText);
    a->setShortcuts(keys);
    a->setShortcutContext(Qt::WindowShortcut);
    a->setData(0); // the tag
    // A shortcut works only when its action belongs to a widget. Adding it to the dialog itself
    // keeps F5 working although the refresh action has no toolbar button, and Ctrl+Delete after
    // the delete button has been removed.
    QWidget::addAction(a);
    m_actions.insert(name, a);
    return a;
}

// Blocks an action for good with a nonzero tag: it is disabled now, and SetButton and modify leave
// it disabled later. Setting the tag back to 0 does not enable it here; for print, new, modify and
// delete the next SetButton does.
void TfrmComJbzl::setActionTag(Action id, int tag)
{
    if (QAction *a = action(id)) {
        a->setData(tag);
        if (tag != 0)
            a->setEnabled(false);
    }
}

int TfrmComJbzl::actionTag(Action id) const
{
    const QAction *a = action(id);
    return a ? a->data().toInt() : 0;
}

void TfrmComJbzl::buildLayout()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_toolBar = new QToolBar(this);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolBar->setIconSize(QSize(24, 24));
    layout->addWidget(m_toolBar);

    QStyle *s = style();
    struct ActionDef {
        Action id;
        QString text, button;
        QList<QKeySequence> keys;
        QStyle::StandardPixmap icon;
        bool onToolBar;
    };
    // The order of the entries is the order of the toolbar buttons. Exit has to stay last for the
    // export drop-down to sit just before it.
    const QList<ActionDef> defs{
        {Action::Modify,
         QStringLiteral("打开(&M)"),
         QStringLiteral("打开"),
         {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)},
         QStyle::SP_FileDialogDetailedView,
         true},
        {Action::New,
         QStringLiteral("增加(&A)"),
         QStringLiteral("增加"),
         {QKeySequence(Qt::Key_Insert)},
         QStyle::SP_FileIcon,
         true},
        {Action::Del,
         QStringLiteral("删除(&D)"),
         QStringLiteral("删除"),
         {QKeySequence(Qt::CTRL | Qt::Key_Delete)},
         QStyle::SP_TrashIcon,
         true},
        {Action::Search,
         QStringLiteral("查找"),
         QStringLiteral("查找"),
         {QKeySequence(Qt::Key_F3), QKeySequence(Qt::CTRL | Qt::Key_F)},
         QStyle::SP_FileDialogContentsView,
         true},
        {Action::All,
         QStringLiteral("过滤"),
         QStringLiteral("过滤"),
         {QKeySequence(Qt::CTRL | Qt::Key_A)},
         QStyle::SP_FileDialogListView,
         true},
        {Action::Print,
         QStringLiteral("打印(&P)"),
         QStringLiteral("打印"),
         {QKeySequence(Qt::CTRL | Qt::Key_P)},
         QStyle::SP_ComputerIcon,
         true},
        {Action::Refresh,
         QStringLiteral("刷新(&R)"),
         QString(),
         {QKeySequence(Qt::Key_F5)},
         QStyle::SP_BrowserReload,
         false},
        {Action::Select,
         QStringLiteral("选中"),
         QStringLiteral("选中"),
         {},
         QStyle::SP_DialogApplyButton,
         true},
        {Action::Exit,
         QStringLiteral("返回"),
         QStringLiteral("返回"),
         {QKeySequence(Qt::Key_Escape)},
         QStyle::SP_DialogCloseButton,
         true},
    };
    for (const ActionDef &def : defs) {
        const QString name = actionName(def.id);
        QAction *a = makeAction(def.id, def.text, def.button, def.keys);
        a->setIcon(toolIcon(s, def.icon));
        if (def.id == Action::Exit) {
            // the export drop-down sits before "返回"
            m_exportMenu = new QMenu(this);
            QAction *excel = makeAction(Action::ExportExcel, QStringLiteral("导出为Excel"), QString(), {});
            QAction *text = makeAction(Action::ExportText, QStringLiteral("导出为文本"), QString(), {});
            m_exportMenu->addAction(excel);
            m_exportMenu->addAction(text);
            auto *exportButton = new QToolButton(m_toolBar);
            exportButton->setObjectName(QStringLiteral("btnExport"));
            exportButton->setText(QStringLiteral("数据导出"));
            exportButton->setIcon(toolIcon(s, QStyle::SP_DriveFDIcon));
            exportButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            exportButton->setPopupMode(QToolButton::InstantPopup);
            exportButton->setMenu(m_exportMenu);
            m_toolBar->addSeparator()->setObjectName(QStringLiteral("sepExport"));
            // addWidget wraps the button in an action of its own. Showing or hiding the button on
            // a toolbar goes through that action, hence its separate name.
            QAction *holder = m_toolBar->addWidget(exportButton);
            holder->setObjectName(QStringLiteral("btnExportHolder"));
            m_buttons.insert(QStringLiteral("btnExport"), exportButton);
            connect(excel, &QAction::triggered, this, [this] { exportExcel(); });
            connect(text, &QAction::triggered, this, [this] { exportText(); });
        }
        if (def.onToolBar) {
            m_toolBar->addAction(a);
            // The toolbar creates the button itself when the action is added, so it can be fetched
            // only after that call.
            if (auto *b = qobject_cast<QToolButton *>(m_toolBar->widgetForAction(a)))
                m_buttons.insert(name, b);
        }
    }
    // the hidden "选中" of the lists that pick
    action(Action::Select)->setVisible(false);

    connect(action(Action::Modify), &QAction::triggered, this, [this] { modify(); });
    connect(action(Action::New), &QAction::triggered, this, [this] { add(); });
    // Delete and refresh are wrapped in guarded here because they reach the server directly.
    // Modify and add need no wrapper, since LoadEditForm has its own.
    connect(action(Action::Del), &QAction::triggered, this,
            [this] { shell::guarded(this, [this] { aDelExecute(); }); });
    connect(action(Action::Search), &QAction::triggered, this, [this] { find(); });
    connect(action(Action::All), &QAction::triggered, this, [this] { filter(); });
    connect(action(Action::Print), &QAction::triggered, this, [this] { print(); });
    connect(action(Action::Refresh), &QAction::triggered, this,
            [this] { shell::guarded(this, [this] { OpenDataSet(); }); });
    connect(action(Action::Exit), &QAction::triggered, this, &QDialog::reject);

    m_titlePanel = new QLabel(this);
    m_titlePanel->setObjectName(QStringLiteral("TitlePanel"));
    m_titlePanel->setAlignment(Qt::AlignCenter);
    QFont titleFont(QStringLiteral("宋体"));
    titleFont.setPixelSize(14);
    titleFont.setBold(true);
    m_titlePanel->setFont(titleFont);
    m_titlePanel->setStyleSheet(QStringLiteral("color: purple; padding: 4px;"));
    layout->addWidget(m_titlePanel);

    m_split = new QSplitter(Qt::Horizontal, this);
    m_tree = new widgets::DataSetTree(m_split);
    m_tree->setObjectName(QStringLiteral("TreeView"));
    m_tree->hide();
    m_grid = new widgets::DataGrid(m_split);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_split->addWidget(m_tree);
    m_split->addWidget(m_grid);
    // Index 1 is the grid, so it takes the extra width when the window grows while the tree keeps
    // its own.
    m_split->setStretchFactor(1, 1);
    layout->addWidget(m_split, 1);
    // SetButton stands outside the guarded call because a filter can leave the list empty or fill
    // it again, and modify and delete depend on that.
    connect(m_tree, &widgets::DataSetTree::nodeClicked, this, [this](bool all, const QVariant &key) {
        shell::guarded(this, [&] { TreeFilter(all, key); });
        SetButton();
    });

    m_statusTabs = new QTabBar(this);
    m_statusTabs->setObjectName(QStringLiteral("StatusTabs"));
    m_statusTabs->setShape(QTabBar::RoundedSouth);
    for (const QString &t : {QStringLiteral("全部"), QStringLiteral("草稿"), QStringLiteral("审核")})
        m_statusTabs->addTab(t);
    layout->addWidget(m_statusTabs);
    // Connected only after the tabs are added: a QTabBar makes its first tab current as it is
    // added and signals this, which would already call setStatus.
    connect(m_statusTabs, &QTabBar::currentChanged, this, [this](int index) { setStatus(index); });

    m_popup = new QMenu(this);
    for (Action a : {Action::Modify, Action::New, Action::Del, Action::Search, Action::All})
        m_popup->addAction(action(a));
    m_popup->addSeparator();
    m_popup->addActions(m_grid->contextActions());
    // The filter sits on the grid and on its viewport because a scroll area's mouse events arrive
    // at the viewport, while keyboard events go to the grid itself.
    m_grid->installEventFilter(this);
    m_grid->viewport()->installEventFilter(this);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] { gridDoubleClicked(); });
    connect(m_grid, &widgets::DataGrid::titleClicked, this, [this](int column) { sortByColumn(column); });

    // Without a dialog nothing can be added or modified.
    if (!m_settings.editDialog) {
        setActionTag(Action::New, 1);
        setActionTag(Action::Modify, 1);
    }
    if (!m_settings.findEnabled)
        setActionTag(Action::Search, 1);
    action(Action::New)->setProperty("hint", QStringLiteral("A")); // add by appending
}

// Settles the look of the grid and what depends on the list's family. The dataset is bound here
// but not opened; that waits for showStep.
void TfrmComJbzl::creationStep()
{
    WaitCursor wait;
    m_grid->setAutoSortMarking(true);
    m_grid->setMultiSortMarking(true);
    m_grid->setReadOnly(true);
    m_grid->setRowSelect(true);
    m_grid->setFitToWidth(true);
    m_grid->setFixedColor(widgets::fromTColor(10272462));
    QFont titleFont(QStringLiteral("宋体"));
    titleFont.setPixelSize(12);
    m_grid->setTitleFont(titleFont);
    // An object name "frmX" gives the key "frmX/DBGrid1". Two lists with the same object name
    // would therefore share one stored layout.
    m_grid->setLayoutKey(objectName() + QStringLiteral("/DBGrid1"));
    m_grid->setAutoSaveLayout(true);

    // Works on a copy, so the columns in m_settings stay as they were given. Titles become buttons
    // because a click on one sorts the list.
    QList<widgets::GridColumn> columns = m_settings.columns;
    for (widgets::GridColumn &c : columns) {
        c.titleAlignment = Qt::AlignCenter;
        c.titleButton = true;
        c.readOnly = true;
    }
    if (m_ds)
        m_grid->bind(m_ds, columns);
    // Amount columns sum in the footer, under "合计" in the first column.
    m_grid->setSumFooters(QStringLiteral("JE"), QStringLiteral("合计"), widgets::fromTColor(15724519));

    if (isBaseData()) {
        m_statusTabs->hide();
        m_titlePanel->hide();
        // Tells the user as soon as the dialog is built; exportText checks again and refuses.
        if (m_settings.tableName.isEmpty())
            shell::showMessage(this, QStringLiteral("没有指定数据表的名称,数据不能导出为文本文件！"));
        action(Action::ExportText)->setVisible(true);
        action(Action::Del)->setVisible(true);
        action(Action::Modify)->setIconText(QStringLiteral("编辑"));
    } else {
        action(Action::ExportText)->setVisible(false);
        // registers delete from the popup only
        m_toolBar->removeAction(action(Action::Del));
        // The toolbar disposes of the button it made for a removed action, so the entry must go
        // too or m_buttons would keep a dangling pointer. The action itself lives on in the popup
        // menu and with its shortcut.
        m_buttons.remove(QStringLiteral("aDel"));
    }
}

// Prepares data and size before the base class handles the event, so the window appears filled and
// at its final size. m_shown limits this to the first show in the object's life.
void TfrmComJbzl::showEvent(QShowEvent *event)
{
    if (!m_shown)
        shell::guarded(this, [this] { showStep(); });
    QDialog::showEvent(event);
}

void TfrmComJbzl::showStep()
{
    // Set before anything that can fail, so a failed opening is not repeated at the next show.
    // From here on setStatus also reloads the list.
    m_shown = true;
    SetTreeParam();
    m_titlePanel->setText(windowTitle());
    if (m_ds) {
        if (!m_settings.commandText.isEmpty())
            m_ds->setCommandText(m_settings.commandText);
        // Command text and hooks come before OpenDataSet, so the first opening already uses this
        // list's statement and its events reach this dialog.
        m_hooks = std::make_unique<clientdata::ScopedHooks>(*m_ds);
        clientdata::DataSetHooks &h = m_hooks->hooks();
        h.onNewRecord = [this](ClientDataSet &ds) { dsOnNewRecord(ds); };
        h.afterScroll = [this](ClientDataSet &ds) { dsAfterScroll(ds); };
        h.onDataChange = [this](ClientDataSet &ds, Field *f) { sDataChange(ds, f); };
    }
    OpenDataSet();
    sizeWindow();
}

// Takes two thirds of the main window's child area, or of the screen when that area is not known.
// A 1024 x 768 area gives 768 - 256 = 512 high and 1024 - 341 = 683 wide; with shrinkTwice the
// same step again gives 342 and 456. The divisions are in integers.
void TfrmComJbzl::sizeWindow()
{
    const shell::ChildGeometry &g = shell::loginState().child;
    int h = g.height, w = g.width;
    if (h <= 0 || w <= 0) {
        const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
        h = area.height();
        w = area.width();
    }
    h -= h / 3;
    w -= w / 3;
    if (m_settings.shrinkTwice) {
        h -= h / 3;
        w -= w / 3;
    }
    resize(w, h);
    shell::centreOnScreen(this);
}

void TfrmComJbzl::closeHook() { }

// Undoes showStep and enableTree, and may be called more than once: done calls it, then the
// destructor. Without a tree the second call returns at once. With one, m_treeDs is still set, so
// closeHook runs again; called from the destructor, it is this class's empty version.
void TfrmComJbzl::closeStep()
{
    if (!m_hooks && !m_treeDs)
        return;
    closeHook();
    if (m_hooks) {
        // Restored before the close, so the closing runs under the hooks found at the start and no
        // longer calls into this dialog. m_ds is closed only if hooks were installed, that is,
        // after showStep had got that far.
        m_hooks->restore();
        m_hooks.reset();
        if (m_ds)
            m_ds->close();
    }
    if (m_treeDs && m_treeDs->isActive())
        m_treeDs->close();
}

void TfrmComJbzl::done(int result)
{
    // The grid stores its layout while it still shows its columns.
    m_grid->saveLayoutToStore();
    closeStep();
    QDialog::done(result);
}

// ---- hooks ----

void TfrmComJbzl::SetTreeParam() { }
void TfrmComJbzl::dsOnNewRecord(ClientDataSet &) { }
void TfrmComJbzl::dsAfterScroll(ClientDataSet &) { }
void TfrmComJbzl::sDataChange(ClientDataSet &, Field *) { }
void TfrmComJbzl::TreeFilter(bool, const QVariant &) { }

// Fills and shows the tree left of the grid. It can be called again with another statement: the
// dataset is created once and reused. An empty provider name selects "pItemType".
void TfrmComJbzl::enableTree(const QString &provider, const QString &sql,
                             const widgets::DataSetTree::Fields &fields, const QString &rootCaption,
                             bool expandAll)
{
    if (!m_treeDs) {
        m_treeDs = new ClientDataSet(QStringLiteral("TreeData"), this);
        m_treeDs->setConnection(&shell::Data().cn());
        m_treeDs->setPacketRecords(-1);
    }
    // Provider and statement are changed only while the dataset is closed; on the first call there
    // is nothing to close.
    m_treeDs->close();
    m_treeDs->setProviderName(provider.isEmpty() ? QStringLiteral("pItemType") : provider);
    m_treeDs->setCommandText(sql);
    m_treeDs->open();
    // The two modes exclude each other: a tree that keeps one branch open could not stay fully
    // expanded.
    m_tree->setOneBranchAtATime(!expandAll);
    m_tree->load(m_treeDs, fields, rootCaption);
    if (expandAll)
        m_tree->expandAll();
    m_tree->show();
    m_split->setSizes({200, 600});
}

// ---- data ----

void TfrmComJbzl::OpenDataSet()
{
    if (!m_ds)
        return;
    WaitCursor wait;
    // An open dataset has to be closed first, or open would not fetch fresh rows. When opening
    // throws, SetButton is not reached and the caller's guarded handles the error.
    m_ds->close();
    m_ds->open();
    SetButton();
}

void TfrmComJbzl::SetButton()
{
    // The order of the tests matters: a missing or closed dataset counts as having no rows and is
    // not asked whether it is empty.
    const bool hasRows = m_ds && m_ds->isActive() && !m_ds->isEmpty();
    auto set = [this](Action id, bool on) {
        // Both conditions must hold: with tag 1 an action stays disabled even when the list has
        // rows. Print and new do not depend on rows, so an empty list can still get its first one.
        QAction *a = action(id);
        a->setEnabled(a->data().toInt() == 0 && on);
    };
    set(Action::Print, true);
    set(Action::New, true);
    set(Action::Modify, hasRows);
    set(Action::Del, hasRows);
}

// Runs the edit dialog on the list's own dataset, so changes appear in the grid without a reload.
// Mode "M" modifies the current row, "A" appends and "I" inserts. It does nothing without a dialog
// factory or a dataset.
void TfrmComJbzl::LoadEditForm(const QString &mode)
{
    if (!m_settings.editDialog || !m_ds)
        return;
    shell::guarded(this, [&] {
        std::unique_ptr<TfrmComEdit> dialog(m_settings.editDialog(m_ds, this));
        m_editForm = dialog.get();
        dialog->execute(mode);
    });
    // The dialog is already destroyed here, as its owner lives inside the guarded block, so the
    // pointer must not outlive this line. FEditForm is thus set only while a dialog runs.
    m_editForm = nullptr;
    SetButton();
}

TfrmComEdit *TfrmComJbzl::FEditForm() const { return m_editForm; }

void TfrmComJbzl::modify()
{
    QAction *a = action(Action::Modify);
    // Worked out afresh instead of trusting the last SetButton, because the rows may have changed
    // since and a double click comes here without passing through the action.
    a->setEnabled(a->data().toInt() == 0 && m_ds && m_ds->isActive() && !m_ds->isEmpty());
    if (a->isEnabled())
        LoadEditForm(QStringLiteral("M"));
}

void TfrmComJbzl::add()
{
    if (!action(Action::New)->isEnabled())
        return;
    // The "hint" property chooses where the new row goes: "A", set by buildLayout, appends it, and
    // any other value inserts it at the current row.
    LoadEditForm(action(Action::New)->property("hint").toString() == u"A" ? QStringLiteral("A")
                                                                          : QStringLiteral("I"));
}

void TfrmComJbzl::gridDoubleClicked() { modify(); }

// Asks for a reference check before deleting when the list names a kind; a true result ends the
// deletion. Without a current row the check is skipped and frameworkDelete tells the user.
void TfrmComJbzl::aDelExecute()
{
    if (!m_settings.referenceKind.isEmpty() && m_ds && m_ds->isActive() && !m_ds->isEmpty()) {
        const QString id = m_ds->field(u"ID")->asString();
        if (shell::CheckReference(m_settings.referenceKind, id))
            return;
    }
    frameworkDelete();
}

// Deletes the current row after a confirmation and sends the deletion at once. True means the
// server accepted it; no row, a refusal by the user and a failure all give false.
bool TfrmComJbzl::frameworkDelete()
{
    if (!m_ds || !m_ds->isActive() || m_ds->isEmpty()) {
        widgets::MessageBox::error(this, QStringLiteral("资料删除"),
                                   QStringLiteral("请选择左边网格内一条记录！"));
        return false;
    }
    if (!widgets::MessageBox::question(this, QStringLiteral("资料删除"),
                                       QStringLiteral("确定要删除此项资料吗?")))
        return false;
    bool deleted = false;
    try {
        WaitCursor wait;
        // This removes the row only in the local dataset. applyUpdates sends it, and a result of 0
        // means no row was refused. Only common::Error is handled here; other exceptions pass to
        // the caller.
        m_ds->deleteRecord();
        deleted = m_ds->applyUpdates(0) == 0;
    } catch (const common::Error &e) {
        shell::showError(this, e.message());
    }
    // cancelUpdates drops all pending changes of the dataset, not just this deletion. The count is
    // tested because deleteRecord may have failed before anything was pending.
    if (!deleted && m_ds->changeCount() > 0)
        m_ds->cancelUpdates(); // the server kept the row: so does the list
    SetButton();
    return deleted;
}

void TfrmComJbzl::find()
{
    // SetButton does not deal with the search action, so the state of the dataset has to be tested
    // here.
    if (!action(Action::Search)->isEnabled() || !m_ds || !m_ds->isActive())
        return;
    widgets::TfrmFindPublic::execute(m_grid, m_findText, m_findColumn, this);
}

void TfrmComJbzl::filterGrid(widgets::DataGrid *grid, QWidget *parent)
{
    if (filterDialog())
        filterDialog()(grid, parent);
    else
        shell::showNotYetAvailable(parent, QStringLiteral("过滤"));
}

void TfrmComJbzl::filter() { filterGrid(m_grid, this); }

void TfrmComJbzl::print()
{
    if (!action(Action::Print)->isEnabled())
        return;
    // Replaced at every print, so the settings start from the current window title and not from an
    // earlier preview.
    m_grid->printSettings() = widgets::GridPrintSettings::forWindow(windowTitle());
    m_grid->printPreview(this);
}

QString TfrmComJbzl::exportExcel()
{
    return widgets::GridExporter::exportWithDialog(m_grid, this, windowTitle());
}

// Writes the whole table as insert statements and returns the file name, or an empty string when
// it was refused, cancelled or failed. The list's filter and columns play no part: a table name
// "DQ" reads "select * from DQ". An empty list is still refused, even if the table has rows
// outside it.
QString TfrmComJbzl::exportText()
{
    if (!isBaseData()) {
        shell::showMessage(this, QStringLiteral("只有基础资料才能导出为文本文件！"));
        return {};
    }
    if (m_settings.tableName.isEmpty()) {
        shell::showMessage(this, QStringLiteral("没有指定数据表的名称,数据不能导出为文本文件！"));
        return {};
    }
    if (!m_ds || !m_ds->isActive() || m_ds->isEmpty()) {
        shell::showMessage(this, QStringLiteral("没有数据,不能导出！"));
        return {};
    }
    QString fileName;
    int index = 0;
    if (!widgets::GridExporter::chooseFile(this, windowTitle(), {QStringLiteral("文本文件(*.txt)")},
                                           &fileName, &index))
        return {};
    fileName = widgets::GridExporter::withExtension(fileName, widgets::ExportFormat::Text);
    const bool ok = shell::guarded(this, [&] {
        WaitCursor wait;
        // A separate dataset is used so that the list keeps its rows, statement and position.
        ClientDataSet *all = shell::GetPoolDataSet();
        all->setCommandText(QStringLiteral("select * from ") + m_settings.tableName);
        all->open();
        // Closes the pool dataset also when writing throws. It is declared after open, so it acts
        // only once the opening has succeeded.
        struct Closer {
            ClientDataSet *ds;
            ~Closer() { ds->close(); }
        } closer{all};
        widgets::writeInsertStatements(*all, m_settings.tableName, fileName);
    });
    return ok ? fileName : QString();
}

void TfrmComJbzl::sortByColumn(int column) { SortByColumn(m_grid, column); }

// Turns the status tab into a condition and reloads the list. With fAuditNum 2, index 1 gives "
// and uFlag <>2" and index 2 gives " and uFlag=2"; 0 or less clears it. The text begins with
// "and", so it fits only behind an existing where clause.
void TfrmComJbzl::setStatus(int index)
{
    if (index <= 0) {
        m_statusWhere.clear();
    } else {
        const QString n =
            shell::GetSQLValue(QStringLiteral(" select top 1 fAuditNum from CompanyInfo ")).toString();
        m_statusWhere = (index == 1 ? QStringLiteral(" and uFlag <>") : QStringLiteral(" and uFlag=")) + n;
    }
    // After a click the tab is already current and nothing happens. When called from code, the
    // change signals back into setStatus, where the index then matches, so the recursion ends. A
    // negative index selects the first tab.
    if (m_statusTabs->currentIndex() != std::max(index, 0))
        m_statusTabs->setCurrentIndex(std::max(index, 0));
    // Before the first show there is nothing to reload, as showStep opens the dataset itself.
    if (m_shown)
        shell::guarded(this, [this] { OpenDataSet(); });
}

// Shows the list's own popup in place of the grid's. Returning true stops the event there; the
// grid's own entries are not lost, since buildLayout added them to this popup.
bool TfrmComJbzl::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_grid || watched == m_grid->viewport()) && event->type() == QEvent::ContextMenu) {
        m_popup->exec(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace basedata
