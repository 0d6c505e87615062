#pragma once

#include "client/hr/payrollmonth.h"

#include <QString>

namespace hr {

// The payroll summaries (部门工资台帐汇总, 员工工资台帐汇总): the columns F01 to F20 of every line of
// the payroll tables of a range of months, summed by department or by staff member. Column Fnn
// comes back as Fnn_1, the group's name as MC.
struct PayrollSummary {
    enum class By { Department, Staff };

    // A range runs from its first month to its last across year ends (2007-11 to 2008-02 is four
    // months). deptCondition is the report's department condition (" and C.ID in (...)") or empty.
    static QString statement(By by, PayrollMonth::Month from, PayrollMonth::Month to,
                             const QString &deptCondition = QString());
    static QString sumList(); // "Sum(F01) As F01_1,...,Sum(F20) As F20_1"
};

} // namespace hr
