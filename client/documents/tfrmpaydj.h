#pragma once

#include "client/documents/tfrmpartnerdj.h"

namespace widgets {
class DbEdit;
}

namespace documents {

// What a supplier payment and a customer receipt name differently.
struct PaySettings {
    PartnerSettings partner;
    QStringList types;     // "应付款", "预付款" / "应收款", "预收款"
    QString typeLabel;     // "付款类型:" / "收款类型:"
    QString methodLabel;   // "付款方式:" / "收款方式:"
    QString accountLabel;  // "付款来源:" / "收款去向:"
    QString amountLabel;   // "付款金额:" / "收款金额:"
    QString settledTable;  // "CGSHZB" / "XSKDZB"
    QString settledColumn; // "YFJE" / "YSJE": what the server keeps settled of a document
    QString settledType;   // "CGLX" / "XSLX": 2 is on account
    QString dateField;     // "aDDRQ" / "aSKQX": the receipt's date, the due date
    QString settledShown;  // "aYFJE" / "aYSJE"
    QString openShown;     // "aMFJE" / "aMSJE"
    bool auditedOnly;      // receipts are settled once audited; issues at once
    QString allocateText;  // "付款" / "收款"
    QString viewText;      // "查看购进单(&H)" / "查看销售单(&H)"
    QString viewKind;      // the drill-down kind of the settled documents
    QString zeroMessage;   // "付款金额不能为零！" / "收款金额不能为零！"
    QString overMessage;   // a line that settles more than is open
    bool remark = false;   // "备注:" shown
};

// A supplier payment ("采购付款单") or a customer receipt ("销售收款单"): money paid to a supplier
// or received from a customer, settling the partner's open documents on account. Its lines are
// not typed: choosing the partner (or the type "应付款") lists the open documents, oldest first,
// and the clerk enters what this payment settles of each, or lets the allocation action spread the
// amount over them. The server keeps what each document has been settled and refuses more than
// its amount.
class TfrmPayDj : public TfrmComDj
{
    Q_OBJECT
public:
    TfrmPayDj(const catalogue::WindowKind &kind, PaySettings settings, QWidget *parent = nullptr);
    static PaySettings paymentSettings();
    static PaySettings receiptSettings();

    const PaySettings &pay() const { return m_pay; }
    // "付款" / "收款" (Ctrl+L): the amount settles the lines from the first, each up to its open
    // amount.
    void allocate();
    // Ctrl+H: the settled document of the current line, read-only.
    void viewSettled();
    void pickPartner();

protected:
    void FormShow() override;
    void ZbOnNewRecord(clientdata::ClientDataSet &ds) override;
    void ZbBeforePost(clientdata::ClientDataSet &ds) override;
    void sZbDataChange(clientdata::Field *field) override;
    void MxOnNewRecord(clientdata::ClientDataSet &ds) override;
    QString lineQuery(const QString &id) const override;
    bool newDocumentHasLine() const override { return false; }

private:
    // The lines again: the stored settlements of this document with its partner, else the
    // partner's open documents (none for a prepayment).
    void rebuildLines();
    void appendLine(const QVariant &ddid, const QString &billNo, const QVariant &date, double amount,
                    double settled, double thisPayment);

    PaySettings m_pay;
    widgets::DbEdit *m_partnerEdit = nullptr;
    bool m_rebuilding = false;
};

} // namespace documents
