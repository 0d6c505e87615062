/*
 * Edits which functions, and which operations within them, each user group may use. The current
 * group record drives everything: scrolling to another group rebuilds the function tree from the
 * server, and the current function fills the operation tree. A function node holds its granted
 * operations as a comma-separated list, so ticks live in the nodes until applyRights writes the
 * whole group back. Both change handlers return at once while m_updating is set, since setting a
 * tick in code raises the same signal as a click. The Apply button's enabled state is the only
 * record of unsaved changes.
 */
#include "client/basedata/tfrmpopedom.h"

#include "client/basedata/tfrmusergroupedit.h"
#include "client/data/clientdataset.h"
#include "client/data/scopedhooks.h"
#include "client/data/tdata.h"
#include "client/shell/datamodules.h"
#include "client/shell/shellmessages.h"
#include "client/shell/shellroutines.h"
#include "client/shell/sqlroutines.h"
#include "client/shell/sqltext.h"
#include "client/widgets/datagrid.h"
#include "client/widgets/messagebox.h"

#include <QAction>
#include <QDate>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace basedata {

namespace {

// What a function node keeps besides its caption.
enum Role {
    // Function nodes also keep the number of their parent at Qt::UserRole + 10, clear of these
    // four. Operation nodes do not use this enum: they hold their code at Qt::UserRole and their
    // parent's code one above it.
    Number = Qt::UserRole,
    ObjectType,
    ObjectName,
    FuncItems,
};

// The rows of a statement, each as a list of its values (read on a pool dataset).
QList<QVariantList> rowsOf(const QString &sql)
{
    // The values are copied out, so callers can run other statements while they work through the
    // result.
    QList<QVariantList> out;
    const shell::PooledRows ds(sql);
    const int width = int(ds->fields().size());
    for (int pos = 0; pos < ds->recordCount(); ++pos) {
        QVariantList row;
        for (int i = 0; i < width; ++i)
            row << ds->valueAt(pos, i);
        out << row;
    }
    return out;
}

void allNodes(QTreeWidgetItem *item, QList<QTreeWidgetItem *> &out)
{
    // Lists the node itself first and then its subtree, each parent ahead of its children. The
    // list is appended to, so callers can gather several top-level nodes in one.
    out << item;
    for (int i = 0; i < item->childCount(); ++i)
        allNodes(item->child(i), out);
}

} // namespace

