/*
 * Runs the item dialog: it describes the fields, fills dependent ones while the user types, checks
 * the row before a save and writes the item's further data after it. Scrolling to a row or
 * starting a new one loads two side tables, the prices per kind and the stock per warehouse, with
 * the item's ID as key. Edits to the row pass through sDataChange, and edits to the price table
 * only raise m_pricesChanged. After the item itself is saved, MyAfterApplyUpdates writes those
 * prices, compares the stock totals and, if needed, saves the row a second time.
 */
#include "client/basedata/tfrmitemedit.h"

#include "client/basedata/basedatawindows.h"
#include "client/basedata/tsearchmodalfrm.h"
#include "client/data/clientdataset.h"
#include "client/shell/datamodules.h"
#include "client/shell/helpcode.h"
#include "client/shell/shellmessages.h"
#include "client/shell/shellroutines.h"
#include "client/shell/sqlroutines.h"
#include "client/shell/sqltext.h"
#include "client/widgets/datagrid.h"
#include "client/widgets/dbcontrols.h"
#include "client/widgets/messagebox.h"
#include "common/error.h"

#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>

#include <cmath>

namespace basedata {

using clientdata::ClientDataSet;
using clientdata::DataSetState;
using clientdata::Field;

namespace {

EditSettings itemSettings()
{
    using K = EditField::Kind;
    EditSettings s;
    s.objectName = QStringLiteral("frmItemEdit");
    s.caption = QStringLiteral("货品资料");
    s.pages = {QStringLiteral("基本信息"), QStringLiteral("其他信息")};
    s.columns = 2;
    s.fields = {
        {.label = "货品编号", .fieldName = "BH"},
        {.label = "货品名称", .fieldName = "PM"},
        {.label = "助记码", .fieldName = "S1"},
        {.label = "条行码", .fieldName = "BARCODE"},
        {.label = "货品类别", .fieldName = "aHPLBMC", .kind = K::ButtonEdit},
        {.label = "计量单位", .fieldName = "DW", .kind = K::PickList, .pickList = "计量单位"},
        {.label = "货品规格", .fieldName = "GG", .wide = true},
        {.label = "采购价格", .fieldName = "JJ"},
        {.label = "销售价格", .fieldName = "JJJ"},
        {.label = "领用价格", .fieldName = "JQJ"},
        {.label = "最低库存", .fieldName = "SX"},
        {.label = "最高库存", .fieldName = "XX"},
        {.label = "正在使用", .fieldName = "ZT", .kind = K::CheckBox, .newRowValue = true},
        {.label = "物料", .fieldName = "IsMaterial", .kind = K::CheckBox, .newRowValue = true},
        {.label = "成品", .fieldName = "IsProduct", .kind = K::CheckBox, .newRowValue = true},
        {.label = "预售价格一", .fieldName = "F1", .page = 1},
        {.label = "预售价格二", .fieldName = "F2", .page = 1},
        {.label = "预售价格三", .fieldName = "F3", .page = 1},
        {.label = "核算方法",
         .fieldName = "HPHSFFID",
         .kind = K::Lookup,
         .page = 1,
         .lookup = {"Hphsff", "ID", "MC"},
         .newRowValue = 1},
        {.label = "期初金额", .fieldName = "QCJE", .page = 1},
    };
    // The category is required by its shown name, aHPLBMC, and not by its key HPLBID, so code that
    // sets a category has to fill both, as chooseCategory does.
    s.mustInputFields = QStringLiteral("BH;PM;aHPLBMC;DW");
    return s;
}

std::function<std::optional<TfrmItemEdit::PickedCategory>(QWidget *)> &categoryPicker()
{
    // One picker for all item dialogs. While it is empty, chooseCategory opens its own search
    // window.
    static std::function<std::optional<TfrmItemEdit::PickedCategory>(QWidget *)> picker;
    return picker;
}

bool isEditing(const ClientDataSet &ds)
{
    return ds.state() == DataSetState::Edit || ds.state() == DataSetState::Insert;
}

// Prices are typed as plain numbers.
class PriceDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *edit = new QLineEdit(parent);
        // Allows 0 to 1e12 with up to 4 decimals and no exponent. The C locale makes the point the
        // decimal sign on every system, which is what savePrices expects when it turns the text
        // back into a number.
        auto *v = new QDoubleValidator(0, 1e12, 4, edit);
        v->setNotation(QDoubleValidator::StandardNotation);
        v->setLocale(QLocale::c());
        edit->setValidator(v);
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return edit;
    }
};

} // namespace

