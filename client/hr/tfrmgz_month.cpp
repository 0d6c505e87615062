/*
 * Shows the lines of one month's payroll table beside a department tree and offers the operations
 * that change the whole table. Recalculation, bulk change and piece-work import share one path: a
 * PayrollSheet reads the stored lines of all departments, changes them and saves them, and then
 * the grid is read again from the server. The tree affects what the grid shows, through
 * m_deptCondition, but not what those operations change. The constructor prepares tool bar and
 * tree; FormShow fills in what depends on the operator and the payroll items.
 */
#include "client/hr/tfrmgz_month.h"

#include "client/data/clientdataset.h"
#include "client/hr/payrollformula.h"
#include "client/hr/payrollrecalc.h"
#include "client/hr/timportjjgzfrm.h"
#include "client/hr/tmodifyitemfrm.h"
#include "client/shell/datamodules.h"
#include "client/shell/deptscope.h"
#include "client/shell/loginstate.h"
#include "client/shell/shellmessages.h"
#include "client/shell/sqlroutines.h"
#include "client/widgets/datagrid.h"
#include "client/widgets/datasettree.h"
#include "client/widgets/messagebox.h"
#include "client/widgets/modalrunner.h"
#include "common/error.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>

#include <memory>

namespace hr {

// Both builders rework what the base constructor has already made: the tool bar with its actions,
// and the layout holding the grid.
TfrmGz_Month::TfrmGz_Month(const catalogue::WindowKind &kind, QWidget *parent)
    : TfrmComDj(kind, parent)
{
    buildToolBar();
    buildTree();
}

// Stores the month and sets the caption, without loading lines. FormShow sets the caption again
// from these values.
void TfrmGz_Month::setMonth(int year, int month)
{
    m_year = year;
    m_month = month;
    setWindowTitle(QStringLiteral("工资表[%1年%2月]").arg(year).arg(month));
}

// Gives 0 when the header record has no ID field. Line queries, new lines and the whole-table
// operations all take their table from here.
qint64 TfrmGz_Month::tableId() const
{
    const clientdata::Field *id = zbField(u"ID");
    return id ? id->asInteger() : 0;
}

void TfrmGz_Month::buildToolBar()
{
    QToolBar *bar = toolBar();
    // Only 导入, 录入, 增人员, 删人员, 保存, 打印 and 返回 are the sheet's.
    for (Action a : {Action::Prior, Action::Next, Action::New, Action::Cancel, Action::Del, Action::Audit,
                     Action::UnAudit})
        action(a)->setVisible(false);
    // A widget inside a QToolBar is hidden through the action that carries it, so the action is
    // looked up by its widget's object name.
    for (QAction *a : bar->actions())
        if (QWidget *w = bar->widgetForAction(a); w && w->objectName() == u"btnOperations")
            a->setVisible(false);
    action(Action::Insert)->setIconText(QStringLiteral("增人员"));
    action(Action::Delete)->setIconText(QStringLiteral("删人员"));

    // Puts a menu button in front of the Insert action. Each call inserts directly before that
    // action, so the order of the calls is the order from left to right: 导入, then 录入. InstantPopup
    // opens the menu at once, as the button has no action of its own.
    const auto dropDown = [this, bar](const QString &text, const QString &name, QMenu *menu) {
        auto *b = new QToolButton(bar);
        b->setObjectName(name);
        b->setText(text);
        b->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setPopupMode(QToolButton::InstantPopup);
        b->setMenu(menu);
        bar->insertWidget(action(Action::Insert), b);
    };
    auto *imports = new QMenu(this);
    m_importTimeWork = imports->addAction(QStringLiteral("导入计时工资"));
    m_importPieceWork = imports->addAction(QStringLiteral("导入计件工资"));
    // The overload without arguments is meant here: it asks for the dates. FormShow enables or
    // disables the entry once the payroll items are known.
    connect(m_importPieceWork, &QAction::triggered, this,
            [this] { shell::guarded(this, [this] { importPieceWork(); }); });
    dropDown(QStringLiteral("导入"), QStringLiteral("btnImport"), imports);
    auto *entries = new QMenu(this);
    QAction *recalc = entries->addAction(QStringLiteral("重新计算工资表"));
    QAction *bulk = entries->addAction(QStringLiteral("批量修改"));
    connect(recalc, &QAction::triggered, this, [this] { shell::guarded(this, [this] { recalculate(); }); });
    connect(bulk, &QAction::triggered, this, [this] { shell::guarded(this, [this] { bulkChange(); }); });
    dropDown(QStringLiteral("录入"), QStringLiteral("btnEntry"), entries);
}

void TfrmGz_Month::buildTree()
{
    // the department tree left of the lines
    m_tree = new widgets::DataSetTree(this);
    m_tree->setObjectName(QStringLiteral("DBTreeView1"));
    m_tree->setHeaderHidden(true);
    auto *layout = qobject_cast<QBoxLayout *>(this->layout());
    widgets::DataGrid *g = grid();
    auto *splitter = new QSplitter(this);
    // The splitter must take the grid's place before the grid is added to it. Adding the grid
    // gives it a new parent and takes it out of this layout, and replaceWidget would then find
    // nothing to replace.
    layout->replaceWidget(g, splitter);
    splitter->addWidget(m_tree);
    splitter->addWidget(g);
    // Index 1 is the grid, so extra width goes to the lines while the tree keeps about its 160
    // pixels.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({160, 800});
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) {
        shell::guarded(this, [this, node] { filterDepartment(node); });
    });
}