TfrmPopedom::TfrmPopedom(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPopedom"));
    setWindowTitle(QStringLiteral("权限分配"));
    resize(900, 560);

    auto *menuBar = new QMenuBar(this);
    QMenu *file = menuBar->addMenu(QStringLiteral("文件(&F)"));
    QMenu *edit = menuBar->addMenu(QStringLiteral("编辑(&E)"));
    // The name is the key into m_actions, by which setGroupActions finds the actions to switch.
    // Adding the action to the dialog itself makes its shortcut work without opening a menu.
    const auto makeAction = [this](const char *name, const char *caption, const QKeySequence &key) {
        auto *a = new QAction(QString::fromUtf8(caption), this);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(key);
        m_actions.insert(QLatin1String(name), a);
        addAction(a);
        return a;
    };
    QAction *aNew = makeAction("aNew", "增加(&A)", QKeySequence(Qt::Key_Insert));
    QAction *aModify = makeAction("aModify", "修改(&M)", {});
    QAction *aDel = makeAction("aDel", "删除(&D)", QKeySequence(Qt::CTRL | Qt::Key_Delete));
    QAction *aExit = makeAction("aExit", "返回(&X)", QKeySequence(Qt::Key_Escape));
    file->addAction(aExit);
    edit->addActions({aNew, aModify, aDel});
    connect(aNew, &QAction::triggered, this, [this] { shell::guarded(this, [this] { addGroup(); }); });
    connect(aModify, &QAction::triggered, this, [this] { shell::guarded(this, [this] { modifyGroup(); }); });
    connect(aDel, &QAction::triggered, this, [this] { shell::guarded(this, [this] { deleteGroup(); }); });
    connect(aExit, &QAction::triggered, this, &QDialog::reject);

    auto *toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const auto &[a, caption] : {std::pair{aNew, "增加用户组 "}, std::pair{aModify, "修改用户组  "},
                                     std::pair{aDel, "删除用户组"}, std::pair{aExit, " 返回 "}}) {
        // The tool bar needs its own captions, so each button is a separate action that triggers
        // the real one and follows its enabled state. Switching the real action is enough; the
        // button must not be switched directly.
        QAction *b = toolBar->addAction(QString::fromUtf8(caption));
        connect(b, &QAction::triggered, a, &QAction::trigger);
        connect(a, &QAction::enabledChanged, b, &QAction::setEnabled);
    }
    auto *banner = new QLabel(QStringLiteral("权限分配"), this);
    banner->setObjectName(QStringLiteral("lblBanner"));
    QFont f = banner->font();
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    banner->setFont(f);
    banner->setContentsMargins(12, 6, 12, 6);

    m_grid = new widgets::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("gridGroups"));
    m_grid->setReadOnly(true);
    m_grid->setRowSelect(true);
    m_grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_grid->addActions({aNew, aModify, aDel});
    m_functions = new QTreeWidget(this);
    m_functions->setObjectName(QStringLiteral("tvFunctions"));
    m_functions->setHeaderLabel(QStringLiteral("功能"));
    m_operations = new QTreeWidget(this);
    m_operations->setObjectName(QStringLiteral("tvOperations"));
    m_operations->setHeaderLabel(QStringLiteral("操作"));
    // the highlighted function in blue and underlined
    m_functions->setStyleSheet(QStringLiteral(
        "QTreeView::item:selected { color: blue; text-decoration: underline; background: palette(base); }"));
    auto *split = new QSplitter(this);
    split->addWidget(m_grid);
    split->addWidget(m_functions);
    split->addWidget(m_operations);
    split->setSizes({260, 360, 280});

    m_apply = new QPushButton(QStringLiteral("应用[&A]"), this);
    m_apply->setObjectName(QStringLiteral("btnApply"));
    m_apply->setEnabled(false);
    m_close = new QPushButton(QStringLiteral("关闭"), this);
    m_close->setObjectName(QStringLiteral("btnClose"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_apply);
    buttons->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->addWidget(toolBar);
    layout->addWidget(banner);
    layout->addWidget(split, 1);
    layout->addLayout(buttons);

    connect(m_apply, &QPushButton::clicked, this,
            [this] { shell::guarded(this, [this] { applyRights(); }); });
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_functions, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem *item) { functionChanged(item); });
    connect(m_functions, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) { fillOperations(current); });
    connect(m_operations, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem *item) { operationChanged(item); });
}

TfrmPopedom::~TfrmPopedom() = default;

QAction *TfrmPopedom::action(const QString &name) const { return m_actions.value(name); }

void TfrmPopedom::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog gets this event at every showing. Loading twice would append each operation to
    // m_operationsByType a second time.
    if (m_shown)
        return;
    m_shown = true;
    shell::guarded(this, [this] {
        // Groups the operations by object type, in IndexNo order. The braces fill an Operation by
        // position, so the column order of the statement and the member order of the struct must
        // change together.
        for (const QVariantList &r :
             rowsOf(QStringLiteral("select ObjectType, IndexNo, FuncItemNo, FuncItemName, "
                                   "PrevItemNo, FuncItemDesc from Sys_FuncItem order by "
                                   "ObjectType, IndexNo")))
            m_operationsByType[r.value(0).toString()].append({r.value(1).toString(), r.value(2).toString(),
                                                              r.value(3).toString(), r.value(4).toString(),
                                                              r.value(5).toString()});
        m_groups = shell::Data().dataSet(u"AppUserGroup");
        m_hooks = std::make_unique<clientdata::ScopedHooks>(*m_groups);
        // The dataset is taken from the shared data module and may already be open; closing it
        // first makes the dialog start from rows read now.
        if (m_groups->isActive())
            m_groups->close();
        // Opened before the scroll hook is set, so opening does not build the tree; the explicit
        // call further down does that, also when there is no group at all.
        m_groups->open();
        (*m_hooks)->afterScroll = [this](clientdata::ClientDataSet &) { buildFunctionTree(); };
        m_grid->bind(m_groups,
                     {{.fieldName = "gName", .title = "用户组", .width = 120},
                      {.fieldName = "mc", .title = "所属部门", .width = 120}});
        buildFunctionTree();
        setGroupActions();
    });
}

