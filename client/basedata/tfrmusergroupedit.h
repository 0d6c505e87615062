#pragma once

#include "client/basedata/tfrmcomedit.h"

namespace basedata {

// One group ("用户组别"): its name and department, both required; the name is the group's key, so
// it is given once, when the group is added.
class TfrmUserGroupEdit : public TfrmComEdit
{
    Q_OBJECT
public:
    TfrmUserGroupEdit(clientdata::ClientDataSet *ds, QWidget *parent = nullptr);
    void showStep(const QString &mode) override;
};

} // namespace basedata