// The columns are set before the base class's FormShow runs, the geometry and caption after it, so
// that the values set here are the ones that remain.
void TfrmGz_Month::FormShow()
{
    headerPanel()->parentWidget()->hide();
    titleLabel()->hide();
    setColumns();
    // the departments the operator sees, as a tree
    std::unique_ptr<clientdata::ClientDataSet> depts(shell::GetPoolDataSet()->clone());
    // deptSource has to bring in the alias C, which the rest of the statement uses. The left join
    // keeps departments that have no parent row, such as the top ones.
    depts->setCommandText(QStringLiteral(" SELECT A.MC  AS ParentName, C.*  FROM  ")
                          + shell::deptScope().deptSource
                          + QStringLiteral(" LEFT JOIN  BM  A ON C.ParentCode=A.ID"));
    // A packet size of -1 fetches all rows at once, so the tree is built from the complete list.
    depts->setPacketRecords(-1);
    depts->open();
    static_cast<widgets::DataSetTree *>(m_tree)->load(
        depts.get(), {QStringLiteral("ID"), QStringLiteral("ParentCode"), QStringLiteral("MC")},
        QStringLiteral("所有部门"));
    m_tree->expandAll();
    TfrmComDj::FormShow();
    const shell::ChildGeometry &cg = shell::loginState().child;
    // Fits the window into the stored child area with some margin: an area of 1000 by 700 at 0,0
    // gives a window of 980 by 650 at 0,15. Without a stored size the geometry stays as it is.
    if (cg.width > 0 && cg.height > 0)
        setGeometry(cg.left, cg.top + 15, cg.width - 20, cg.height - 50);
    if (m_year > 0)
        setWindowTitle(QStringLiteral("工资表[%1年%2月]").arg(m_year).arg(m_month));
    // the import entries follow the items' names
    const TGzItemInfor *piece = GzItemInfors().FindByName(QStringLiteral("计件工资"));
    // The item's code is the line column that receives the piece wages. It stays empty when no
    // item has this name, and the import then returns without doing anything.
    m_pieceWorkColumn = piece ? piece->code : QString();
    m_importPieceWork->setEnabled(piece != nullptr);
    m_importTimeWork->setEnabled(GzItemInfors().FindByName(QStringLiteral("计时工资")) != nullptr);
}

// The fixed staff columns come first, then one summed column for each payroll item in list order,
// then the signature column. An item's code serves as the field name, so each code must be a
// column of the line query.
void TfrmGz_Month::setColumns()
{
    using catalogue::FooterKind;
    using catalogue::GridColumn;
    QList<GridColumn> columns{
        {.fieldName = "BH",
         .title = "编号",
         .width = 50,
         .readOnly = true,
         .footer = FooterKind::Text,
         .footerText = "合计"},
        {.fieldName = "XM", .title = "姓名", .width = 60, .readOnly = true},
        {.fieldName = "BMMC", .title = "部门", .width = 80, .readOnly = true},
    };
    for (const TGzItemInfor &item : GzItemInfors().items())
        columns.append({.fieldName = item.code,
                        .title = item.name,
                        .width = 60,
                        .displayFormat = "0.00",
                        .footer = FooterKind::Sum});
    columns.append({.fieldName = "F30", .title = "签名", .width = 60});
    grid()->setColumns(columns);
    grid()->setFooterVisible(true);
}

// The id is turned into a number before it reaches the SQL, and text that is no number becomes 0.
// The department condition is empty until a tree node has been clicked.
QString TfrmGz_Month::lineQuery(const QString &id) const
{
    return PayrollSheet::linesStatement(id.toLongLong(), m_deptCondition);
}

void TfrmGz_Month::MxOnNewRecord(clientdata::ClientDataSet &ds)
{
    // The base class sets its own defaults first; ZBID then ties the new line to the table being
    // shown.
    TfrmComDj::MxOnNewRecord(ds);
    if (clientdata::Field *zbid = ds.findField(u"ZBID"))
        zbid->setValue(tableId());
}

// Runs over the loaded lines with the controls disabled, so that the grid does not follow the
// cursor.
void TfrmGz_Month::beforeSend()
{
    // a line added with 增人员 has no staff member: it is dropped
    clientdata::ClientDataSet *mx = lines();
    mx->disableControls();
    // The loop has no step of its own. Deleting a record moves the cursor on to the following one,
    // so next is called just for lines that are kept; calling it after a deletion too would skip
    // the second of two adjacent empty lines.
    for (mx->first(); !mx->eof();) {
        const clientdata::Field *yg = mx->findField(u"YGID");
        if (yg && yg->asInteger() == 0)
            mx->deleteRecord();
        else
            mx->next();
    }
    mx->enableControls();
}

