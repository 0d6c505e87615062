/*
 * Configures the trade form for returns to suppliers through settings(), which is passed to the
 * base constructor, and overrides the filling of a line so that an existing price survives.
 */
#include "client/documents/tfrmpurout.h"

#include "client/data/clientdataset.h"

namespace documents {

TradeSettings TfrmPurOut::settings()
{
    return {.partner = PartnerSettings::supplierPartner(),
            .typeField = "THLX",
            .typeText = "aTHLX",
            .typeLabel = "退款类型:",
            .warehouseLabel = "退 货 仓:",
            .methodLabel = "收款方式:",
            .accountLabel = "收款帐户:",
            .types = {QStringLiteral("供应商退现款"), QStringLiteral("退款转入预付款")},
            .invoice = false,
            .methodFromList = true,
            .pullPicker = "TfrmSelectCgsh",
            .pullText = "引用收货单(&Z)"};
}

TfrmPurOut::TfrmPurOut(const catalogue::WindowKind &kind, QWidget *parent)
    : TfrmTradeDj(kind, settings(), parent)
{ }

void TfrmPurOut::fillLineFromItem(const QVariantMap &item)
{
    // A price the line already has stays (the goods go back at what they cost).
    const clientdata::Field *price = mxField(u"DJ");
    // Read before the base fills the line, which could change the price. A line at 12.5 stays at
    // 12.5 when JJ is 13; one at 0 counts as unpriced and takes 13.
    const double kept = price ? price->asFloat() : 0;
    TfrmTradeDj::fillLineFromItem(item);
    if (clientdata::Field *dj = mxField(u"DJ"))
        dj->setValue(kept != 0 ? kept : item.value(QStringLiteral("JJ")).toDouble());
}

} // namespace documents