void TfrmPopedom::setGroupActions()
{
    // Also covers the time before the first showing, when m_groups is still null. Adding a group
    // stays possible without any group.
    const bool any = m_groups && m_groups->isActive() && !m_groups->isEmpty();
    m_actions.value(QStringLiteral("aModify"))->setEnabled(any);
    m_actions.value(QStringLiteral("aDel"))->setEnabled(any);
    m_functions->setEnabled(any);
    m_operations->setEnabled(any);
}

QString TfrmPopedom::currentGroup() const
{
    // An empty result means "no group", and the callers then show an empty tree or do nothing.
    if (!m_groups || !m_groups->isActive() || m_groups->isEmpty())
        return {};
    return m_groups->field(u"gName")->asString();
}

QTreeWidgetItem *TfrmPopedom::functionNode(const QString &number) const
{
    QList<QTreeWidgetItem *> all;
    for (int i = 0; i < m_functions->topLevelItemCount(); ++i)
        allNodes(m_functions->topLevelItem(i), all);
    // Takes the first match in tree order; an unknown number gives null.
    for (QTreeWidgetItem *n : all)
        if (n->data(0, Number).toString() == number)
            return n;
    return nullptr;
}

void TfrmPopedom::buildFunctionTree()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor puts the cursor back on every way out, also when the query throws.
    struct Restore {
        ~Restore() { QGuiApplication::restoreOverrideCursor(); }
    } restore;
    m_updating = true;
    // Clearing the tree deletes its nodes, so the pointer to the shown one is dropped first;
    // storeOperations would otherwise write into a deleted node.
    m_shownNode = nullptr;
    m_functions->clear();
    m_operations->clear();
    const QString group = currentGroup();
    if (!group.isEmpty()) {
        // Every function comes back, with or without a right. The group is chosen inside the
        // joined subquery, because a condition on R outside would lose the functions the group
        // does not hold. A null UserGroupNo thus means an unticked function.
        const QList<QVariantList> rows =
            rowsOf(QStringLiteral(
                       "select T.FuncNodeNo, T.FuncNodeName, T.PrevNodeNo, T.ObjectType, T.ObjectName, "
                       "R.UserGroupNo, R.FuncItems & '' as aItems from Sys_FuncTree_erp T left outer join "
                       "(select * from Sys_GroupFuncRight where CompanyCode='QX' and UserGroupNo=")
                   + shell::sqlText(group)
                   + QStringLiteral(") R on T.FuncNodeNo=R.FuncNodeNo order by T.FuncNodeNo"));
        // Keeps the nodes in order of FuncNodeNo. The loop over the headings walks this list
        // backwards, so a heading sorted ahead of its children sees their final ticks, and a tick
        // climbs through several levels of headings in one pass.
        QList<QTreeWidgetItem *> nodes;
        QHash<QString, QTreeWidgetItem *> byNumber;
        for (const QVariantList &r : rows) {
            auto *n = new QTreeWidgetItem(QStringList{r.value(1).toString()});
            n->setFlags(n->flags() | Qt::ItemIsUserCheckable);
            n->setData(0, Number, r.value(0).toString());
            n->setData(0, ObjectType, r.value(3).toString());
            n->setData(0, ObjectName, r.value(4).toString());
            n->setData(0, FuncItems, r.value(6).toString());
            n->setCheckState(0, r.value(5).toString().isEmpty() ? Qt::Unchecked : Qt::Checked);
            // The parent's number is only noted here. Linking waits for a second loop, because a
            // parent may come later in the list than its child.
            n->setData(0, Qt::UserRole + 10, r.value(2).toString());
            nodes << n;
            if (!byNumber.contains(r.value(0).toString()))
                byNumber.insert(r.value(0).toString(), n);
        }
        for (QTreeWidgetItem *n : nodes) {
            // A node whose parent number is unknown, or is its own number, becomes a top-level
            // node.
            QTreeWidgetItem *parent = byNumber.value(n->data(0, Qt::UserRole + 10).toString());
            if (parent && parent != n)
                parent->addChild(n);
            else
                m_functions->addTopLevelItem(n);
        }
        // a heading without a row of its own (系统管理, 采购管理, …) shows whether any function below
        // it is held, as ticking one ticks it
        for (auto it = nodes.crbegin(); it != nodes.crend(); ++it)
            if ((*it)->checkState(0) == Qt::Checked && (*it)->parent()
                && (*it)->parent()->data(0, ObjectName).toString().isEmpty())
                (*it)->parent()->setCheckState(0, Qt::Checked);
        m_functions->expandAll();
    }
    m_updating = false;
    // The tree now shows what the server holds. Ticks made for the previous group and not applied
    // went with the old tree.
    setChanged(false);
    // the first function with operations shows them
    QList<QTreeWidgetItem *> all;
    for (int i = 0; i < m_functions->topLevelItemCount(); ++i)
        allNodes(m_functions->topLevelItem(i), all);
    for (QTreeWidgetItem *n : all)
        if (m_operationsByType.contains(n->data(0, ObjectType).toString())) {
            // Making the node current raises currentItemChanged, and that fills the operation
            // tree.
            m_functions->setCurrentItem(n);
            break;
        }
}

