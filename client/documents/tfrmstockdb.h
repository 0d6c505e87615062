#pragma once

#include "client/documents/tfrmstockdj.h"

namespace documents {

// The warehouse transfer (仓库调拨单) in its variants (transfer, production requisition, production
// receipt): out of one warehouse into another, which must differ.
class TfrmStockdb : public TfrmStockDj
{
    Q_OBJECT
public:
    explicit TfrmStockdb(const catalogue::WindowKind &kind, QWidget *parent = nullptr);

protected:
    void ZbBeforePost(clientdata::ClientDataSet &ds) override;
};

} // namespace documents
