#pragma once

#include "client/catalogue/windowkind.h"
#include "client/hr/payrollsummary.h"

#include <QDialog>
#include <QVariant>

#include <memory>

class QLineEdit;
class QSpinBox;

namespace clientdata {
class ClientDataSet;
}
namespace widgets {
class DataGrid;
}

namespace hr {

// The payroll summary by department (部门工资台帐汇总) or by staff member (员工工资台帐汇总): the
// item columns of the payroll tables of a range of months, summed per group, under the current
// item definitions' names.
class TFrmRpt_bmhztz : public QDialog
{
    Q_OBJECT
public:
    TFrmRpt_bmhztz(const catalogue::WindowKind &kind, QWidget *parent = nullptr);
    ~TFrmRpt_bmhztz() override;

    PayrollSummary::By by() const { return m_by; }
    void setRange(PayrollMonth::Month from, PayrollMonth::Month to);
    // The department condition: a department and those below it; null: every department ("全部").
    void setDepartment(const QVariant &key, const QString &name);
    QString statement() const;
    void find(); // "查询"
    void print();
    QString exportExcel();
    clientdata::ClientDataSet *dataSet() const { return m_ds.get(); }
    widgets::DataGrid *grid() const { return m_grid; }

private:
    void pickDepartment();

    PayrollSummary::By m_by;
    QString m_caption;
    QVariant m_dept;
    QLineEdit *m_deptEdit = nullptr;
    QSpinBox *m_fromYear, *m_fromMonth, *m_toYear, *m_toMonth;
    std::unique_ptr<clientdata::ClientDataSet> m_ds;
    widgets::DataGrid *m_grid = nullptr;
};

} // namespace hr