void TfrmPopedom::fillOperations(QTreeWidgetItem *node)
{
    m_updating = true;
    m_operations->clear();
    m_shownNode = node;
    // An unticked function shows no operations at all, so it has to be ticked before single
    // operations can be chosen.
    if (node && node->checkState(0) == Qt::Checked) {
        // With "1,3" stored, the operations with codes 1 and 3 are ticked. Whole codes are
        // compared, so an operation 11 is not taken for 1.
        const QStringList granted = node->data(0, FuncItems).toString().split(u',', Qt::SkipEmptyParts);
        QHash<QString, QTreeWidgetItem *> byCode;
        QList<QTreeWidgetItem *> items;
        for (const Operation &op : m_operationsByType.value(node->data(0, ObjectType).toString())) {
            auto *i = new QTreeWidgetItem(QStringList{op.name + QStringLiteral(": ") + op.description});
            i->setFlags(i->flags() | Qt::ItemIsUserCheckable);
            i->setData(0, Qt::UserRole, op.code);
            i->setData(0, Qt::UserRole + 1, op.parent);
            i->setCheckState(0, granted.contains(op.code) ? Qt::Checked : Qt::Unchecked);
            byCode.insert(op.code, i);
            items << i;
        }
        // As with the functions, nodes are linked to their parents only after all exist; a parent
        // code that is not in this type's list leaves the operation at the top.
        for (QTreeWidgetItem *i : items) {
            QTreeWidgetItem *parent = byCode.value(i->data(0, Qt::UserRole + 1).toString());
            if (parent && parent != i)
                parent->addChild(i);
            else
                m_operations->addTopLevelItem(i);
        }
        if (m_operations->topLevelItemCount() > 0)
            m_operations->topLevelItem(0)->setExpanded(true);
    }
    m_updating = false;
}

// The ticks of the operations go into the node at once: moving to another node never loses them.
void TfrmPopedom::storeOperations()
{
    if (!m_shownNode)
        return;
    QList<QTreeWidgetItem *> all;
    for (int i = 0; i < m_operations->topLevelItemCount(); ++i)
        allNodes(m_operations->topLevelItem(i), all);
    // The codes follow the order of the tree, parents first. With no operation ticked the list is
    // empty while the function itself stays ticked.
    QStringList codes;
    for (QTreeWidgetItem *i : all)
        if (i->checkState(0) == Qt::Checked)
            codes << i->data(0, Qt::UserRole).toString();
    // the node's data is no tick: the function tree must not take it for one
    const bool updating = m_updating;
    m_updating = true;
    m_shownNode->setData(0, FuncItems, codes.join(u','));
    m_updating = updating;
}

