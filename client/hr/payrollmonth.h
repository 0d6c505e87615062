#pragma once

#include <QString>

namespace hr {

// Making and removing a month's payroll table (header Gz_MonthZb, lines Gz_Month, the month's
// frozen item configuration Gz_ItemConfig) through the client's free-SQL statements. Every value
// joined into a statement is a number or goes through shell::sqlText.
class PayrollMonth
{
public:
    struct Month {
        int year = 0;
        int month = 0;
    };
    static Month previous(Month m);    // January → December of the year before
    static QString tableName(Month m); // "2008年3月"
    static bool exists(Month m);

    // Why the month cannot be made ("上月没有工资记录！", "该月度工资表已经存在！"), or empty.
    static QString refusal(Month m, bool carryOver);

    // Makes the table and returns its header ID: fresh (one line per staff member, numbered in
    // the order the staff rows come, the current item definitions frozen for the month) or carried
    // over from the previous month (its lines with their numbers and values except F31, and its
    // configuration). Throws common::Error when a statement fails.
    static qint64 make(Month m, bool carryOver);

    // After the header row was deleted: the table's lines and its month's configuration.
    static void removeRest(qint64 tableId, Month m);
};

} // namespace hr
