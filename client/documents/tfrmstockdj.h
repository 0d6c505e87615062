#pragma once

#include "client/documents/tfrmcomdj.h"

namespace documents {

// What a stock document names differently: its person and warehouses, where a line's price comes
// from, whether the header total runs with the lines, and where the variant is kept.
struct StockSettings {
    enum class Variant { None, Czy, BillType, DbType };

    QString personLabel;      // "领用人:", "退料人:", "经手人:"; empty: no person
    QString warehouseLabel;   // "领用仓:" (the sending warehouse of a transfer: "调出仓:")
    QString receivingLabel;   // a transfer's "调入仓:"; empty: one warehouse
    QString price = QStringLiteral("JJ"); // the item's price a new line takes (JQJ, JJ)
    bool runningTotal = false;   // the header total follows every line change
    Variant variantField = Variant::None; // where the register's mode is kept
    bool batchNumber = false;    // "批号:" (PH)
    bool unit = true;            // an item chosen sets the line's unit
};

// A document that moves stock without a trading partner: requisition, material return, product
// receipt, stock count, transfer, other stock change, price adjustment. It builds the header panel
// from its settings, gives new documents their date, bill number, operator and variant, fills a
// line from its item, and keeps the total as its settings say.
class TfrmStockDj : public TfrmComDj
{
    Q_OBJECT
public:
    TfrmStockDj(const catalogue::WindowKind &kind, StockSettings settings, QWidget *parent = nullptr);
    const StockSettings &stock() const { return m_stock; }
    void pickPerson();

protected:
    void FormShow() override;
    void ZbOnNewRecord(clientdata::ClientDataSet &ds) override;
    void sZbDataChange(clientdata::Field *field) override;
    void TotalField(char kind, clientdata::Field *field) override;
    void fillLineFromItem(const QVariantMap &item) override;
    // The variant's code as stored ("ll", "SCLL"), by the variant of the register.
    QString storedVariant() const;

    StockSettings m_stock;
};

} // namespace documents