void TfrmPopedom::setFunctionTicked(QTreeWidgetItem *node, bool ticked)
{
    // as a click does, also when the node already shows that state
    m_updating = true;
    // Qt raises no itemChanged for a state the node already has, so the handler is called directly
    // below, with the signal muted here to keep it from running twice. Ticking a ticked function
    // thus grants all its operations again.
    node->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
    m_updating = false;
    functionChanged(node);
}

void TfrmPopedom::functionChanged(QTreeWidgetItem *item)
{
    if (m_updating)
        return;
    m_updating = true;
    const bool ticked = item->checkState(0) == Qt::Checked;
    // the node and every node below it: every operation of its type, or none
    const auto give = [this, ticked](QTreeWidgetItem *n) {
        n->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
        // Ticking replaces an earlier selection: a node that held "1" out of operations 1, 2 and 3
        // ends with "1,2,3". Unticking empties the list.
        QStringList codes;
        if (ticked)
            for (const Operation &op : m_operationsByType.value(n->data(0, ObjectType).toString()))
                codes << op.code;
        n->setData(0, FuncItems, codes.join(u','));
    };
    QList<QTreeWidgetItem *> below;
    allNodes(item, below);
    for (QTreeWidgetItem *n : below)
        give(n);
    // upward: a ticked node ticks its parent; an unticked one unticks it when no other child is ticked
    for (QTreeWidgetItem *p = item->parent(); p; p = p->parent()) {
        // Example: A is the only ticked child of P. Unticking A leaves none, so P is unticked too
        // and the loop goes on to its parent. With a second ticked child B, P stays and the loop
        // stops, since nothing above P can change either.
        bool anyTicked = false;
        for (int i = 0; i < p->childCount(); ++i)
            anyTicked = anyTicked || p->child(i)->checkState(0) == Qt::Checked;
        if (ticked && p->checkState(0) != Qt::Checked)
            give(p);
        else if (!ticked && !anyTicked && p->checkState(0) == Qt::Checked) {
            p->setCheckState(0, Qt::Unchecked);
            p->setData(0, FuncItems, QString());
        } else
            break;
    }
    m_updating = false;
    // The operations on show may be out of date: the shown node can lie in the changed branch, or
    // be an ancestor that was ticked or unticked on the way up.
    if (below.contains(m_shownNode) || (m_shownNode && m_shownNode == m_functions->currentItem()))
        fillOperations(m_shownNode);
    setChanged(true);
}

void TfrmPopedom::operationChanged(QTreeWidgetItem *item)
{
    if (m_updating)
        return;
    m_updating = true;
    // Keeps the rule that a ticked operation has ticked parents. Ticking reaches upward and leaves
    // siblings and children alone; unticking clears everything below and leaves the parents
    // ticked.
    if (item->checkState(0) == Qt::Checked) {
        for (QTreeWidgetItem *p = item->parent(); p; p = p->parent())
            p->setCheckState(0, Qt::Checked);
    } else {
        QList<QTreeWidgetItem *> below;
        allNodes(item, below);
        for (QTreeWidgetItem *n : below)
            n->setCheckState(0, Qt::Unchecked);
    }
    m_updating = false;
    // Done after the whole branch is settled, so the node receives the final list and not an
    // intermediate one.
    storeOperations();
    setChanged(true);
}

void TfrmPopedom::setChanged(bool on) { m_apply->setEnabled(on); }

