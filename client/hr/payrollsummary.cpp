/*
 * Builds the SQL text that totals the payroll lines over a range of months, with sumList supplying
 * the columns that statement selects.
 */
#include "client/hr/payrollsummary.h"

#include <QStringList>

namespace hr {

QString PayrollSummary::sumList()
{
    QStringList terms;
    for (int n = 1; n <= 20; ++n) {
        const QString c = QStringLiteral("F%1").arg(n, 2, 10, QLatin1Char('0'));
        terms << QStringLiteral("Sum(%1) As %1_1").arg(c);
    }
    return terms.join(u',');
}

// Year and month are compared as one number, year * 100 + month, so a range may cross a year end:
// 2007-11 to 2008-02 becomes 200711 to 200802, and 200712 lies between them.
QString PayrollSummary::statement(By by, PayrollMonth::Month from, PayrollMonth::Month to,
                                  const QString &deptCondition)
{
    const bool dept = by == By::Department;
    return QStringLiteral(" select %1, %2 from Gz_MonthZb A,Gz_Month B,YG Y,BM C   where A.id=B.zbid   and "
                          "B.ygid=Y.id    and Y.bmid=C.id    and A.F_Year*100+A.F_Month >= %3 and "
                          "A.F_Year*100+A.F_Month <= %4%5%6")
        .arg(dept ? QStringLiteral("C.MC ") : QStringLiteral("Y.XM as MC "), sumList())
        .arg(from.year * 100 + from.month)
        .arg(to.year * 100 + to.month)
        .arg(deptCondition, dept ? QStringLiteral(" Group by C.MC ") : QStringLiteral(" Group by Y.XM "));
}

} // namespace hr
