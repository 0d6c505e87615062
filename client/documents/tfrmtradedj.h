#pragma once

#include "client/documents/tfrmpartnerdj.h"

class QLabel;

namespace documents {

// What a purchase or sales document names differently: its partner, its type field (cash or on
// account), its paid or received amount, and its texts.
struct TradeSettings {
    PartnerSettings partner;
    QString typeField;      // "CGLX" / "XSLX"
    QString typeText;       // "aCGLX" / "aXSLX"
    QString typeLabel;      // "采购类型:" / "销售类型:"
    QString warehouseLabel; // "进 货 仓:" / "送 货 仓:"
    QString settled;        // "YFJE" / "YSJE": kept by payments
    QString settledShown;   // "YFJE1" / "YSJE1"
    QString open;           // "MFJE" / "MSJE"
    QString cashBadge;      // "现款采购" / "现款销售"
    QString settledBadge;   // "付款完毕" / "收款完毕"
    QString methodLabel;    // "付款方式:" / "收款方式:"
    QString accountLabel;   // "付款来源:" / "收款去向:"
    // The texts of the type field, by its value from 1: cash and on account, or a return's refund
    // types ("供应商退现款", "退款转入预付款").
    QStringList types = {QStringLiteral("现款"), QStringLiteral("挂帐")};
    bool invoice = true;         // an invoice type that gives the lines' tax rate, and a status badge
    bool methodFromList = false; // a new document takes the current payment method of the list
    // Ctrl+Z: the lines of one earlier document through this picker ("TfrmSelectCgsh"), under this
    // action text ("引用收货单(&Z)").
    QString pullPicker;
    QString pullText;
};

// A purchase or sales document of goods with a partner, a warehouse, a purchase or sales type and
// an invoice type that gives its lines' tax rate: the purchase receipt and the sales issue (and
// the returns and orders built on them). It builds the header panel, the new-document defaults,
// the reactions of its header fields and lines, and the status badge.
class TfrmTradeDj : public TfrmPartnerDj
{
    Q_OBJECT
public:
    TfrmTradeDj(const catalogue::WindowKind &kind, TradeSettings settings, QWidget *parent = nullptr);

    QLabel *badge() const { return m_badge; }
    const TradeSettings &trade() const { return m_trade; }
    // Ctrl+Z: the lines of an earlier document of the partner, from the 30 days up to this one's
    // date; a document of another partner makes it this one's partner.
    void pullDocument();

protected:
    void FormShow() override;
    void ZbOnNewRecord(clientdata::ClientDataSet &ds) override;
    void sZbDataChange(clientdata::Field *field) override;
    void MxOnNewRecord(clientdata::ClientDataSet &ds) override;
    void IniRecord() override;
    // The type of a document changed (and after show and reloads): the badge.
    virtual void typeRule();
    void updateBadge();

    TradeSettings m_trade;

private:
    QLabel *m_badge = nullptr;
};

} // namespace documents
