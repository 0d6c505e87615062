#pragma once

#include "client/shell/tfrmroot.h"

#include <optional>

class QComboBox;
class QLabel;

namespace lookups {

// The price dialog ("价格录入") of a document line: the item's name and unit, and a price box
// holding the line's price whose drop-down offers the item's stored prices (purchase, sales,
// requisition and three reference prices). A chosen entry becomes its bare number.
class TFrmSelectPrice : public shell::TFrmRoot
{
    Q_OBJECT
public:
    TFrmSelectPrice(const QString &itemCode, const QString &price, QWidget *parent = nullptr);

    QComboBox *priceBox() const { return m_price; }
    QLabel *nameLabel() const { return m_name; }
    QLabel *unitLabel() const { return m_unit; }
    // The price as the box holds it, an entry of the list reduced to its number.
    QString price() const;

    // Shows the dialog for an item and a price; the price confirmed with "确定", or nothing.
    static std::optional<QString> choose(const QString &itemCode, const QString &price,
                                         QWidget *parent = nullptr);

private:
    QLabel *m_name, *m_unit;
    QComboBox *m_price;
};

} // namespace lookups
