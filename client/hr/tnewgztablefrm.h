#pragma once

#include "client/hr/payrollmonth.h"

#include <QDialog>

class QCheckBox;
class QSpinBox;

namespace hr {

// "新建工资表": the payroll year and month (the server date's at first) and whether last month's
// sheet is carried over. "确定(&O)" closes only when the month can be made.
class TNewGzTableFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TNewGzTableFrm(QWidget *parent = nullptr);
    PayrollMonth::Month month() const;
    bool carryOver() const;
    QSpinBox *yearBox() const { return m_year; }
    QSpinBox *monthBox() const { return m_month; }
    QCheckBox *carryOverBox() const { return m_carry; }
    void tryAccept(); // "确定(&O)"

private:
    QSpinBox *m_year, *m_month;
    QCheckBox *m_carry;
};

} // namespace hr
