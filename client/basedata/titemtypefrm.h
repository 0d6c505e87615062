#pragma once

#include "client/basedata/ttreemodelfrm.h"

namespace basedata {

// The item categories ("货品类别"): the tree window over Pub_ItemType. A category's code is
// entered and must be unique; one that items use is not deleted.
class TItemTypeFrm : public TTreeModelFrm
{
    Q_OBJECT
public:
    explicit TItemTypeFrm(QWidget *parent = nullptr);
    static TreeModelSettings itemTypeSettings();
};

} // namespace basedata
