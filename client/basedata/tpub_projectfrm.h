#pragma once

#include "client/basedata/ttreemodelfrm.h"

namespace basedata {

// The option lists ("选项基本资料") of the pick lists: options are added only to a category (a
// node two levels below the root), take the next free code, and no two share a name.
class TPub_ProjectFrm : public TTreeModelFrm
{
    Q_OBJECT
public:
    explicit TPub_ProjectFrm(QWidget *parent = nullptr);
    static TreeModelSettings projectSettings();

protected:
    bool canInsert() override;
    void afterInsert() override;
    void checkBeforePost() override;
};

} // namespace basedata
