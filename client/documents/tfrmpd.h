#pragma once

#include "client/documents/tfrmstockdj.h"

namespace documents {

// The stock count (盘盈盘亏调整单) in its variants: the count ("盘点单") shows the book quantity
// of each line, read from the stock journal as of the count's date in its warehouse, and moves the
// difference; the stock initialisation and the adjustment enter the quantities to add.
class TFrmpd : public TfrmStockDj
{
    Q_OBJECT
public:
    explicit TFrmpd(const catalogue::WindowKind &kind, QWidget *parent = nullptr);
    bool counting() const;

protected:
    void FormShow() override;
    void fillLineFromItem(const QVariantMap &item) override;
};

} // namespace documents
