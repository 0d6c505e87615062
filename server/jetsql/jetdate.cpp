/*
 * Converts between calendar dates, day serials and text. Day counts pass through two inverse
 * helpers that work from 1970-01-01, and kEpoch shifts them to Jet's day zero. Parsing moves a
 * Reader over the text and sends date parts through fromParts, which refuses impossible dates. The
 * serial keeps whole days and the time as a fraction of a day.
 */
#include "server/jetsql/jetdate.h"

#include <cmath>

namespace jetsql {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's algorithm).
qint64 daysFromCivil(qint64 y, int m, int d)
{
    // The year is taken to start in March, which puts the leap day last; January and February
    // belong to the year before.
    y -= m <= 2;
    // Integer division truncates toward zero, so negative years are shifted first to round down.
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const qint64 yoe = y - era * 400;
    // Days since 1 March: for 30 December, (153 * 9 + 2) / 5 is 275, plus 29 gives 304.
    const qint64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The inverse of daysFromCivil.
void civilFromDays(qint64 z, int &y, int &m, int &d)
{
    z += 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 doe = z - era * 146097;
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    // mp counts months from March as 0, so 10 and 11 are January and February, and the next line
    // adds the year back for them.
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(yoe + era * 400 + (m <= 2));
}

const qint64 kEpoch = daysFromCivil(1899, 12, 30);

class Reader
{
public:
    explicit Reader(QStringView t)
        : m_t(t)
    { }
    bool atEnd() const { return m_i >= m_t.size(); }
    // The null character at the end lets callers compare without testing atEnd first.
    QChar peek() const { return atEnd() ? QChar() : m_t[m_i]; }
    void skipSpaces()
    {
        while (!atEnd() && m_t[m_i].isSpace())
            ++m_i;
    }
    bool take(QChar c)
    {
        if (peek() == c) {
            ++m_i;
            return true;
        }
        return false;
    }
    // Up to maxDigits digits; -1 when there is none.
    int number(int maxDigits, int *count = nullptr)
    {
        int v = 0, n = 0;
        while (!atEnd() && n < maxDigits && m_t[m_i].isDigit()) {
            v = v * 10 + m_t[m_i].digitValue();
            ++m_i;
            ++n;
        }
        if (count)
            *count = n;
        return n ? v : -1;
    }
    bool takeWord(QLatin1StringView w)
    {
        if (m_t.mid(m_i).startsWith(w, Qt::CaseInsensitive)) {
            m_i += w.size();
            return true;
        }
        return false;
    }
    qsizetype pos() const { return m_i; }
    void setPos(qsizetype p) { m_i = p; }

private:
    QStringView m_t;
    qsizetype m_i = 0;
};

// d is written only after all checks pass, so a failed read leaves it unchanged.
bool readTime(Reader &r, JetDate &d)
{
    const int h = r.number(2);
    if (h < 0 || !r.take(QLatin1Char(':')))
        return false;
    const int mi = r.number(2);
    if (mi < 0)
        return false;
    int s = 0;
    if (r.take(QLatin1Char(':'))) {
        s = r.number(2);
        if (s < 0)
            return false;
        if (r.take(QLatin1Char('.'))) // fractions of a second are dropped
            r.number(9);
    }
    r.skipSpaces();
    int hour = h;
    if (r.takeWord(QLatin1StringView("AM"))) {
        if (h < 1 || h > 12)
            return false;
        // 12 AM is hour 0 and 12 PM stays 12, while 1 PM becomes 13.
        hour = h == 12 ? 0 : h;
    } else if (r.takeWord(QLatin1StringView("PM"))) {
        if (h < 1 || h > 12)
            return false;
        hour = h == 12 ? 12 : h + 12;
    }
    if (hour > 23 || mi > 59 || s > 59)
        return false;
    d.hour = hour;
    d.minute = mi;
    d.second = s;
    return true;
}

int fullYear(int y, int digits)
{
    // The digits written decide, not the value: "29" gives 2029 and "30" gives 1930, but "0030"
    // stays 30, which fromParts refuses.
    if (digits > 2)
        return y;
    return y < 30 ? 2000 + y : 1900 + y;
}

} // namespace

// The month must be 1 to 12, as it indexes the table; fromParts tests that before calling.
int JetDate::daysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0))
        return 29;
    return days[month - 1];
}

