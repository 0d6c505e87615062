#pragma once

#include "client/documents/tfrmtradedj.h"

namespace documents {

// The purchase return ("采购退货单"): goods sent back to a supplier out of a warehouse, refunded in
// cash through an account or into the supplier's prepayment. Ctrl+Z takes the lines of an earlier
// purchase receipt; a line keeps a price it has when its item is typed again.
class TfrmPurOut : public TfrmTradeDj
{
    Q_OBJECT
public:
    explicit TfrmPurOut(const catalogue::WindowKind &kind, QWidget *parent = nullptr);
    static TradeSettings settings();

protected:
    void fillLineFromItem(const QVariantMap &item) override;
};

} // namespace documents
