#pragma once

#include "client/hr/tedittablefrm.h"

namespace widgets {
class DataGrid;
}

namespace hr {

// "自定义工资栏目": names the payroll columns and gives them formulas. No row is added or removed:
// every account set carries one row per column. On saving, the formulas that will not be applied
// are named with their reasons.
class TGzItemFrm : public TEditTableFrm
{
    Q_OBJECT
public:
    explicit TGzItemFrm(QWidget *parent = nullptr);
    ~TGzItemFrm() override;
    widgets::DataGrid *grid() const { return m_grid; }
    // What the user is told about the formulas as they stand (empty: all apply).
    QStringList formulaNotes() const;

protected:
    void okClicked() override;

private:
    widgets::DataGrid *m_grid = nullptr;
};

} // namespace hr