std::optional<JetDate> JetDate::fromParts(int year, int month, int day)
{
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month))
        return std::nullopt;
    JetDate d;
    d.year = year;
    d.month = month;
    d.day = day;
    return d;
}

std::optional<JetDate> JetDate::parse(QStringView text)
{
    Reader r(text.trimmed());
    JetDate d;
    const qsizetype start = r.pos();
    int n1digits = 0;
    const int n1 = r.number(4, &n1digits);
    if (n1 < 0)
        return std::nullopt;
    const QChar sep = r.peek();
    if (sep == QLatin1Char(':')) {
        // a time alone
        r.setPos(start);
        // Reading restarts at the first digit because readTime reads the hour itself.
        if (!readTime(r, d))
            return std::nullopt;
    } else {
        if (sep != QLatin1Char('-') && sep != QLatin1Char('/') && sep != QLatin1Char('.'))
            return std::nullopt;
        r.take(sep);
        const int n2 = r.number(2);
        // Both separators must be the same, so "1/2-2020" is refused.
        if (n2 < 0 || !r.take(sep))
            return std::nullopt;
        int n3digits = 0;
        const int n3 = r.number(4, &n3digits);
        if (n3 < 0)
            return std::nullopt;
        std::optional<JetDate> date;
        // Four leading digits mean year first; otherwise "3/4/25" becomes 2025-03-04.
        if (n1digits == 4)
            date = fromParts(n1, n2, n3);
        else
            date = fromParts(fullYear(n3, n3digits), n1, n2); // m/d/y, as Jet reads literals
        if (!date)
            return std::nullopt;
        d = *date;
        if (r.take(QLatin1Char('T')) || r.peek().isSpace()) {
            r.skipSpaces();
            if (!r.atEnd() && !readTime(r, d))
                return std::nullopt;
        }
    }
    r.skipSpaces();
    // Leftover text makes the whole parse fail.
    if (!r.atEnd())
        return std::nullopt;
    return d;
}

qint64 JetDate::dayNumber() const { return daysFromCivil(year, month, day) - kEpoch; }

double JetDate::serial() const
{
    return double(dayNumber()) + (hour * 3600 + minute * 60 + second) / 86400.0;
}

JetDate JetDate::fromSerial(double serial)
{
    // Rounding down keeps the time positive for negative serials: -0.75 is day -1 at 06:00.
    double days = std::floor(serial);
    qint64 secs = qint64(std::llround((serial - days) * 86400.0));
    // Rounding to seconds can fill the day: 1.999999 becomes day 2 at midnight.
    if (secs >= 86400) {
        days += 1;
        secs -= 86400;
    }
    JetDate d;
    civilFromDays(qint64(days) + kEpoch, d.year, d.month, d.day);
    d.hour = int(secs / 3600);
    d.minute = int(secs / 60 % 60);
    d.second = int(secs % 60);
    return d;
}

QString JetDate::iso() const
{
    QString s = QStringLiteral("%1-%2-%3")
                    .arg(year, 4, 10, QLatin1Char('0'))
                    .arg(month, 2, 10, QLatin1Char('0'))
                    .arg(day, 2, 10, QLatin1Char('0'));
    if (hasTime())
        s += QStringLiteral(" %1:%2:%3")
                 .arg(hour, 2, 10, QLatin1Char('0'))
                 .arg(minute, 2, 10, QLatin1Char('0'))
                 .arg(second, 2, 10, QLatin1Char('0'));
    return s;
}

int JetDate::weekday() const
{
    // 1899-12-30 was a Saturday.
    const qint64 n = dayNumber();
    // Day 0 gives 6 + 1 = 7, Saturday. Adding 7 before the second remainder keeps days before the
    // epoch within 0 to 6.
    return int(((n + 6) % 7 + 7) % 7) + 1;
}

} // namespace jetsql
