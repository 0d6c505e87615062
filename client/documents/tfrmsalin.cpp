/*
 * Sets up the return variant of the sales document: its settings name THLX as the type field, and
 * its type rule is the trade form's followed by a step of its own for refunds.
 */
#include "client/documents/tfrmsalin.h"

#include "client/data/clientdataset.h"

namespace documents {

TradeSettings TfrmSalIn::settings()
{
    return {.partner = PartnerSettings::customerPartner(),
            .typeField = "THLX",
            .typeText = "aTHLX",
            .typeLabel = "退款类型:",
            .warehouseLabel = "退 入 仓:",
            .methodLabel = "付款方式:",
            .accountLabel = "退款帐户:",
            .types = {QStringLiteral("退现款给客户"), QStringLiteral("退款转入客户预收款")},
            .invoice = false,
            .methodFromList = true,
            .pullPicker = "TfrmSelectXskd",
            .pullText = "引用销售单(&Z)"};
}

TfrmSalIn::TfrmSalIn(const catalogue::WindowKind &kind, QWidget *parent)
    : TfrmSalOunt(kind, settings(), parent)
{ }

// Calls the trade form's rule directly, passing over the sales issue's, which reads XSLX where
// this document keeps its type in THLX.
void TfrmSalIn::typeRule()
{
    TfrmTradeDj::typeRule();
    if (!zbEditing() || zbField(u"THLX")->asInteger() != 2)
        return;
    // a refund into the customer's advance goes through no account
    for (const char16_t *name : {u"SFKFSID", u"ZHID"})
        if (clientdata::Field *f = zbField(name); f && f->asInteger() != 0)
            f->setValue(0);
}

// The inherited reload only refreshes the badge, so the refund rule is applied here as well.
void TfrmSalIn::IniRecord()
{
    TfrmSalOunt::IniRecord();
    typeRule();
}

} // namespace documents
