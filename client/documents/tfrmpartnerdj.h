#pragma once

#include "client/documents/tfrmcomdj.h"

namespace documents {

// The trading partner of a document: a supplier or a customer.
struct PartnerSettings {
    QString table;       // "GYS" / "KH"
    QString id;          // "GYSID" / "KHID"
    QString code;        // "aGYSBH" / "aKHBH"
    QString name;        // "aGYSMC" / "aKHMC"
    QString label;       // "供 应 商:" / "客    户:"
    QString needPartner; // "请先录入供应商资料。" / "请先录入客户资料。"
    bool supplier = true;

    static PartnerSettings supplierPartner();
    static PartnerSettings customerPartner();
};

// A document with a supplier or customer and a salesman: the partner edit (a code or name typed
// is looked up, the picker opens when none has it), the salesman picker (a staff code typed becomes
// the name), and "选择单据" asking for the partner first and listing that partner's documents.
class TfrmPartnerDj : public TfrmComDj
{
    Q_OBJECT
public:
    TfrmPartnerDj(const catalogue::WindowKind &kind, PartnerSettings partner, QWidget *parent = nullptr);

    const PartnerSettings &partner() const { return m_partner; }
    // The partner picker of the header (as its dialog button does).
    void pickPartner();
    void pickSalesman();
    void aReferExecute() override;
    // "客户资料(&K)": the customer's details.
    void showCustomer();

protected:
    widgets::DbEdit *addPartner(int row, int column);
    widgets::DbEdit *addSalesman(int row, int column);
    void sZbDataChange(clientdata::Field *field) override;
    // True when the partner is entered; otherwise says so and puts the cursor there.
    bool partnerEntered();
    // Ctrl+K: the customer's details.
    void addCustomerShortcut();

    PartnerSettings m_partner;

private:
    void partnerCodeChanged(const QString &code);
    widgets::DbEdit *m_partnerEdit = nullptr;
};

} // namespace documents