void TfrmItemEdit::setCategoryPicker(std::function<std::optional<PickedCategory>(QWidget *)> picker)
{
    categoryPicker() = std::move(picker);
}

TfrmItemEdit::TfrmItemEdit(ClientDataSet *ds, QWidget *parent)
    : TfrmComEdit(ds, itemSettings(), parent)
{
    // The category: the picker on the button, the category window on the small one beside it.
    setButtonAction(QStringLiteral("aHPLBMC"), [this] { chooseCategory(); });
    // The small button joins the layout of the category field's own cell, so it needs that cell as
    // parent; without one no button is made.
    if (QWidget *cell = control(u"aHPLBMC")->widget()->parentWidget()) {
        auto *add = new QToolButton(cell);
        add->setObjectName(QStringLiteral("btnAddItemType"));
        add->setText(QStringLiteral("+"));
        add->setToolTip(QStringLiteral("新增货品类别"));
        add->setFocusPolicy(Qt::NoFocus);
        cell->layout()->addWidget(add);
        connect(add, &QToolButton::clicked, this, [this] { addCategory(); });
    }
    // The casts here are unchecked: PM and JJ must stay plain edit fields in itemSettings, because
    // another kind of control would make the pointer wrong.
    connect(static_cast<widgets::DbEdit *>(control(u"PM")), &QLineEdit::editingFinished, this,
            [this] { nameLeft(); });
    connect(static_cast<widgets::DbEdit *>(control(u"JJ")), &QLineEdit::editingFinished, this,
            [this] { purchasePriceLeft(); });

    m_prices = new QTableWidget(0, 2, this);
    m_prices->setObjectName(QStringLiteral("PriceTable"));
    m_prices->setHorizontalHeaderLabels({QStringLiteral("售价种类"), QStringLiteral("售价")});
    m_prices->horizontalHeader()->setStretchLastSection(true);
    m_prices->verticalHeader()->hide();
    m_prices->setItemDelegateForColumn(1, new PriceDelegate(m_prices));
    m_prices->setFixedHeight(120);
    addPageWidget(1, QStringLiteral("售价"), m_prices, true);
    // The signal also fires when loadPrices fills the table. Without the m_loadingPrices test,
    // merely showing an item would mark its prices as changed and make the next save write them.
    connect(m_prices, &QTableWidget::itemChanged, this, [this] {
        if (!m_loadingPrices)
            m_pricesChanged = true;
    });

    m_stock = new ClientDataSet(QStringLiteral("ItemStock"), this);
    m_stock->setConnection(&shell::Data().cn());
    m_stock->setProviderName(QStringLiteral("pTmp"));
    m_stock->setPacketRecords(-1);
    m_stock->fieldSetup(QStringLiteral("MC"))->setDisplayLabel(QStringLiteral("仓库"));
    Field *qty = m_stock->fieldSetup(QStringLiteral("JCS"), schema::FieldType::Float);
    qty->setDisplayLabel(QStringLiteral("库存数量"));
    qty->setDisplayFormat(QStringLiteral("#,0.###"));
    m_stockGrid = new widgets::DataGrid(this);
    m_stockGrid->setObjectName(QStringLiteral("StockGrid"));
    m_stockGrid->setReadOnly(true);
    m_stockGrid->setRowSelect(true);
    m_stockGrid->setFitToWidth(true);
    m_stockGrid->bind(m_stock,
                      {{.fieldName = "MC", .title = "仓库", .width = 160},
                       {.fieldName = "JCS", .title = "库存数量", .width = 90}});
    m_stockGrid->setFixedHeight(120);
    addPageWidget(1, QStringLiteral("库存"), m_stockGrid, true);

    // The category and costing-method lists the dialog shows.
    for (const char *name : {"Hphsff"})
        if (ClientDataSet *list = shell::Data().dataSet(QString::fromLatin1(name)); !list->isActive())
            list->open();
}

TfrmItemEdit::~TfrmItemEdit() = default;

QString TfrmItemEdit::itemId() const
{
    // Empty when the dataset has no ID column or no row. The loaders then put -1 into their
    // statements, which keeps the SQL well formed.
    const Field *id = dataSet()->findField(u"ID");
    return id && !dataSet()->isEmpty() ? id->asString() : QString();
}

