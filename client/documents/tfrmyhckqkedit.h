#pragma once

#include "client/basedata/tfrmcomedit.h"

namespace documents {

// The dialog of a transfer between two of the company's accounts (银行存取款): date, cheque
// number, amount, remark, the person who handled it (an employee's name or any text) and the two
// accounts, which must differ. The server moves the amount from one account to the other.
class TfrmYhckqkEdit : public basedata::TfrmComEdit
{
    Q_OBJECT
public:
    explicit TfrmYhckqkEdit(clientdata::ClientDataSet *ds, QWidget *parent = nullptr);

    static basedata::EditSettings settings();

protected:
    void dsOnNewRecord(clientdata::ClientDataSet &ds) override;
    void dsBeforePost(clientdata::ClientDataSet &ds) override;
    void sDataChange(clientdata::ClientDataSet &ds, clientdata::Field *field) override;
};

} // namespace documents
