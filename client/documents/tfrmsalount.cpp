/*
 * Specialises the trade form for goods sold: it supplies the sales field names and texts, prices a
 * line from its item, and clears the header fields that do not fit the sale type. The settings go
 * to the trade form once, at construction, and its handlers then call back into the overrides
 * here.
 */
#include "client/documents/tfrmsalount.h"

#include "client/data/clientdataset.h"
#include "client/shell/shellmessages.h"
#include "client/shell/sqlroutines.h"
#include "client/shell/sqltext.h"

namespace documents {

// Static because the constructor calls it before the object exists.
TradeSettings TfrmSalOunt::settings()
{
    return {.partner = PartnerSettings::customerPartner(),
            .typeField = "XSLX",
            .typeText = "aXSLX",
            .typeLabel = "销售类型:",
            .warehouseLabel = "送 货 仓:",
            .settled = "YSJE",
            .settledShown = "YSJE1",
            .open = "MSJE",
            .cashBadge = "现款销售",
            .settledBadge = "收款完毕",
            .methodLabel = "收款方式:",
            .accountLabel = "收款去向:"};
}

TfrmSalOunt::TfrmSalOunt(const catalogue::WindowKind &kind, QWidget *parent)
    : TfrmSalOunt(kind, settings(), parent)
{ }

// Derived documents come in here with settings of their own, so the shared setup runs once for
// both.
TfrmSalOunt::TfrmSalOunt(const catalogue::WindowKind &kind, TradeSettings settings, QWidget *parent)
    : TfrmTradeDj(kind, std::move(settings), parent)
{
    addCustomerShortcut();
}

// The cost comes from the item map, but the price is read from HP by the item's ID and so costs
// one query per item filled in.
void TfrmSalOunt::fillLineFromItem(const QVariantMap &item)
{
    TfrmTradeDj::fillLineFromItem(item);
    if (clientdata::Field *cost = mxField(u"CBDJ"))
        cost->setValue(item.value(QStringLiteral("JQJ")));
    if (clientdata::Field *price = mxField(u"DJ"))
        price->setValue(shell::GetSQLValue(QStringLiteral("select JJJ from HP  where ID = ")
                                           + shell::sqlKey(item.value(QStringLiteral("ID")).toString()))
                            .toDouble());
}

void TfrmSalOunt::typeRule()
{
    TfrmTradeDj::typeRule();
    if (!zbEditing())
        return;
    // Cash: nothing to collect later; on account: no payment method or account.
    if (zbField(u"XSLX")->asInteger() == 1) {
        if (clientdata::Field *term = zbField(u"SKQX"); term && term->asInteger() != 0)
            term->setValue(0);
    } else {
        // The method goes first: once it is 0, the trade form's handler proposes no account for
        // it, and the account cleared next stays 0.
        for (const char16_t *name : {u"SFKFSID", u"ZHID"})
            if (clientdata::Field *f = zbField(name); f && f->asInteger() != 0)
                f->setValue(0);
    }
}

} // namespace documents
