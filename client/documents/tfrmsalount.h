#pragma once

#include "client/documents/tfrmtradedj.h"

namespace documents {

// The sales issue ("销售出库单"): goods sold to a customer out of a warehouse, for cash or on
// account; a line's price is the item's sales price and its cost price the item's average cost.
// A cash issue has no collection term, an issue on account no payment method or account.
class TfrmSalOunt : public TfrmTradeDj
{
    Q_OBJECT
public:
    explicit TfrmSalOunt(const catalogue::WindowKind &kind, QWidget *parent = nullptr);
    static TradeSettings settings();

protected:
    TfrmSalOunt(const catalogue::WindowKind &kind, TradeSettings settings, QWidget *parent);
    void fillLineFromItem(const QVariantMap &item) override;
    void typeRule() override;
};

} // namespace documents
