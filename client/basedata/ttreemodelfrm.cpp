/*
 * Runs a window that shows one dataset as a tree, a grid and a page of edit controls, configured
 * by the settings a subclass passes in. The controls write to m_ds, and its hooks check a row
 * before the post, send it to the server right after and rebuild the tree. m_inStep is true from
 * showStep() until reject() and lets the hooks touch the tree; m_codeBefore holds the code of the
 * row before the edit, null for a new one. Selection runs both ways: a clicked node locates its
 * record, and a scrolled record selects its node.
 */
#include "client/basedata/ttreemodelfrm.h"

#include "client/basedata/gridsort.h"
#include "client/basedata/tfrmcomjbzl.h"
#include "client/basedata/tsearchmodalfrm.h"
#include "client/data/clientdataset.h"
#include "client/shell/datamodules.h"
#include "client/shell/loginstate.h"
#include "client/shell/shellmessages.h"
#include "client/shell/shellroutines.h"
#include "client/shell/sqlroutines.h"
#include "client/shell/sqltext.h"
#include "client/shell/tfrmroot.h"
#include "client/widgets/datagrid.h"
#include "client/widgets/dbcontrols.h"
#include "client/widgets/gridexporter.h"
#include "client/widgets/gridprinter.h"
#include "client/widgets/messagebox.h"
#include "client/widgets/tfrmfindpublic.h"
#include "common/error.h"
#include "schema/catalogue.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace basedata {

using clientdata::ClientDataSet;
using clientdata::DataSetState;
using clientdata::Field;

