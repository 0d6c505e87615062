#pragma once

#include "client/basedata/tfrmcomjbzl.h"

namespace basedata {

// The item list ("货品资料"): every item with its category, the category tree on the left.
// Clicking a category lists its items and those of its direct subcategories; the top node lists
// all. An item still used by documents is not deleted.
class TfrmHp : public TfrmComJbzl
{
    Q_OBJECT
public:
    explicit TfrmHp(QWidget *parent = nullptr);

protected:
    void SetTreeParam() override;
    void TreeFilter(bool showAll, const QVariant &key) override;
    void sizeWindow() override;
};

} // namespace basedata