// ---- the row ----

void TfrmItemEdit::showStep(const QString &mode)
{
    TfrmComEdit::showStep(mode);
    if (!isAddMode()) { // a new row has shown its own already
        loadPrices();
        loadStock();
    }
}

void TfrmItemEdit::dsOnNewRecord(ClientDataSet &ds)
{
    TfrmComEdit::dsOnNewRecord(ds); // costing method 1, in use, material and product
    m_openingChanged = false;
    loadPrices();
    loadStock();
}

void TfrmItemEdit::dsAfterScroll(ClientDataSet &)
{
    // The flag belongs to the row that was left; kept, it would make the next save recompute the
    // average price of another item.
    m_openingChanged = false;
    loadPrices();
    loadStock();
}

void TfrmItemEdit::sDataChange(ClientDataSet &ds, Field *field)
{
    TfrmComEdit::sDataChange(ds, field);
    // Only a change of one named field during an edit or insert has follow-up work; calls without
    // a field and changes in browse state end here.
    if (!field || !isEditing(ds))
        return;
    const QString name = field->fieldName();
    if (name.compare(u"HPHSFFID", Qt::CaseInsensitive) == 0) {
        // The item kind follows the costing method.
        ClientDataSet *methods = shell::Data().dataSet(u"Hphsff");
        if (!methods->isActive())
            methods->open();
        const Field *id = methods->findField(u"ID");
        const Field *kind = methods->findField(u"LB");
        // Copies LB of the costing method whose ID equals the new value into HPSXID. The list is
        // read by position, and when no ID matches, HPSXID keeps its old value.
        if (id && kind)
            for (int pos = 0; pos < methods->recordCount(); ++pos)
                if (widgets::sameKey(methods->valueAt(pos, id->index()), field->value()))
                    ds.field(u"HPSXID")->setValue(methods->valueAt(pos, kind->index()));
    } else if (name.compare(u"HPLBID", Qt::CaseInsensitive) == 0) {
        // A new category key brings its name from HPLB. An empty key skips the query, so the name
        // shown before stays.
        if (!field->asString().isEmpty())
            shell::SQLToFields(QStringLiteral("select MC from HPLB where ID = ")
                                   + shell::sqlKey(field->asString()),
                               ds, QStringLiteral("aHPLBMC"), false);
    } else if (name.compare(u"QCJE", Qt::CaseInsensitive) == 0) {
        // Only noted here; MyAfterApplyUpdates derives the average price from it once the row is
        // saved.
        m_openingChanged = true;
    }
}

void TfrmItemEdit::nameLeft()
{
    ClientDataSet *ds = dataSet();
    if (!ds->isActive() || ds->isEmpty())
        return;
    const QString name = ds->field(u"PM")->asString();
    // The help code is proposed only while S1 is empty, so a code typed by hand, or one made from
    // an earlier name, is not overwritten when the name changes.
    if (name.isEmpty() || !ds->field(u"S1")->asString().isEmpty())
        return;
    shell::guarded(this, [&] {
        if (!isEditing(*ds))
            ds->edit();
        ds->field(u"S1")->setAsString(shell::helpCode(name));
    });
}

void TfrmItemEdit::purchasePriceLeft()
{
    ClientDataSet *ds = dataSet();
    // Leaving the price field of a row that is not being edited changes nothing; unlike nameLeft,
    // this never starts an edit by itself.
    if (static_cast<widgets::DbEdit *>(control(u"JJ"))->text().isEmpty() || !isEditing(*ds))
        return;
    shell::guarded(this, [&] {
        const QVariant price = ds->field(u"JJ")->value();
        // Fills only prices that are still 0. With JJ 12.5, JJJ 0 and JQJ 11, JJJ becomes 12.5 and
        // JQJ stays 11.
        for (const char *name : {"JJJ", "JQJ"}) {
            Field *f = ds->field(QString::fromLatin1(name));
            if (f->asFloat() == 0)
                f->setValue(price);
        }
    });
}

// ---- category ----

