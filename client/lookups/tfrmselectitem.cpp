/*
 * Narrows the item list by category and by two flags, shows the current item's stock per
 * warehouse, and writes items into the target document. Every filter change ends in search(), for
 * which GetFilter() builds the condition; opening the list or moving in it then leads to
 * refreshStock(). showStep() has to run first, because it fetches the server date that the stock
 * query needs. While addAllToDocument() walks the list, m_bulk holds back the stock query for each
 * row.
 */
#include "client/lookups/tfrmselectitem.h"

#include "client/shell/datamodules.h"
#include "client/shell/deptscope.h"
#include "client/shell/loginstate.h"
#include "client/shell/shellmessages.h"
#include "client/shell/sqltext.h"
#include "client/shell/tglobal.h"
#include "client/widgets/datagrid.h"
#include "client/widgets/datasettree.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace lookups {

using clientdata::ClientDataSet;
using clientdata::DataSetState;

namespace {

// Whether the operator's group may open the item list (and so add and change items here).
bool mayEditItems()
{
    // While a TGlobal exists its function right alone decides; the administrator flag counts only
    // when there is none.
    if (const shell::TGlobal *g = shell::TGlobal::current())
        return g->systemFunctionRight().hasRight(u"mnuHp");
    return shell::loginState().isAdministrator();
}

} // namespace

// The catalogue must hold a kind under this class name, since the result is dereferenced directly.
// The caller gets its own copy.
HelpSettings TfrmSelectItem::itemSettings() { return *catalogue::kindByClass(u"TfrmSelectItem"); }

TfrmSelectItem::TfrmSelectItem(QWidget *parent)
    : TfrmComHelp(itemSettings(), parent)
{
    m_material = new QCheckBox(QStringLiteral("物料"), this);
    m_product = new QCheckBox(QStringLiteral("成品"), this);
    m_showAll = new QCheckBox(QStringLiteral("显示全部货品"), this);
    // Taken once, before the boxes widen the grid, so they stand side by side to the right of the
    // existing filters.
    const int columns = filterLayout()->columnCount();
    filterLayout()->addWidget(m_material, 0, columns);
    filterLayout()->addWidget(m_product, 0, columns + 1);
    filterLayout()->addWidget(m_showAll, 0, columns + 2);
    // The boxes are wired to clicked, which setChecked() does not emit, so showAllItems() can
    // clear them without starting a search for each.
    connect(m_material, &QCheckBox::clicked, this, [this] { search(); });
    connect(m_product, &QCheckBox::clicked, this, [this] { search(); });
    // Only ticking acts; unticking leaves the filters as they are.
    connect(m_showAll, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            showAllItems();
    });

    m_treeDs = new ClientDataSet(QStringLiteral("ItemType"), this);
    m_treeDs->setConnection(&shell::Data().cn());
    m_treeDs->setProviderName(QStringLiteral("pItemType"));
    m_treeDs->setPacketRecords(-1);
    m_tree = new widgets::DataSetTree(this);
    m_tree->setObjectName(QStringLiteral("TreeView"));
    m_tree->setMaximumWidth(200);
    m_tree->setMinimumWidth(150);
    sideLayout()->addWidget(m_tree);
    // The root node becomes a null category, which GetFilter() reads as no restriction.
    connect(m_tree, &widgets::DataSetTree::nodeClicked, this,
            [this](bool all, const QVariant &key) { setCategory(all ? QVariant() : key); });

    m_stock = new ClientDataSet(QStringLiteral("ItemStock"), this);
    m_stock->setConnection(&shell::Data().cn());
    m_stock->setProviderName(QStringLiteral("pTmp"));
    m_stock->setPacketRecords(-1);
    m_stock->fieldSetup(QStringLiteral("mc"))->setDisplayLabel(QStringLiteral("仓库名称"));
    clientdata::Field *qty = m_stock->fieldSetup(QStringLiteral("qty"), schema::FieldType::Float);
    qty->setDisplayLabel(QStringLiteral("数量"));
    qty->setDisplayFormat(QStringLiteral("#,0.###"));
    auto *stockLabel = new QLabel(QStringLiteral("库存列表："), this);
    m_stockGrid = new widgets::DataGrid(this);
    m_stockGrid->setObjectName(QStringLiteral("DBGridStock"));
    m_stockGrid->setReadOnly(true);
    m_stockGrid->setRowSelect(true);
    m_stockGrid->setFitToWidth(true);
    m_stockGrid->bind(
        m_stock,
        {{.fieldName = "mc",
          .title = "仓库名称",
          .width = 160,
          .footer = widgets::FooterKind::Text,
          .footerText = "合计"},
         {.fieldName = "qty", .title = "数量", .width = 80, .footer = widgets::FooterKind::Sum}});
    m_stockGrid->setFooterVisible(true);
    m_stockGrid->setFixedHeight(130);
    belowLayout()->addWidget(stockLabel);
    belowLayout()->addWidget(m_stockGrid);

    m_addOne = new QPushButton(QStringLiteral("添加到单据"), this);
    m_addAll = new QPushButton(QStringLiteral("全添到单据"), this);
    // A dialog's push buttons are auto-default in Qt, so without this Enter could press one of
    // them and add lines unasked.
    m_addOne->setAutoDefault(false);
    m_addAll->setAutoDefault(false);
    buttonLayout()->insertWidget(1, m_addOne);
    buttonLayout()->insertWidget(2, m_addAll);
    connect(m_addOne, &QPushButton::clicked, this, [this] { addToDocument(); });
    connect(m_addAll, &QPushButton::clicked, this, [this] { addAllToDocument(); });
    // A scroll area's context menu events arrive at its viewport, so the filter is installed there
    // and not on the grid.
    grid()->viewport()->installEventFilter(this);
    resize(900, 560);
}