void TfrmPopedom::keyPressEvent(QKeyEvent *event)
{
    // Y ticks the current function, N unticks it
    if (m_functions->hasFocus() && m_functions->currentItem()
        && (event->key() == Qt::Key_Y || event->key() == Qt::Key_N)) {
        setFunctionTicked(m_functions->currentItem(), event->key() == Qt::Key_Y);
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmPopedom::applyRights()
{
    const QString group = currentGroup();
    if (group.isEmpty())
        return;
    // Brings the shown function's list in line with the operation tree before the rows are built
    // from the nodes.
    storeOperations();
    // every row of the group replaced in one request: all or nothing
    clientdata::ClientDataSet *ds = shell::GetPoolDataSet();
    ds->setCommandText(
        QStringLiteral("select * from Sys_GroupFuncRight where CompanyCode='QX' and UserGroupNo=")
        + shell::sqlText(group));
    ds->open();
    // Runs on success and on an exception alike: changes not sent are dropped before the pool
    // dataset is closed, so a later user does not inherit them.
    struct Closer {
        clientdata::ClientDataSet *ds;
        ~Closer()
        {
            ds->cancelUpdates();
            ds->close();
        }
    } closer{ds};
    // All rows of the group must be present, because the loop below deletes only what has been
    // fetched.
    ds->fetchAll();
    while (!ds->isEmpty()) {
        ds->first();
        ds->deleteRecord();
    }
    QList<QTreeWidgetItem *> all;
    for (int i = 0; i < m_functions->topLevelItemCount(); ++i)
        allNodes(m_functions->topLevelItem(i), all);
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    for (QTreeWidgetItem *n : all) {
        // Headings, which have no object name, get no row even when ticked; buildFunctionTree
        // derives their ticks from the functions below them.
        if (n->checkState(0) != Qt::Checked || n->data(0, ObjectName).toString().isEmpty())
            continue;
        ds->append();
        ds->field(u"CompanyCode")->setValue(QStringLiteral("QX"));
        ds->field(u"UserGroupNo")->setValue(group);
        ds->field(u"FuncNodeNo")->setValue(n->data(0, Number).toString());
        ds->field(u"ObjectName")->setValue(n->data(0, ObjectName).toString());
        ds->field(u"FuncItems")->setValue(n->data(0, FuncItems).toString());
        ds->field(u"ModifyDate")->setValue(today);
        ds->post();
    }
    // Deletions and new rows leave together. If this throws, the next line is not reached and
    // Apply stays enabled for another try.
    ds->applyUpdates(0);
    setChanged(false);
}

void TfrmPopedom::editGroup(const QString &mode)
{
    TfrmUserGroupEdit dialog(m_groups, this);
    const int result = dialog.execute(mode);
    m_groups->refresh();
    // A cancelled "M" needs no rebuild here, as the group's rights have not changed. After "A" the
    // tree is rebuilt even on cancel, since the current group may be another one.
    if (result == QDialog::Accepted || mode != u"M")
        buildFunctionTree();
    setGroupActions();
}

void TfrmPopedom::addGroup() { editGroup(QStringLiteral("A")); }

void TfrmPopedom::modifyGroup()
{
    if (!currentGroup().isEmpty())
        editGroup(QStringLiteral("M"));
}

void TfrmPopedom::deleteGroup()
{
    // Read before the record goes: afterwards currentGroup names whichever group has become
    // current, and the rights of that one would be deleted.
    const QString group = currentGroup();
    if (group.isEmpty())
        return;
    // A group still referred to ends the deletion here, before the user is asked.
    if (shell::CheckReference(QStringLiteral("YHZ"), group))
        return;
    if (!widgets::MessageBox::question(this, QStringLiteral("资料删除"),
                                       QStringLiteral("确定要删除此用户组别吗?")))
        return;
    m_groups->deleteRecord();
    // If the server refuses, the cancelled deletion brings the row back in the grid, and the
    // exception goes on to the guarded call around the action.
    try {
        m_groups->applyUpdates(0);
    } catch (...) {
        m_groups->cancelUpdates();
        throw;
    }
    // The rights are removed only after the group's own deletion went through, so a refused
    // deletion leaves them in place.
    shell::ExecSQLText(
        QStringLiteral("delete from Sys_GroupFuncRight where CompanyCode='QX' and UserGroupNo=")
        + shell::sqlText(group));
    buildFunctionTree();
    // Deleting the last group switches off modify, delete and both trees.
    setGroupActions();
}

} // namespace basedata
