#pragma once

#include "client/documents/tfrmsalount.h"

namespace documents {

// The sales return ("销售退货单"): goods taken back from a customer into a warehouse, refunded in
// cash through an account or into the customer's advance. Its lines are priced as a sales issue's;
// Ctrl+Z takes the lines of an earlier sales issue; a refund into the advance names no payment
// method or account.
class TfrmSalIn : public TfrmSalOunt
{
    Q_OBJECT
public:
    explicit TfrmSalIn(const catalogue::WindowKind &kind, QWidget *parent = nullptr);
    static TradeSettings settings();

protected:
    void typeRule() override;
    void IniRecord() override;
};

} // namespace documents
