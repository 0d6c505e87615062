#pragma once

#include "client/basedata/tfrmcomedit.h"

class QTableWidget;

namespace widgets {
class DataGrid;
}

namespace basedata {

// The item dialog: code, name, help code (from the name), category (from the category tree),
// unit (from the option list "计量单位"), prices, stock limits and flags on "基本信息"; the further
// prices, costing method, opening amount, the price of every price kind (kept in HPSJ) and the
// stock of every warehouse on "其他信息". It refuses a minimum stock above the maximum and a code
// another item has; after a save it shows the stock the server holds for the item.
class TfrmItemEdit : public TfrmComEdit
{
    Q_OBJECT
public:
    explicit TfrmItemEdit(clientdata::ClientDataSet *ds, QWidget *parent = nullptr);
    ~TfrmItemEdit() override;

    // An existing item shows its prices and stock from the start, not only after a scroll.
    void showStep(const QString &mode) override;

    // The price of every price kind, in their order: column 0 the kind's name, column 1 the price.
    QTableWidget *priceTable() const { return m_prices; }
    widgets::DataGrid *stockGrid() const { return m_stockGrid; }
    // The category button: the category picker, then the chosen key and name into the row.
    void chooseCategory();
    // "新增货品类别": the category window.
    void addCategory();
    // The picker of chooseCategory (tests replace it).
    struct PickedCategory {
        QVariant key;
        QString name;
    };
    static void setCategoryPicker(std::function<std::optional<PickedCategory>(QWidget *)> picker);

protected:
    void dsOnNewRecord(clientdata::ClientDataSet &ds) override;
    void dsAfterScroll(clientdata::ClientDataSet &ds) override;
    void sDataChange(clientdata::ClientDataSet &ds, clientdata::Field *field) override;
    bool canSave() override;
    void MyAfterApplyUpdates() override;

private:
    void nameLeft();
    void purchasePriceLeft();
    void loadPrices();
    void savePrices(const QString &itemId);
    void loadStock();
    QString itemId() const;

    QTableWidget *m_prices;
    widgets::DataGrid *m_stockGrid;
    clientdata::ClientDataSet *m_stock;
    bool m_openingChanged = false;
    bool m_pricesChanged = false;
    bool m_loadingPrices = false;
};

} // namespace basedata