void TfrmSelectItem::showStep()
{
    // Fetched ahead of the base step, so that a stock query set off by opening the list already
    // has its date.
    m_serverDate = shell::Data().cn().serverDate();
    if (!mayEditItems()) {
        modifyButton()->setEnabled(false);
        addButton()->setEnabled(false);
    }
    // Deleting is switched off here whatever the operator's rights.
    deleteButton()->setEnabled(false);
    // Closed and reopened so that the tree is built from freshly read categories.
    m_treeDs->close();
    m_treeDs->open();
    m_tree->load(m_treeDs,
                 {QStringLiteral("ItemType"), QStringLiteral("ParentCode"), QStringLiteral("TypeName")},
                 QStringLiteral("全部类别"));
    m_tree->expandAll();
    TfrmComHelp::showStep();
    if (QLineEdit *code = filterEdit(0))
        code->clear();
}

// With category 01, an item of type 01 passes and so does one whose type has 01 as its ParentCode,
// but a type one level further down does not. The conditions are joined by "and": with both boxes
// ticked an item must be material and product at once.
QString TfrmSelectItem::GetFilter() const
{
    QString text = TfrmComHelp::GetFilter();
    if (!m_category.isNull()) {
        const QString key = shell::sqlKey(m_category.toString());
        text += QStringLiteral(" and  (L.ItemType= ") + key
            + QStringLiteral(" or L.ItemType In( select ItemType from Pub_ItemType where ParentCode=") + key
            + QStringLiteral("))");
    }
    if (m_material->isChecked())
        text += QStringLiteral(" and H.IsMaterial =true ");
    if (m_product->isChecked())
        text += QStringLiteral(" and H.IsProduct =true ");
    return text;
}

void TfrmSelectItem::setCategory(const QVariant &key)
{
    m_category = key;
    search();
}

// Everything is reset first and the list is searched once at the end.
void TfrmSelectItem::showAllItems()
{
    for (int i = 0; i < filterEditCount(); ++i)
        filterEdit(i)->clear();
    m_material->setChecked(false);
    m_product->setChecked(false);
    m_category = QVariant();
    search();
}

void TfrmSelectItem::dsAfterOpen()
{
    TfrmComHelp::dsAfterOpen();
    refreshStock();
}

void TfrmSelectItem::dsAfterScroll()
{
    if (!m_bulk)
        refreshStock();
}

// The quantity is the sum of flag * sl per warehouse: 10 with flag 1 and 4 with flag -1 give 6.
// warehouseSource has to complete the from clause with a table known as C, because the join
// condition names C.ID.
void TfrmSelectItem::refreshStock()
{
    shell::guarded(this, [this] {
        // Closing comes before the test, so an empty list shows no stock instead of the last
        // item's.
        m_stock->close();
        if (!m_ds->isActive() || m_ds->isEmpty())
            return;
        const QString id = m_ds->field(u"ID")->asString();
        m_stock->setCommandText(QStringLiteral(" select mc,sum(flag*sl) as qty From Inv_ItemList a, ")
                                + shell::deptScope().warehouseSource + QStringLiteral(" where 1=1 ")
                                + QStringLiteral(" and  a.CKID=C.ID  ") + QStringLiteral(" and hpid =")
                                + shell::sqlKey(id) + QStringLiteral(" and RQ <= #") + m_serverDate
                                + QStringLiteral("# ") + QStringLiteral(" group by mc "));
        m_stock->open();
    });
}

void TfrmSelectItem::ok()
{
    TfrmComHelp::ok();
    // Cleared after the base has dealt with the current item, leaving the edit ready for the next
    // code.
    if (QLineEdit *code = filterEdit(0))
        code->clear();
}

// Returns false when OK is disabled, when there is no target or when the guarded copy fails;
// addAllToDocument() stops on that result.
bool TfrmSelectItem::addToDocument()
{
    if (!okButton()->isEnabled() || !target())
        return false;
    return shell::guarded(this, [this] {
        // A line already being inserted is filled instead of leaving it behind and starting
        // another.
        if (target()->state() != DataSetState::Insert)
            target()->append();
        copyToTarget();
        // Posting ends the insert state, so the next call appends a line of its own.
        target()->post();
    });
}

// Stops at the first item that fails and keeps what was added before: if the third of five fails,
// two lines remain and 2 is returned.
int TfrmSelectItem::addAllToDocument()
{
    if (!okButton()->isEnabled() || !target())
        return 0;
    int added = 0;
    const clientdata::Bookmark current = m_ds->bookmark();
    m_bulk = true;
    // Loads the rest of the result, so the loop covers the whole list and not just the rows
    // fetched so far.
    m_ds->fetchAll();
    for (m_ds->first(); !m_ds->eof(); m_ds->next()) {
        if (!addToDocument())
            break;
        ++added;
    }
    // The return to the starting row still happens under m_bulk; the single refreshStock() below
    // then serves that row.
    m_ds->gotoBookmark(current);
    m_bulk = false;
    refreshStock();
    return added;
}

bool TfrmSelectItem::eventFilter(QObject *watched, QEvent *event)
{
    // The menu borrows the buttons' texts and calls the same methods. Returning true ends the
    // handling of the event here.
    if (watched == grid()->viewport() && event->type() == QEvent::ContextMenu) {
        QMenu menu(this);
        menu.addAction(m_addOne->text(), this, [this] { addToDocument(); });
        menu.addAction(m_addAll->text(), this, [this] { addAllToDocument(); });
        menu.exec(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }
    return TfrmComHelp::eventFilter(watched, event);
}

} // namespace lookups
