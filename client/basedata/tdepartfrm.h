#pragma once

#include "client/basedata/ttreemodelfrm.h"

namespace basedata {

// The departments ("部门资料"): the tree window over the operator's departments (BM). A new
// department is not put below the selected one; one that a warehouse, a staff member or a user
// group names is not deleted.
class TDepartFrm : public TTreeModelFrm
{
    Q_OBJECT
public:
    explicit TDepartFrm(QWidget *parent = nullptr);
    static TreeModelSettings departSettings();
};

} // namespace basedata