namespace {

// Override cursors form a stack, so guards may nest, as when save() posts and the afterPost hook
// sets its own. The destructor also runs when an exception leaves the block, so the cursor is
// restored before the handler of that try begins.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// QIcon::pixmap() may return less than the size asked for when the style has no such image. The
// picture is then scaled, a 16 by 16 one to 24 by 24, so the toolbar buttons match.
QIcon toolIcon(QStyle *style, QStyle::StandardPixmap which)
{
    const QPixmap pm = style->standardIcon(which).pixmap(QSize(24, 24));
    return QIcon(
        pm.size() == QSize(24, 24) ? pm : pm.scaled(24, 24, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

} // namespace

// The order matters: buildLayout() creates the page that buildDetail() fills, both bind to m_ds,
// and updateButtons() needs the actions to exist. No data is read here; that waits for showStep(),
// when the subclass is complete and its overrides take effect.
TTreeModelFrm::TTreeModelFrm(const TreeModelSettings &settings, QWidget *parent)
    : QDialog(parent)
    , m_settings(settings)
{
    const catalogue::WindowKind &kind = m_settings.kind;
    setObjectName(kind.objectName);
    setWindowTitle(kind.caption);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    // A dataset of its own on the kind's provider, with the provider's captions and formats.
    m_ds = new ClientDataSet(kind.objectName, this);
    m_ds->setConnection(&shell::Data().cn());
    m_ds->setProviderName(kind.provider);
    m_ds->setPacketRecords(-1);
    // Fields are set up before the dataset is opened. The label given here is also the one
    // requireFilled() puts in its message. For a provider the catalogue does not know, this step
    // is skipped.
    if (const schema::Dataset *d = schema::Catalogue::instance().datasetByProvider(kind.provider))
        for (const schema::Column &c : d->columns) {
            Field *f = m_ds->fieldSetup(c.qname(), c.type, Field::Kind::Data, c.size);
            f->setDisplayLabel(c.qcaption());
            f->setDisplayFormat(c.qformat());
        }
    buildLayout();
    buildDetail();
    installHooks();
    updateButtons();
}

TTreeModelFrm::~TTreeModelFrm()
{
    // The hooks capture this window, so they are removed before close() could call them during
    // destruction. The dataset itself is a child object and is deleted later by Qt.
    m_ds->clearHooks();
    if (m_ds->isActive())
        m_ds->close();
}

void TTreeModelFrm::buildLayout()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_toolBar = new QToolBar(this);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolBar->setIconSize(QSize(24, 24));
    layout->addWidget(m_toolBar);

    // One row per action: object name, menu text, button text, shortcuts, icon and whether it gets
    // a toolbar button.
    struct Def {
        Action id;
        const char *name, *text, *button;
        QList<QKeySequence> keys;
        QStyle::StandardPixmap icon;
        bool onToolBar;
    };
    // The order of the rows is the order of the buttons on the toolbar.
    const Def defs[] = {
        {Action::Modify, "aModify", "编辑", "编辑", {}, QStyle::SP_FileDialogDetailedView, true},
        {Action::Insert,
         "aInsert",
         "新增",
         "增加",
         {QKeySequence(Qt::CTRL | Qt::Key_N)},
         QStyle::SP_FileIcon,
         true},
        {Action::Save,
         "aSave",
         "保存",
         "保存",
         {QKeySequence(Qt::CTRL | Qt::Key_S)},
         QStyle::SP_DialogSaveButton,
         true},
        {Action::Cancel, "aCancel", "取消", "取消", {}, QStyle::SP_DialogCancelButton, true},
        {Action::Delete,
         "aDelete",
         "删除",
         "删除",
         {QKeySequence(Qt::CTRL | Qt::Key_D)},
         QStyle::SP_TrashIcon,
         true},
        {Action::Search, "aSearch", "查找", "查找", {}, QStyle::SP_FileDialogContentsView, true},
        {Action::Filter, "aFilter", "过滤", "过滤", {}, QStyle::SP_FileDialogListView, true},
        {Action::Print,
         "aPrint",
         "打印",
         "打印",
         {QKeySequence(Qt::CTRL | Qt::Key_P)},
         QStyle::SP_ComputerIcon,
         true},
        {Action::Prior,
         "aPrior",
         "前条",
         "前条",
         {QKeySequence(Qt::CTRL | Qt::Key_Up)},
         QStyle::SP_ArrowUp,
         false},
        {Action::Exit,
         "aExit",
         "返回",
         "返回",
         {QKeySequence(Qt::Key_Escape)},
         QStyle::SP_DialogCloseButton,
         true},
    };
    for (const Def &d : defs) {
        if (d.id == Action::Exit) {
            // "数据导出" before "返回"
            auto *menu = new QMenu(this);
            // The export button is a menu and not one of the Action ids, so updateButtons() does
            // not switch it and it stays usable during an edit.
            QAction *excel = menu->addAction(QStringLiteral("导出为Excel"));
            excel->setObjectName(QStringLiteral("aExportExcel"));
            connect(excel, &QAction::triggered, this,
                    [this] { widgets::GridExporter::exportWithDialog(m_grid, this, windowTitle()); });
            auto *exportButton = new QToolButton(m_toolBar);
            exportButton->setObjectName(QStringLiteral("btnExport"));
            exportButton->setText(QStringLiteral("数据导出"));
            exportButton->setIcon(toolIcon(style(), QStyle::SP_DriveFDIcon));
            exportButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            exportButton->setPopupMode(QToolButton::InstantPopup);
            exportButton->setMenu(menu);
            m_toolBar->addWidget(exportButton);
        }
        auto *a = new QAction(QString::fromUtf8(d.text), this);
        a->setObjectName(QString::fromLatin1(d.name));
        a->setIconText(QString::fromUtf8(d.button));
        a->setIcon(toolIcon(style(), d.icon));
        a->setShortcuts(d.keys);
        a->setShortcutContext(Qt::WindowShortcut);
        // Adding the action to the window itself keeps its shortcut working without a toolbar
        // button; Ctrl+Up for the prior row depends on this.
        QWidget::addAction(a);
        if (d.onToolBar)
            m_toolBar->addAction(a);
        // Filed under the enum value, which is how action() finds it for the connections below and
        // for updateButtons().
        m_actions.insert(int(d.id), a);
    }
    connect(action(Action::Modify), &QAction::triggered, this, [this] { modify(); });
    connect(action(Action::Insert), &QAction::triggered, this, [this] { insert(); });
    connect(action(Action::Save), &QAction::triggered, this, [this] { save(); });
    connect(action(Action::Cancel), &QAction::triggered, this, [this] { cancelEditing(); });
    connect(action(Action::Delete), &QAction::triggered, this, [this] { deleteRow(); });
    connect(action(Action::Search), &QAction::triggered, this, [this] {
        // Without an open dataset there is nothing to search, so the command does nothing.
        if (m_ds->isActive())
            widgets::TfrmFindPublic::execute(m_grid, m_findText, m_findColumn, this);
    });
    connect(action(Action::Filter), &QAction::triggered, this,
            [this] { TfrmComJbzl::filterGrid(m_grid, this); });
    connect(action(Action::Print), &QAction::triggered, this, [this] {
        m_grid->printSettings() = widgets::GridPrintSettings::forWindow(windowTitle());
        m_grid->printPreview(this);
    });
    connect(action(Action::Prior), &QAction::triggered, this, [this] { prior(); });
    connect(action(Action::Exit), &QAction::triggered, this, &TTreeModelFrm::reject);

    auto *split = new QSplitter(Qt::Horizontal, this);
    m_tree = new widgets::DataSetTree(split);
    m_tree->setObjectName(QStringLiteral("TreeView"));
    m_tree->setOneBranchAtATime(true);
    // Two filters are needed because Qt delivers mouse events to the viewport of an item view and
    // key events to the view itself; eventFilter() tells them apart.
    m_tree->viewport()->installEventFilter(this);
    m_tree->installEventFilter(this);
    // itemClicked comes from the user's mouse only, so setting the current item from code does not
    // lead back into selectNode().
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { selectNode(item); });
    m_pages = new QTabWidget(split);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_grid = new widgets::DataGrid(m_pages);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setReadOnly(true);
    m_grid->setRowSelect(true);
    m_grid->setFitToWidth(true);
    m_grid->setAutoSortMarking(true);
    m_grid->setMultiSortMarking(true);
    // A copy of the kind's columns, so that the changes for this grid do not alter the settings.
    QList<widgets::GridColumn> columns = m_settings.kind.columns;
    for (widgets::GridColumn &c : columns) {
        c.titleAlignment = Qt::AlignCenter;
        c.titleButton = true;
        c.readOnly = true;
    }
    m_grid->bind(m_ds, columns);
    connect(m_grid, &widgets::DataGrid::titleClicked, this,
            [this](int column) { SortByColumn(m_grid, column); });
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] { modify(); });
    m_pages->addTab(m_grid, QStringLiteral("列表"));
    m_detail = new QWidget(m_pages);
    m_detail->setObjectName(QStringLiteral("TabDetail"));
    m_pages->addTab(m_detail, QStringLiteral("详细资料"));
    split->addWidget(m_tree);
    split->addWidget(m_pages);
    split->setStretchFactor(1, 1);
    split->setSizes({220, 520});
    layout->addWidget(split, 1);
}

