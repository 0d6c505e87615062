#pragma once

#include "client/basedata/tfrmcomedit.h"

namespace basedata {

// The supplier dialog. After every save it shows the balance the server keeps for the supplier
// (QMJE, and QMJE - YXJE as aSJJE), read back for display only.
class TfrmVendCustEdit : public TfrmComEdit
{
    Q_OBJECT
public:
    explicit TfrmVendCustEdit(clientdata::ClientDataSet *ds, QWidget *parent = nullptr);

protected:
    TfrmVendCustEdit(clientdata::ClientDataSet *ds, const EditSettings &settings, const QString &table,
                     QWidget *parent);
    void MyAfterApplyUpdates() override;

private:
    QString m_table;
};

// The customer dialog: the supplier dialog with the customer's region.
class TfrmCustomEdit : public TfrmVendCustEdit
{
    Q_OBJECT
public:
    explicit TfrmCustomEdit(clientdata::ClientDataSet *ds, QWidget *parent = nullptr);
};

// The warehouse dialog: a new warehouse gets the next running number XH.
class TfrmStockEdit : public TfrmComEdit
{
    Q_OBJECT
public:
    explicit TfrmStockEdit(clientdata::ClientDataSet *ds, QWidget *parent = nullptr);
};

// The account dialog: bank and account number only for a bank account; after every save the
// balance the server keeps (QMJE) is shown, read back for display only.
class TfrmZhEdit : public TfrmComEdit
{
    Q_OBJECT
public:
    explicit TfrmZhEdit(clientdata::ClientDataSet *ds, QWidget *parent = nullptr);

protected:
    void MyAfterApplyUpdates() override;

private:
    void applyBankEnabling(int index);
};

} // namespace basedata