// The dataset is closed before its statement is replaced and opened again with the current table
// and department condition. Freshly read lines hold nothing to save, hence SetCanSave(false).
void TfrmGz_Month::reloadLines()
{
    lines()->close();
    lines()->setCommandText(lineQuery(QString::number(tableId())));
    lines()->open();
    SetCanSave(false);
}

void TfrmGz_Month::tell(const SheetChange &change, const QString &title)
{
    if (!change.notes.isEmpty())
        widgets::MessageBox::information(this, title, change.notes.join(u'\n'));
}

// Works on the stored lines of the whole table, not on the grid's copy. If save throws, neither
// the reload nor the message is reached. Without a formula among the items the grid is left as it
// is, though notes are still shown.
SheetChange TfrmGz_Month::recalculate()
{
    PayrollSheet sheet(tableId());
    const SheetChange change = sheet.recalculate(GzItemInfors().items());
    sheet.save();
    if (PayrollRecalc(GzItemInfors().items()).hasFormula())
        reloadLines();
    tell(change, QStringLiteral("重新计算工资表"));
    return change;
}

// Collects the three texts and leaves checking and conversion to the overload below. Cancelling
// changes nothing.
void TfrmGz_Month::bulkChange()
{
    TModifyItemFrm dialog(this);
    if (widgets::execModal(dialog) != QDialog::Accepted)
        return;
    bulkChange(dialog.itemName(), dialog.operation(), dialog.value());
}

SheetChange TfrmGz_Month::bulkChange(const QString &itemName, const QString &operation, const QString &value)
{
    // The check comes before any lookup because item->code is read below without a null test, and
    // because this overload can be called without the dialog. A refusal is shown and an unchanged
    // result returned before the sheet is read.
    const QString refusal = TModifyItemFrm::check(itemName, operation, value);
    if (!refusal.isEmpty()) {
        widgets::MessageBox::information(this, QStringLiteral("提示"), refusal);
        return {};
    }
    const TGzItemInfor *item = GzItemInfors().FindByName(itemName);
    BulkOperation op = BulkOperation::Set;
    bulkOperationByName(operation, &op);
    PayrollSheet sheet(tableId());
    const SheetChange change = sheet.bulkChange(item->code, op, value.trimmed().toDouble());
    sheet.save();
    reloadLines();
    return change;
}

void TfrmGz_Month::importPieceWork()
{
    // The emptiness test looks at the lines in the grid and comes before the dialog, so the user
    // is not asked for dates in vain.
    if (lines()->isEmpty()) {
        widgets::MessageBox::information(this, QStringLiteral("提示"),
                                         QStringLiteral("数据为空，不能导入！"));
        return;
    }
    TImportJjgzFrm dialog(this);
    if (widgets::execModal(dialog) != QDialog::Accepted)
        return;
    importPieceWork(dialog.fromDate(), dialog.toDate());
}

// Takes the dates directly, so it also works without the dialog. Staff without piece work in the
// range keep their value, and the reload then shows the stored result.
SheetChange TfrmGz_Month::importPieceWork(QDate from, QDate to)
{
    if (m_pieceWorkColumn.isEmpty())
        return {};
    PayrollSheet sheet(tableId());
    const SheetChange change = sheet.importPieceWork(m_pieceWorkColumn, from, to);
    sheet.save();
    reloadLines();
    return change;
}

// The top node, or one without a key, stands for all departments the operator may see. Any other
// node is narrowed to the ids GetDeptTree returns for its key. The condition is kept in
// m_deptCondition, so later reloads, such as the one after a bulk change, show the same
// departments.
void TfrmGz_Month::filterDepartment(QTreeWidgetItem *node)
{
    if (!node)
        return;
    auto *tree = static_cast<widgets::DataSetTree *>(m_tree);
    const QVariant key = widgets::DataSetTree::keyOf(node);
    if (tree->isSingleTopNode(node) || key.isNull()) {
        m_deptCondition = QStringLiteral(" and C.ID In(") + shell::deptScope().deptIds + QStringLiteral(" )");
    } else {
        const QStringList ids = shell::GetDeptTree(key.toString(), QStringLiteral("id"),
                                                   QStringLiteral(" select ID, ParentCode,MC  from bm"));
        QStringList numbers;
        for (const QString &id : ids)
            numbers << QString::number(id.toLongLong()); // keys are numbers; nothing else reaches the text
        // With the ids 3 and 7 the condition reads " and C.ID In(3,7 )". The leading "and" is
        // needed because linesStatement appends it to its own conditions.
        m_deptCondition = QStringLiteral(" and C.ID In(") + numbers.join(u',') + QStringLiteral(" )");
    }
    reloadLines();
}

} // namespace hr
