#pragma once

#include "client/documents/tfrmpartnerdj.h"

class QLabel;

namespace documents {

// What a purchase or sales order names differently: its partner, the documents that fulfil it,
// the line figures of that fulfilment, and where a line's price comes from.
struct OrderSettings {
    PartnerSettings partner;
    QString fulfilledBy;          // "CGSH" / "XSKD": lines whose SRCNO / SRCSEQ name an order line
    QString fulfilled;            // "aSHSL" / "aYTSL"
    QString open;                 // "aMSSL" / "aMTSL"
    QString price;                // the item's "JJ" / "JJJ"
    bool priceWhileZero = false;  // the item's price only while the line has none
    bool clampOpen = false;       // more delivered than ordered shows 0 open, not less
    bool customerActions = false; // "客户资料(&K)" and "提货过程(&H)"
};

// The purchase order and the sales order: what was agreed with a partner before goods move. They
// change no stock or balance; their lines show how much the receipts or issues that took them
// (by their source links) have fulfilled, counted by the server, and a badge says when the order
// was stopped ("中止执行") or fully carried out ("执行完毕").
class TfrmOrderDj : public TfrmPartnerDj
{
    Q_OBJECT
public:
    TfrmOrderDj(const catalogue::WindowKind &kind, OrderSettings settings, QWidget *parent = nullptr);

    static OrderSettings purchaseSettings();
    static OrderSettings salesSettings();

    QLabel *badge() const { return m_badge; }
    const OrderSettings &order() const { return m_order; }
    // "提货过程(&H)": the issues that delivered this order's lines.
    void showDeliveries();
    void aReferExecute() override; // a purchase plan: no partner needed

protected:
    void ZbOnNewRecord(clientdata::ClientDataSet &ds) override;
    void sZbDataChange(clientdata::Field *field) override;
    void IniRecord() override;
    QString lineQuery(const QString &id) const override;
    void fillLineFromItem(const QVariantMap &item) override;

private:
    void updateBadge();

    OrderSettings m_order;
    QLabel *m_badge = nullptr;
};

} // namespace documents
