#pragma once

#include "client/documents/tfrmtradedj.h"

namespace documents {

// The purchase receipt ("采购入库单"): goods received from a supplier into a warehouse, for cash or
// on account; a line's price is the item's purchase price.
class TfrmPurIn : public TfrmTradeDj
{
    Q_OBJECT
public:
    explicit TfrmPurIn(const catalogue::WindowKind &kind, QWidget *parent = nullptr);
    static TradeSettings settings();

protected:
    void fillLineFromItem(const QVariantMap &item) override;
};

} // namespace documents
