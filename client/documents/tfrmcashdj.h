#pragma once

#include "client/documents/tfrmcomdj.h"
#include "client/lookups/lookups.h"

namespace documents {

// What an expense voucher and an other-income voucher name differently.
struct CashSettings {
    QString methodLabel;   // "付款方式:" / "收款方式:"
    QString accountLabel;  // "付款来源:" / "收款去向:"
    lookups::CategoryKind categories = lookups::CategoryKind::Expense; // what the picker offers
    QString categoryTitle; // "费用类别" / "收入类别"
};

// A cash voucher (费用开支, 其它收入): money out of or into an account, booked in lines to income
// or expense categories. Its total runs with the line amounts; the server moves the account's
// balance by it.
class TfrmCashDj : public TfrmComDj
{
    Q_OBJECT
public:
    TfrmCashDj(const catalogue::WindowKind &kind, CashSettings settings, QWidget *parent = nullptr);
    void pickPerson();

protected:
    void FormShow() override;
    void ZbOnNewRecord(clientdata::ClientDataSet &ds) override;
    void sZbDataChange(clientdata::Field *field) override;
    void TotalField(char kind, clientdata::Field *field) override;
    QString lineQuery(const QString &id) const override;
    void itemChanged(const QString &code) override;
    void DBGrid1EditButtonClick(int column) override;

private:
    CashSettings m_cash;
};

} // namespace documents
