/*
 * Runs the header and line behaviour shared by the stock documents, steered by the settings kept
 * in m_stock. The constructor lays out the header from them, and a new record gets its date,
 * variant and bill number. Later field changes fill in the display names, and choosing an item
 * fills the line's price. Warehouse IDs sit in CKID for a document with one warehouse, or in DCCID
 * and DRCID for a transfer, so code touching them tolerates a missing field.
 */
#include "client/documents/tfrmstockdj.h"

#include "client/data/clientdataset.h"
#include "client/data/remoteconnection.h"
#include "client/lookups/lookups.h"
#include "client/shell/billno.h"
#include "client/shell/datamodules.h"
#include "client/shell/loginstate.h"
#include "client/shell/shellmessages.h"
#include "client/shell/sqlroutines.h"
#include "client/shell/sqltext.h"
#include "client/widgets/dbcontrols.h"

namespace documents {

using clientdata::ClientDataSet;
using clientdata::Field;

TfrmStockDj::TfrmStockDj(const catalogue::WindowKind &kind, StockSettings settings, QWidget *parent)
    : TfrmComDj(kind, parent)
    , m_stock(std::move(settings))
{
    addEdit(0, 0, QStringLiteral("单号:"), QStringLiteral("DJBH"))->setReadOnly(true);
    addEdit(0, 1, QStringLiteral("日期:"), QStringLiteral("RQ"));
    // The number and date take the first two cells, so the optional fields start at row 0, column
    // 2. The next step wraps to row 1, column 0. With two warehouses and a person but no batch
    // number, they land in (0,2), (1,0) and (1,1), and the remark in (1,2).
    int column = 2, row = 0;
    const auto next = [&] {
        if (++column > 2) {
            column = 0;
            ++row;
        }
    };
    if (m_stock.batchNumber) {
        addEdit(row, column, QStringLiteral("批号:"), QStringLiteral("PH"));
        next();
    }
    // The receiving label decides the field: without it the warehouse is CKID, with it the same
    // control becomes the sending side, DCCID.
    if (!m_stock.warehouseLabel.isEmpty()) {
        addLookup(row, column, m_stock.warehouseLabel,
                  m_stock.receivingLabel.isEmpty() ? QStringLiteral("CKID") : QStringLiteral("DCCID"),
                  QStringLiteral("Ck"), QStringLiteral("ID"), QStringLiteral("MC"));
        next();
    }
    if (!m_stock.receivingLabel.isEmpty()) {
        addLookup(row, column, m_stock.receivingLabel, QStringLiteral("DRCID"), QStringLiteral("Ck"),
                  QStringLiteral("ID"), QStringLiteral("MC"));
        next();
    }
    if (!m_stock.personLabel.isEmpty()) {
        addEdit(row, column, m_stock.personLabel, QStringLiteral("JSR"), [this] { pickPerson(); });
        next();
    }
    addEdit(row, column, QStringLiteral("备注:"), QStringLiteral("BZ"));
}

// Reopens the warehouse list first and then reloads the combos, which would otherwise still offer
// the rows read earlier. A warehouse field this document has no control for is skipped.
void TfrmStockDj::FormShow()
{
    ClientDataSet *warehouses = shell::Data().dataSet(u"Ck");
    warehouses->close();
    warehouses->open();
    for (const char16_t *f : {u"CKID", u"DCCID", u"DRCID"})
        if (auto *combo = dynamic_cast<widgets::DbLookupCombo *>(control(f)))
            combo->reloadList();
    TfrmComDj::FormShow();
}

// Gives an empty string when the window has no variant. Only the DbType setting changes the case,
// so a code \"scll\" is stored as \"SCLL\" there and unchanged elsewhere.
QString TfrmStockDj::storedVariant() const
{
    const QString code = variant() ? variant()->code : QString();
    return m_stock.variantField == StockSettings::Variant::DbType ? code.toUpper() : code;
}

void TfrmStockDj::ZbOnNewRecord(ClientDataSet &ds)
{
    TfrmComDj::ZbOnNewRecord(ds);
    // Read once and used for both the date field and the bill number, so the two cannot fall on
    // different days around midnight.
    const QString date = shell::Data().cn().serverDate();
    ds.field(u"RQ")->setAsString(date);
    for (const char16_t *f : {u"CKID", u"DCCID", u"DRCID"})
        if (Field *w = ds.findField(f))
            w->setValue(0);
    // The variant goes where the kind keeps it; the operator otherwise.
    const QString operatorName = shell::loginState().operatorName;
    ds.field(u"CZY")->setAsString(m_stock.variantField == StockSettings::Variant::Czy ? storedVariant()
                                                                                      : operatorName);
    if (m_stock.variantField == StockSettings::Variant::BillType)
        ds.field(u"BillType")->setAsString(storedVariant());
    else if (m_stock.variantField == StockSettings::Variant::DbType)
        ds.field(u"DBType")->setAsString(storedVariant());
    // A variant's own prefix wins over the one of the window kind.
    const QString prefix = variant() ? variant()->prefix : m_kind.billPrefix;
    ds.field(u"DJBH")->setAsString(shell::NewBillNo(prefix, date, m_kind.counterKey));
}

// Turns IDs into the names shown beside them, one query per change. The display fields are
// optional and are left alone when the data set lacks them.
void TfrmStockDj::sZbDataChange(Field *field)
{
    const QString name = field->fieldName();
    const auto nameOf = [](const QString &table, const QString &id) {
        return shell::GetSQLValue(
                   QStringLiteral("select MC from %1 where ID = %2").arg(table, shell::sqlKey(id)))
            .toString();
    };
    if (name == u"CKID") {
        if (Field *n = zbField(u"aCKMC"))
            n->setAsString(nameOf(QStringLiteral("CK"), field->asString()));
    } else if (name == u"DCCID") {
        if (Field *n = zbField(u"aDCCMC"))
            n->setAsString(nameOf(QStringLiteral("CK"), field->asString()));
    } else if (name == u"DRCID") {
        if (Field *n = zbField(u"aDRCMC"))
            n->setAsString(nameOf(QStringLiteral("CK"), field->asString()));
    } else if (name == u"JSR") {
        // A staff code typed becomes the name.
        const QString text = field->asString().trimmed();
        if (!text.isEmpty()) {
            const QString xm =
                shell::GetSQLValue(QStringLiteral("select XM from YG where BH = ") + shell::sqlText(text))
                    .toString();
            // A text that matches no staff code stays as typed, so a name can be entered directly.
            // Writing only a differing name also keeps the handler from setting the same value
            // again.
            if (!xm.isEmpty() && xm != text)
                field->setAsString(xm);
        }
    }
}

void TfrmStockDj::TotalField(char kind, Field *field)
{
    if (m_stock.runningTotal)
        runningTotal(kind, field, {QStringLiteral("SL"), QStringLiteral("DJ")});
}

// Runs after the base has filled the line, so a unit it may have set is blanked when the settings
// ask for none. The price is taken from the item under the key the settings name, JJ by default.
void TfrmStockDj::fillLineFromItem(const QVariantMap &item)
{
    TfrmComDj::fillLineFromItem(item);
    if (!m_stock.unit)
        if (Field *unit = mxField(u"aDW"))
            unit->setValue(QVariant());
    if (Field *price = mxField(u"DJ"))
        price->setValue(item.value(m_stock.price));
}

void TfrmStockDj::pickPerson() { pickStaffInto(u"JSR"); }

} // namespace documents