void TfrmItemEdit::chooseCategory()
{
    // Stays unset when the search window is cancelled. That, a failed picker and a null key all
    // leave the row untouched and start no edit.
    std::optional<PickedCategory> picked;
    const bool ran = shell::guarded(this, [&] {
        if (categoryPicker()) {
            picked = categoryPicker()(this);
            return;
        }
        TSearchModalFrm picker(QStringLiteral("itemtype"), this, QStringLiteral("选择货品类别"));
        if (picker.execute() == QDialog::Accepted)
            picked = PickedCategory{picker.selectedKey(), picker.selectedText()};
    });
    if (!ran || !picked || picked->key.isNull())
        return;
    shell::guarded(this, [&] {
        ClientDataSet *ds = dataSet();
        if (!isEditing(*ds))
            ds->edit();
        // Key before name: setting HPLBID can make sDataChange look the name up and write aHPLBMC,
        // and the picker's name, written last, is the one that stands.
        ds->field(u"HPLBID")->setValue(picked->key);
        ds->field(u"aHPLBMC")->setAsString(picked->name);
    });
}

void TfrmItemEdit::addCategory()
{
    shell::ShowModalForm(
        [](QWidget *parent) {
            return shell::WindowRegistry::instance().createWindow(u"TItemTypeFrm", parent);
        },
        this);
}

// ---- saving ----

bool TfrmItemEdit::canSave()
{
    ClientDataSet *ds = dataSet();
    // Equal limits pass, such as 5 and 5. A minimum of 10 with a maximum of 0 is refused, so 0
    // does not mean "no upper limit".
    if (ds->field(u"SX")->asFloat() > ds->field(u"XX")->asFloat()) {
        shell::showMessage(this, QStringLiteral("最低库存应该小于最高库存，请重新输入！"));
        control(u"SX")->widget()->setFocus();
        return false;
    }
    clientdata::ChangeKind kind{};
    // A new row that was posted but not yet applied is no longer in Insert state, but its update
    // status still says so; both cases count as new. For an item already saved the query below
    // would find the item itself.
    const bool isNew = ds->state() == DataSetState::Insert
        || (ds->updateStatus(&kind) && kind == clientdata::ChangeKind::Insert);
    if (isNew
        && shell::HasRecords(QStringLiteral("select BH from HP where  BH= ")
                             + shell::sqlText(ds->field(u"BH")->asString()))) {
        shell::showMessage(this, QStringLiteral("货品编号不能重复，请重新输入货品编号！"));
        control(u"BH")->widget()->setFocus();
        return false;
    }
    return true;
}

void TfrmItemEdit::MyAfterApplyUpdates()
{
    // The rows in HPSJ carry the item's ID, so they can be written only now that the item has been
    // saved; without an ID nothing further is done.
    const QString id = savedId();
    if (id.isEmpty())
        return;
    if (m_pricesChanged)
        savePrices(id);
    // The stock the server holds for the item, and the average price from the opening amount.
    ClientDataSet *read = shell::GetPoolDataSet();
    // A sum over no rows still returns one row, holding nulls. An item without stock rows
    // therefore gives a null q, which counts as equal to a null aZKCL below.
    read->setCommandText(QStringLiteral("select sum(QCS), sum(JCS) from HPKC where HPID=")
                         + shell::sqlKey(id));
    read->open();
    const double q0 = read->isEmpty() ? 0 : read->fieldAt(0)->asFloat();
    const QVariant q = read->isEmpty() ? QVariant() : read->fieldAt(1)->value();
    // Both sums are already copied into q0 and q, so the pool dataset can be closed before the
    // item is written again.
    read->close();
    ClientDataSet *ds = dataSet();
    Field *total = ds->findField(u"aZKCL");
    const bool sameStock = !total || widgets::sameKey(total->value(), q) || (total->isNull() && q.isNull());
    // The second save is skipped when the stock total is unchanged and the opening amount was not
    // edited. A row without the aZKCL column counts as unchanged.
    if (!(sameStock && !m_openingChanged)) {
        ds->edit();
        // ITMP changes on each such write, so the row holds a change even if q0 is 0 and no price
        // is set.
        ds->field(u"ITMP")->setValue(ds->field(u"ITMP")->asInteger() + 1);
        if (q0 != 0) {
            const double price =
                QString::number(ds->field(u"QCJE")->asFloat() / q0, 'f', 2).toDouble(); // "0.00"
            ds->field(u"JQJ")->setValue(price);
            ds->field(u"QCJQJ")->setValue(price);
        }
        if (total)
            total->setValue(q);
        ds->post();
        if (ds->changeCount() > 0)
            ds->applyUpdates(0);
    }
    m_openingChanged = false;
    loadStock();
}

// ---- prices per price kind ----