void TTreeModelFrm::buildDetail()
{
    auto *grid = new QGridLayout(m_detail);
    grid->setAlignment(Qt::AlignTop);
    grid->setColumnStretch(1, 1);
    int row = 0;
    // The label and its widget share a row, and the counter moves on only with the widget. Each
    // control also joins m_controls, the list that flushControls() writes out and control()
    // searches; one left out of it would be missed by save().
    const auto addRow = [&](const QString &label, QWidget *w, widgets::DbControl *c) {
        if (!label.isEmpty())
            grid->addWidget(new QLabel(label, m_detail), row, 0, Qt::AlignRight);
        grid->addWidget(w, row++, 1);
        m_controls.append(c);
    };
    if (!m_settings.codeField.isEmpty()) {
        auto *code = new widgets::DbEdit(m_ds, m_settings.codeField, m_detail);
        code->setObjectName(m_settings.codeField);
        addRow(m_settings.codeCaption, code, code);
    }
    auto *name = new widgets::DbEdit(m_ds, m_settings.nameField, m_detail);
    name->setObjectName(m_settings.nameField);
    addRow(m_settings.nameCaption, name, name);

    auto *cell = new QWidget(m_detail);
    auto *cellLayout = new QHBoxLayout(cell);
    cellLayout->setContentsMargins(0, 0, 0, 0);
    cellLayout->setSpacing(2);
    auto *parentName = new widgets::DbEdit(m_ds, QStringLiteral("ParentName"), cell);
    parentName->setObjectName(QStringLiteral("ParentName"));
    // The name cannot be typed, because it has to change together with the parent key;
    // chooseParent() sets both.
    parentName->setReadOnly(true);
    parentName->setDoubleClickAction([this] { chooseParent(); });
    auto *pick = new QToolButton(cell);
    pick->setObjectName(QStringLiteral("ParentNameButton"));
    pick->setText(QStringLiteral("…"));
    // The button takes no focus, so clicking it leaves the focus where it was.
    pick->setFocusPolicy(Qt::NoFocus);
    connect(pick, &QToolButton::clicked, this, [this] { chooseParent(); });
    cellLayout->addWidget(parentName, 1);
    cellLayout->addWidget(pick);
    addRow(m_settings.parentCaption, cell, parentName);

    if (m_settings.inUseBox) {
        auto *inUse =
            new widgets::DbCheckBox(m_ds, QStringLiteral("ZT"), QStringLiteral("非使用中"), m_detail);
        inUse->setObjectName(QStringLiteral("ZT"));
        addRow(QString(), inUse, inUse);
    }
}

