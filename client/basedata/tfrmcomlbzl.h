#pragma once

#include "client/basedata/tfrmcomjbzl.h"

namespace basedata {

// The list window of data that has categories (customers, suppliers): the list window's layout
// with the modify button reading "编辑", a hidden " 列表 " button (down) and the popup entry
// "资料列表(&I)" (ticked, Ctrl+I).
class TfrmComLbzl : public TfrmComJbzl
{
    Q_OBJECT
public:
    explicit TfrmComLbzl(const ListSettings &settings, QWidget *parent = nullptr);
};

} // namespace basedata
