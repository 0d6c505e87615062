/*
 * Configures the trade form for buying from suppliers: settings() hands the base constructor its
 * captions and field names, and fillLineFromItem sets the price of a line.
 */
#include "client/documents/tfrmpurin.h"

#include "client/data/clientdataset.h"

namespace documents {

TradeSettings TfrmPurIn::settings()
{
    return {.partner = PartnerSettings::supplierPartner(),
            .typeField = "CGLX",
            .typeText = "aCGLX",
            .typeLabel = "采购类型:",
            .warehouseLabel = "进 货 仓:",
            .settled = "YFJE",
            .settledShown = "YFJE1",
            .open = "MFJE",
            .cashBadge = "现款采购",
            .settledBadge = "付款完毕",
            .methodLabel = "付款方式:",
            .accountLabel = "付款来源:"};
}

TfrmPurIn::TfrmPurIn(const catalogue::WindowKind &kind, QWidget *parent)
    : TfrmTradeDj(kind, settings(), parent)
{ }

void TfrmPurIn::fillLineFromItem(const QVariantMap &item)
{
    TfrmTradeDj::fillLineFromItem(item);
    // Written after the base call, so JJ is the price that remains, replacing one already on the
    // line.
    if (clientdata::Field *price = mxField(u"DJ"))
        price->setValue(item.value(QStringLiteral("JJ")));
}

} // namespace documents