// Ties the life of a row to the window. An insert or edit first notes the old code, the post is
// checked and then sent to the server at once, and a refusal puts the row back into editing. The
// lambdas call afterInsert() and checkBeforePost() virtually, so a subclass's version runs.
void TTreeModelFrm::installHooks()
{
    clientdata::DataSetHooks &h = m_ds->hooks();
    // Null marks the row as new, so the duplicate checks count every match as another row's.
    h.beforeInsert = [this](ClientDataSet &) { m_codeBefore = QVariant(); };
    h.afterInsert = [this](ClientDataSet &) { afterInsert(); };
    // Kinds without an entered code use the first tree field, the node's key, as the row's
    // identity.
    h.beforeEdit = [this](ClientDataSet &ds) {
        m_codeBefore = ds.field(m_settings.codeField.isEmpty() ? m_settings.kind.treeFields.value(0)
                                                               : m_settings.codeField)
                           ->value();
    };
    h.beforePost = [this](ClientDataSet &) { checkBeforePost(); };
    h.afterPost = [this](ClientDataSet &ds) {
        // A post that changed nothing leaves nothing to send, and the tree is still right.
        if (ds.changeCount() == 0)
            return;
        try {
            WaitCursor wait;
            ds.applyUpdates(0);
        } catch (const common::Error &e) {
            // The row goes back to being edited, with the code it had.
            shell::showError(this, e.message());
            const QVariant codeBefore = m_codeBefore; // editing again must not take the refused code
            // If A1 was changed to B2 and refused, edit() makes the beforeEdit hook note B2. A1 is
            // therefore put back into m_codeBefore first and then into the field, and the next
            // duplicate check again knows the row as A1.
            shell::guarded(this, [&] {
                ds.edit();
                m_codeBefore = codeBefore;
                ds.field(m_settings.codeField.isEmpty() ? m_settings.kind.treeFields.value(0)
                                                        : m_settings.codeField)
                    ->setValue(codeBefore);
            });
            focusField(m_settings.codeField.isEmpty() ? m_settings.nameField : m_settings.codeField);
            // Leaves before the reload: the row is still being edited, and save() recognises the
            // refusal by that state.
            return;
        }
        // The caption or the parent may have changed, so the whole tree is rebuilt and not just
        // one node.
        if (m_inStep)
            reloadTree();
    };
    h.afterDelete = [this](ClientDataSet &ds) {
        if (ds.changeCount() > 0) {
            try {
                WaitCursor wait;
                ds.applyUpdates(0);
            } catch (const common::Error &e) {
                ds.cancelUpdates(); // the server kept the row: so does the window
                shell::showError(this, e.message());
            }
        }
        // Runs after a refused delete too, so the tree agrees with the rows that were restored.
        if (m_inStep)
            reloadTree();
    };
    h.afterScroll = [this](ClientDataSet &) {
        // Moves the tree's selection along when the record changes from the grid or through
        // prior().
        if (m_inStep)
            selectCurrentNode();
        updateButtons();
    };
    connect(m_ds, &ClientDataSet::stateChanged, this, [this] { updateButtons(); });
    connect(m_ds, &ClientDataSet::reset, this, [this] { updateButtons(); });
}

