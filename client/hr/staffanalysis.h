#pragma once

#include <QString>
#include <QStringList>

namespace hr {

// The staff analysis's statements: staff counted by one attribute of YG. Every staff row is
// counted, those who have left included; by department only staff whose department exists.
struct StaffAnalysis {
    static QStringList groupings(); // "部门" "性别" "民族" "职务" "专业" "婚否"
    // The grouping's title: the column title and the chart's name ("民族" shows as "名族").
    static QString groupingTitle(const QString &grouping);
    // Columns GROUPNAME (the attribute) and RS (the count); empty for an unknown grouping.
    static QString statement(const QString &grouping);
};

// The birthday reminder's statement: staff born on the day of the month of `day` (byMonth false)
// or in its month (byMonth true), with their department name, by name.
struct BirthdayReminder {
    static QStringList entries(); // "本日过生日的" "本月过生日的"
    static QString statement(int dayOrMonth, bool byMonth);
};

} // namespace hr
