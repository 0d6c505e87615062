#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace jetsql {

// A date and time as Jet reads it from a #...# literal or from text. The engines keep dates as ISO
// text ('YYYY-MM-DD', or 'YYYY-MM-DD HH:MM:SS' when there is a time of day); Jet's own arithmetic
// counts days from 1899-12-30 (the serial), which is how date ± number works.
class JetDate
{
public:
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0;

    // Accepts yyyy-mm-dd, yyyy/mm/dd, m/d/yyyy (Jet's literal order), m/d/yy, each with an optional
    // time h:mm[:ss] [AM|PM], a 'T' between date and time, or a time alone (on 1899-12-30).
    static std::optional<JetDate> parse(QStringView text);
    static JetDate fromSerial(double serial);
    static std::optional<JetDate> fromParts(int year, int month, int day);

    double serial() const;
    qint64 dayNumber() const; // whole days since 1899-12-30
    bool hasTime() const { return hour || minute || second; }
    // 'YYYY-MM-DD', with ' HH:MM:SS' only when the time is not midnight.
    QString iso() const;
    int weekday() const; // 1 = Sunday ... 7 = Saturday, as Jet's Weekday()

    static int daysInMonth(int year, int month);
};

} // namespace jetsql