// Returns null for an action that has no toolbar button, such as Prior.
QToolButton *TTreeModelFrm::button(Action a) const
{
    return qobject_cast<QToolButton *>(m_toolBar->widgetForAction(action(a)));
}

// Field names are compared without regard to case; a field with no control on the page gives null,
// which callers must test.
widgets::DbControl *TTreeModelFrm::control(QStringView fieldName) const
{
    for (widgets::DbControl *c : m_controls)
        if (fieldName.compare(c->fieldName(), Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

bool TTreeModelFrm::isEditing() const
{
    return m_ds->state() == DataSetState::Edit || m_ds->state() == DataSetState::Insert;
}

// Run after each change of state, record or data. During an edit, Save and Cancel are the enabled
// ones of the actions set here; without rows, Modify, Delete and Prior are off as well. Exit is
// not touched, since reject() deals with an open edit itself.
void TTreeModelFrm::updateButtons()
{
    const bool editing = isEditing();
    const bool rows = m_ds->isActive() && !m_ds->isEmpty();
    action(Action::Save)->setEnabled(editing);
    action(Action::Cancel)->setEnabled(editing);
    for (Action a : {Action::Insert, Action::Print, Action::Search, Action::Filter})
        action(a)->setEnabled(!editing);
    action(Action::Modify)->setEnabled(!editing && rows);
    action(Action::Delete)->setEnabled(!editing && rows);
    // Record numbers start at 1, so the first row has no prior one.
    action(Action::Prior)->setEnabled(!editing && rows && m_ds->recNo() > 1);
}

// ---- show ----

void TTreeModelFrm::showEvent(QShowEvent *event)
{
    // A window gets a show event each time it reappears, but the data is loaded only at the first.
    if (!m_shown)
        shell::guarded(this, [this] { showStep(); });
    QDialog::showEvent(event);
}

void TTreeModelFrm::showStep()
{
    // Marked before the load, so that a failure is reported once and not again at the next show.
    m_shown = true;
    WaitCursor wait;
    // A kind that names a dataset of the data module reads as that one does (the operator's
    // departments).
    if (!m_settings.kind.dataSet.isEmpty())
        m_ds->setCommandText(shell::Data().dataSet(m_settings.kind.dataSet)->commandText());
    else if (!m_settings.kind.commandText.isEmpty())
        m_ds->setCommandText(m_settings.kind.commandText);
    // From here the hooks may move and rebuild the tree.
    m_inStep = true;
    m_pages->setCurrentIndex(0);
    // A dataset that is already open is left as it is, with its current record.
    if (!m_ds->isActive())
        m_ds->open();
    reloadTree();
    m_tree->setFocus();
    // With no record to follow, as in an empty table, the first top node is selected, so there is
    // a current node for an insert to start from.
    if (m_tree->topLevelItemCount() > 0 && !m_tree->currentItem())
        m_tree->setCurrentItem(m_tree->topLevelItem(0));
    updateButtons();
    sizeWindow();
}

void TTreeModelFrm::sizeWindow()
{
    // The remembered size of the child area is used when both sides are positive, otherwise the
    // free area of the screen, and 1024 by 768 if there is no screen.
    const shell::ChildGeometry &g = shell::loginState().child;
    int h = g.height, w = g.width;
    if (h <= 0 || w <= 0) {
        const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
        h = area.height();
        w = area.width();
    }
    // Two thirds of the area in whole numbers: 1024 by 768 gives 683 by 512.
    resize(w - w / 3, h - h / 3);
    shell::centreOnScreen(this);
}

// ---- tree ----

void TTreeModelFrm::reloadTree()
{
    // The tree fields are read by position: the node's key, the parent's key and the caption. This
    // order holds throughout the class, where value(0) is the key and value(1) the parent.
    const QStringList &f = m_settings.kind.treeFields;
    m_tree->load(m_ds, {f.value(0), f.value(1), f.value(2)},
                 m_settings.rootCaption.isEmpty() ? windowTitle() : m_settings.rootCaption);
    // Every branch open at first; the user's opening closes the other branches.
    m_tree->setOneBranchAtATime(false);
    m_tree->expandAll();
    m_tree->setOneBranchAtATime(true);
    // Loading builds new items, so the selection has to be taken from the current record again.
    selectCurrentNode();
}

void TTreeModelFrm::selectCurrentNode()
{
    if (!m_ds->isActive() || m_ds->isEmpty())
        return;
    const Field *key = m_ds->findField(m_settings.kind.treeFields.value(0));
    if (QTreeWidgetItem *item = key ? m_tree->findKey(key->value()) : nullptr) {
        // Signals are held back because the dataset is leading here and the tree only follows.
        const QSignalBlocker block(m_tree);
        m_tree->setCurrentItem(item);
    }
}

// Counts the ancestors: a top node is 0, its child 1, its grandchild 2. A null item also gives 0,
// so callers cannot tell it from a top node by the level alone.
int TTreeModelFrm::levelOf(const QTreeWidgetItem *item)
{
    int level = 0;
    for (const QTreeWidgetItem *p = item ? item->parent() : nullptr; p; p = p->parent())
        ++level;
    return level;
}

bool TTreeModelFrm::selectNode(QTreeWidgetItem *item)
{
    if (!item)
        return false;
    if (isEditing()) {
        shell::showMessage(this, QStringLiteral("数据处于编辑状态，不能移动节点！"));
        // The click may have moved the highlight already, so it is returned to the node of the row
        // being edited.
        selectCurrentNode();
        return false;
    }
    {
        const QSignalBlocker block(m_tree);
        m_tree->setCurrentItem(item);
    }
    // A node without a key stands for no record: it becomes current, the dataset stays where it
    // is, and the result is still true.
    const QVariant key = widgets::DataSetTree::keyOf(item);
    if (!key.isNull())
        shell::guarded(this, [&] { m_ds->locate(m_settings.kind.treeFields.value(0), key); });
    return true;
}

bool TTreeModelFrm::eventFilter(QObject *watched, QEvent *event)
{
    // While a row is edited the tree neither moves nor opens a branch.
    const bool treeInput =
        (watched == m_tree->viewport()
         && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick))
        || (watched == m_tree && event->type() == QEvent::KeyPress);
    if (treeInput && isEditing()) {
        shell::showMessage(this, QStringLiteral("数据处于编辑状态，不能移动节点！"));
        // Returning true swallows the event, so the tree never sees the click or the key.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// ---- actions ----

void TTreeModelFrm::modify()
{
    // Only turns to the detail page; the dataset is not put into edit state here.
    if (m_ds->isActive() && !m_ds->isEmpty())
        m_pages->setCurrentWidget(m_detail);
}

// Asked by insert() before the page or the dataset changes, so a subclass can refuse without
// anything to undo.
bool TTreeModelFrm::canInsert() { return true; }

bool TTreeModelFrm::insert()
{
    if (isEditing() || !canInsert())
        return false;
    m_pages->setCurrentWidget(m_detail);
    // append() fires the beforeInsert and afterInsert hooks, which clear m_codeBefore and preset
    // the fields. An error is shown by guarded() and makes the result false.
    return shell::guarded(this, [this] { m_ds->append(); });
}

void TTreeModelFrm::afterInsert()
{
    // False leaves the box captioned "非使用中" without its tick.
    m_ds->field(u"ZT")->setAsBoolean(false);
    if (m_settings.parentFromNode) {
        QTreeWidgetItem *node = m_tree->currentItem();
        const QVariant key = widgets::DataSetTree::keyOf(node);
        // The selected node becomes the parent: with key 02 selected, the new row gets 02 as its
        // parent key and the node's caption as ParentName. A node without a key leaves both fields
        // alone.
        if (!key.isNull()) {
            m_ds->field(m_settings.kind.treeFields.value(1))->setValue(key);
            m_ds->field(u"ParentName")->setAsString(node->text(0));
        }
    }
    focusField(m_settings.codeField.isEmpty() ? m_settings.nameField : m_settings.codeField);
}

void TTreeModelFrm::focusField(const QString &fieldName)
{
    if (widgets::DbControl *c = control(fieldName)) {
        // The page comes first and the widget is enabled next, because Qt gives no focus to a
        // widget that is hidden or disabled.
        m_pages->setCurrentWidget(m_detail);
        c->widget()->setEnabled(true);
        c->widget()->setFocus();
    }
}

// Trimmed, so a code entered as " A1 " is looked up as "A1"; a missing field gives an empty text.
QString TTreeModelFrm::codeText() const
{
    const Field *f = m_ds->findField(m_settings.codeField);
    return f ? f->asString().trimmed() : QString();
}

// Text of blanks only counts as empty, and so does a field the dataset lacks. The user is told and
// taken to the control before the exception, which is what keeps the post from going on.
void TTreeModelFrm::requireFilled(const QString &fieldName)
{
    const Field *f = m_ds->findField(fieldName);
    if (f && !f->asString().trimmed().isEmpty())
        return;
    shell::showMessage(this, QStringLiteral("字段 [%1] 不能为空！").arg(f ? f->displayLabel() : fieldName));
    focusField(fieldName);
    throw clientdata::Abort();
}

void TTreeModelFrm::checkBeforePost()
{
    if (!m_settings.codeField.isEmpty())
        requireFilled(m_settings.codeField);
    requireFilled(m_settings.nameField);
    // Uniqueness is checked only for kinds that have both an entered code and a query for it.
    if (m_settings.duplicateSql.isEmpty() || m_settings.codeField.isEmpty())
        return;
    // Another row with the code entered (a new row has no code of its own yet).
    ClientDataSet *read = shell::GetPoolDataSet();
    read->setCommandText(m_settings.duplicateSql + shell::sqlKey(codeText()) + u' ');
    read->open();
    bool taken = false;
    // Editing A1 without changing its code finds A1 itself, which is passed over. Changing A1 to
    // an existing B2 finds a key other than A1, and the post is refused. The loop stops at the
    // first such row.
    for (read->first(); !read->eof() && !taken; read->next())
        taken = m_codeBefore.isNull() || !widgets::sameKey(read->fieldAt(0)->value(), m_codeBefore);
    read->close();
    if (taken) {
        shell::showMessage(this, m_settings.duplicateMessage);
        focusField(m_settings.codeField);
        throw clientdata::Abort();
    }
}

void TTreeModelFrm::chooseParent()
{
    // Stays empty when the dialog is cancelled or the picker fails to open, and then the row is
    // not touched.
    std::optional<std::pair<QVariant, QString>> picked;
    shell::guarded(this, [&] {
        TSearchModalFrm picker(m_settings.pickerKind, this);
        if (picker.execute() == QDialog::Accepted)
            picked = std::make_pair(picker.selectedKey(), picker.selectedText());
    });
    if (!picked)
        return;
    shell::guarded(this, [&] {
        // Choosing a parent may be the first change to a row, so the edit is started here when
        // none is open.
        if (!isEditing())
            m_ds->edit();
        // Key and name are written together, so the name shown matches the key that is saved.
        m_ds->field(m_settings.kind.treeFields.value(1))->setValue(picked->first);
        m_ds->field(u"ParentName")->setAsString(picked->second);
    });
}

// A shortcut such as Ctrl+S does not move the focus, so typed text may not have reached the
// dataset yet. Stops at the first control that refuses its value.
bool TTreeModelFrm::flushControls()
{
    for (widgets::DbControl *c : std::as_const(m_controls))
        if (!c->writeField())
            return false;
    return true;
}

bool TTreeModelFrm::save()
{
    if (!flushControls())
        return false;
    bool ok = true;
    try {
        WaitCursor wait;
        if (isEditing()) {
            // The post runs checkBeforePost() and then sends the row through the afterPost hook,
            // so a successful one normally leaves no change pending.
            m_ds->post();
            if (isEditing()) { // the server refused the row and it is being edited again: said once
                updateButtons();
                return false;
            }
        }
        // Serves changes that are still pending without an open edit. A result above zero is
        // treated as refused rows, and the local changes are dropped.
        if (m_ds->changeCount() > 0 && m_ds->applyUpdates(-1) > 0) {
            m_ds->cancelUpdates();
            ok = false;
        }
    } catch (const common::Error &e) {
        shell::showError(this, e.message());
        ok = false;
    }
    updateButtons();
    // True only when nothing is left to save, since reject() closes the window on the strength of
    // it.
    return ok && !isEditing() && m_ds->changeCount() == 0;
}

void TTreeModelFrm::cancelEditing()
{
    shell::guarded(this, [this] {
        // First the open edit is given up, then any posted change that has not reached the server.
        m_ds->cancel();
        m_ds->cancelUpdates();
    });
    reloadTree();
    updateButtons();
}

bool TTreeModelFrm::deleteRow()
{
    if (isEditing() || !m_ds->isActive() || m_ds->isEmpty())
        return false;
    if (!m_settings.kind.referenceKind.isEmpty()) {
        // Starts as true, so a check that fails with an error counts as referenced and the row is
        // kept.
        bool referenced = true;
        const QString key = m_ds->field(m_settings.kind.treeFields.value(0))->asString();
        if (!shell::guarded(this,
                            [&] { referenced = shell::CheckReference(m_settings.kind.referenceKind, key); })
            || referenced)
            return false;
    }
    return treeDelete();
}

bool TTreeModelFrm::treeDelete()
{
    const QVariant key = m_ds->field(m_settings.kind.treeFields.value(0))->value();
    // The children are looked up in the tree, which holds the rows of this dataset. A node that
    // has any is not deleted, so no child loses its parent.
    if (const QTreeWidgetItem *node = m_tree->findKey(key); node && node->childCount() > 0) {
        widgets::MessageBox::error(this, QStringLiteral("删除出错"),
                                   QStringLiteral("存在子节点，不能删除！"));
        return false;
    }
    if (!widgets::MessageBox::question(this, QStringLiteral("资料删除"), QStringLiteral("确定要删除吗?")))
        return false;
    const int before = m_ds->recordCount();
    shell::guarded(this, [this] { m_ds->deleteRecord(); });
    updateButtons();
    // The counts are compared because a refused delete is undone in the afterDelete hook: 8 rows
    // become 7 on success, but are 8 again after a refusal, which gives false.
    return m_ds->recordCount() < before;
}

// Goes back one row and, through the afterScroll hook, moves the tree's selection too. Refused
// during an edit, which leaving the row would disturb.
bool TTreeModelFrm::prior()
{
    if (isEditing() || !m_ds->isActive() || m_ds->recNo() <= 1)
        return false;
    shell::guarded(this, [this] { m_ds->prior(); });
    updateButtons();
    return true;
}

void TTreeModelFrm::reject()
{
    // Typed text is written out first, so that it counts as a change and brings up the question
    // below.
    flushControls();
    if (isEditing() || m_ds->changeCount() > 0) {
        if (!widgets::MessageBox::question(this, QStringLiteral("退出"), QStringLiteral("确定要退出吗?")))
            return;
        // Answering yes saves the changes before leaving; if the save fails, the window stays open
        // with the row.
        if (!save())
            return;
    }
    // Cleared before the close, so that the hooks no longer rebuild or move the tree while the
    // dataset goes away.
    m_inStep = false;
    if (m_ds->isActive())
        m_ds->close();
    QDialog::reject();
}

} // namespace basedata