void TfrmItemEdit::loadPrices()
{
    // Raised before the first change to the table and lowered after the guarded block, so that
    // filling it does not count as an edit by the user.
    m_loadingPrices = true;
    m_pricesChanged = false;
    m_prices->setRowCount(0);
    const QString id = itemId();
    shell::guarded(this, [&] {
        ClientDataSet *read = shell::GetPoolDataSet();
        // The left join returns every price kind, also those the item has no price for; these show
        // an empty cell. The item condition sits in the join, since in a where clause it would
        // drop just those rows.
        read->setCommandText(
            QStringLiteral("select S.ID, S.MC, P.SJ from SJZL S left join HPSJ P on (P.SJZLID = S.ID and "
                           "P.HPID = %1) order by S.XH, S.ID")
                .arg(id.isEmpty() ? QStringLiteral("-1") : shell::sqlKey(id)));
        read->open();
        read->fetchAll();
        m_prices->setRowCount(read->recordCount());
        for (int pos = 0; pos < read->recordCount(); ++pos) {
            auto *kind = new QTableWidgetItem(read->valueAt(pos, 1).toString());
            // The kind's ID travels in the name cell; savePrices matches the rows of HPSJ by it
            // and not by name or position.
            kind->setData(Qt::UserRole, read->valueAt(pos, 0));
            kind->setFlags(kind->flags() & ~Qt::ItemIsEditable);
            m_prices->setItem(pos, 0, kind);
            const QVariant price = read->valueAt(pos, 2);
            auto *value =
                new QTableWidgetItem(price.isNull() ? QString() : QString::number(price.toDouble(), 'g', 12));
            value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_prices->setItem(pos, 1, value);
        }
        read->close();
    });
    m_loadingPrices = false;
}

void TfrmItemEdit::savePrices(const QString &itemId)
{
    auto prices = std::make_unique<ClientDataSet>(QStringLiteral("ItemPrices"));
    prices->setConnection(&shell::Data().cn());
    prices->setProviderName(QStringLiteral("pHpsj"));
    prices->setPacketRecords(-1);
    prices->setCommandText(QStringLiteral("select * from HPSJ where HPID = ") + shell::sqlKey(itemId));
    prices->open();
    for (int row = 0; row < m_prices->rowCount(); ++row) {
        const QVariant kind = m_prices->item(row, 0)->data(Qt::UserRole);
        const QString text = m_prices->item(row, 1) ? m_prices->item(row, 1)->text().trimmed() : QString();
        // The search leaves the cursor on the matching row, and the delete or edit below acts on
        // that current row. Nothing may move the cursor in between.
        const bool found = [&] {
            for (prices->first(); !prices->eof(); prices->next())
                if (widgets::sameKey(prices->field(u"SJZLID")->value(), kind))
                    return true;
            return false;
        }();
        // An empty cell means "no price": an existing row is deleted, and a kind that never had
        // one is passed over. A typed 0 is different and is stored as a price.
        if (text.isEmpty()) {
            if (found)
                prices->deleteRecord();
            continue;
        }
        const double price = QLocale::c().toDouble(text);
        if (found) {
            // Unchanged prices are not written. The null test comes first so that a typed 0 still
            // replaces a null.
            if (prices->field(u"SJ")->isNull() || prices->field(u"SJ")->asFloat() != price) {
                prices->edit();
                prices->field(u"SJ")->setValue(price);
                prices->post();
            }
        } else {
            prices->append();
            prices->field(u"SJZLID")->setValue(kind);
            prices->field(u"HPID")->setValue(itemId.toLongLong());
            prices->field(u"SJ")->setValue(price);
            prices->post();
        }
    }
    // Additions, changes and deletions of all kinds go to the server together, and only when there
    // are some.
    if (prices->changeCount() > 0)
        prices->applyUpdates(0);
    m_pricesChanged = false;
}

// ---- stock per warehouse ----

void TfrmItemEdit::loadStock()
{
    const QString id = itemId();
    shell::guarded(this, [&] {
        m_stock->close();
        // Only warehouses with a row in HPKC for this item appear, because the two tables are
        // joined without an outer join.
        m_stock->setCommandText(
            QStringLiteral(
                "select C.MC, K.JCS from CK C, HPKC K where K.CKID = C.ID and K.HPID = %1 order by C.XH")
                .arg(id.isEmpty() ? QStringLiteral("-1") : shell::sqlKey(id)));
        m_stock->open();
    });
}

} // namespace basedata
