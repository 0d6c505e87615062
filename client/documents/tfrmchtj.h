#pragma once

#include "client/documents/tfrmstockdj.h"

namespace documents {

// The stock price adjustment (存货调价单): sets new average costs of items. A line shows the
// item's quantity on hand and its cost as it stands; its amount is what the stock's value changes
// by. The server sets the cost on saving and restores it when the line goes.
class TfrmChtj : public TfrmStockDj
{
    Q_OBJECT
public:
    explicit TfrmChtj(const catalogue::WindowKind &kind, QWidget *parent = nullptr);

protected:
    void fillLineFromItem(const QVariantMap &item) override;
};

} // namespace documents
