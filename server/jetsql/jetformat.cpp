/*
 * Writes numbers and dates as text under format patterns, reads numbers out of text, and rounds.
 * Where decimal digits matter, a double is turned into a Decimal, cut there, and then either
 * converted back or split into the digits to print. formatNumber first chooses a section of the
 * pattern, then collects its placeholders and literal text, and only then fills in the digits.
 * formatDate walks its pattern in runs of equal letters. Neither calls isDatePattern, so telling
 * the two kinds of pattern apart is left to the caller.
 */
#include "server/jetsql/jetformat.h"

#include "server/jetsql/jetdate.h"

#include <QStringList>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace jetsql {

namespace {

// A number as decimal digits: value = 0.d1d2d3... × 10^exponent.
struct Decimal {
    bool negative = false;
    QByteArray digits; // no leading or trailing zeros; empty for 0
    // The point stands before the first digit: 1234.5 is "12345" with exponent 4, and 0.05 is "5"
    // with exponent -1.
    int exponent = 0;

    static Decimal of(double v)
    {
        Decimal d;
        // Infinities and NaN become an empty Decimal, the same as 0, so callers that must keep
        // them have to test beforehand.
        if (v == 0 || !std::isfinite(v))
            return d;
        d.negative = v < 0;
        char buf[64];
        // Fifteen digits hide the binary error: 1.005 is stored slightly too low but comes out as
        // "1005", so it can round up as written.
        std::snprintf(buf, sizeof buf, "%.14e", std::fabs(v)); // 15 significant digits
        const char *e = std::strchr(buf, 'e');
        for (const char *p = buf; p < e; ++p)
            if (*p >= '0' && *p <= '9')
                d.digits += *p;
        // printf puts the point after the first digit, Decimal before it, hence the extra 1.
        d.exponent = std::atoi(e + 1) + 1;
        d.trim();
        return d;
    }

    // Trailing zeros can go without touching the exponent, but each leading zero removed moves the
    // point by one. Zero also loses its sign, so no "-0" comes out.
    void trim()
    {
        while (!digits.isEmpty() && digits.endsWith('0'))
            digits.chop(1);
        while (!digits.isEmpty() && digits.startsWith('0')) {
            digits.remove(0, 1);
            --exponent;
        }
        if (digits.isEmpty()) {
            exponent = 0;
            negative = false;
        }
    }

    void roundTo(int places, bool halfEven)
    {
        // A negative places rounds left of the point: 1250 at -2 has exponent 4, so 2 digits stay.
        const int keep = exponent + places; // digits that stay
        if (keep >= digits.size())
            return;
        // The value is then below a tenth of the last kept place, so it becomes 0. When keep is
        // exactly 0 it can still round up: 0.006 at 2 places becomes 0.01.
        if (keep < 0) {
            digits.clear();
            trim();
            return;
        }
        const char next = digits[keep];
        bool rest = false;
        for (int i = keep + 1; i < digits.size(); ++i)
            rest = rest || digits[i] != '0';
        bool up = next > '5' || (next == '5' && (rest || !halfEven));
        // An exact half goes to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4. With no digit
        // kept, the neighbour is 0 and counts as even.
        if (next == '5' && !rest && halfEven)
            up = keep > 0 && (digits[keep - 1] - '0') % 2 == 1;
        digits.truncate(keep);
        if (up) {
            int i = keep - 1;
            // The carry runs through nines: 9.99 at 1 place turns "99" into "00", then a 1 goes in
            // front and the exponent grows, giving 10.
            while (i >= 0 && digits[i] == '9') {
                digits[i] = '0';
                --i;
            }
            if (i < 0) {
                digits.prepend('1');
                ++exponent;
            } else {
                digits[i] = char(digits[i] + 1);
            }
        }
        trim();
    }

    double toDouble() const
    {
        if (digits.isEmpty())
            return 0;
        const QByteArray t =
            (negative ? QByteArray("-0.") : QByteArray("0.")) + digits + 'e' + QByteArray::number(exponent);
        return std::strtod(t.constData(), nullptr);
    }

    // Digits before the point ("" for 0) and exactly `places` after it.
    void split(int places, QString &intPart, QString &fracPart) const
    {
        intPart.clear();
        fracPart.clear();
        // Zeros that trim removed are put back: "12" with exponent 4 gives "1200".
        for (int i = 0; i < exponent; ++i)
            intPart += QLatin1Char(i < digits.size() ? digits[i] : '0');
        for (int i = 0; i < places; ++i) {
            // The index is negative for zeros right after the point: 0.05 at 2 places gives "05".
            // Further digits are cut off, not rounded, so roundTo has to run first.
            const int idx = exponent + i;
            fracPart += QLatin1Char(idx >= 0 && idx < digits.size() ? digits[idx] : '0');
        }
    }
};

QString namedNumberFormat(const QString &pattern)
{
    const QString p = pattern.toLower();
    if (p == QLatin1String("fixed"))
        return QStringLiteral("0.00");
    if (p == QLatin1String("standard") || p == QLatin1String("currency"))
        return QStringLiteral("#,##0.00");
    if (p == QLatin1String("percent"))
        return QStringLiteral("0.00%");
    // Other patterns come back unchanged, with the case of their literal text kept.
    return pattern;
}

} // namespace

QString JetFormat::numberText(double v)
{
    if (!std::isfinite(v))
        return QString::number(v);
    // Whole numbers below 1e15 fit qint64 exactly and are written without an exponent; this also
    // turns negative zero into "0".
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    char buf[64];
    // Fifteen digits keep binary noise out: 0.1 + 0.2 prints as 0.3.
    std::snprintf(buf, sizeof buf, "%.15g", v);
    QString s = QString::fromLatin1(buf);
    const qsizetype e = s.indexOf(QLatin1Char('e'));
    if (e >= 0) {
        // 1e+20 -> 1E+20, as CStr writes it
        s[e] = QLatin1Char('E');
    }
    return s;
}

// Reads the longest number at the start and ignores the rest, so "12 abc" gives 12. buf receives
// only a sign, digits, one point and an exponent, so strtod cannot accept other forms such as
// hexadecimal.
double JetFormat::val(QStringView t)
{
    QByteArray buf;
    qsizetype i = 0;
    const auto skip = [&] {
        while (i < t.size()
               && (t[i] == QLatin1Char(' ') || t[i] == QLatin1Char('\t') || t[i] == QLatin1Char('\n')
                   || t[i] == QLatin1Char('\r')))
            ++i;
    };
    skip();
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) {
        buf += char(t[i].unicode());
        ++i;
    }
    bool point = false, digits = false;
    while (true) {
        // Blanks are skipped between digits too: "1 234" gives 1234.
        skip();
        if (i >= t.size())
            break;
        const QChar c = t[i];
        if (c.unicode() >= '0' && c.unicode() <= '9') {
            buf += char(c.unicode());
            digits = true;
        } else if (c == QLatin1Char('.') && !point) {
            buf += '.';
            point = true;
        } else {
            break;
        }
        ++i;
    }
    // A D marks an exponent just as E does, and is written as e for strtod: "2D3" gives 2000.
    if (digits && i < t.size()
        && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E') || t[i] == QLatin1Char('d')
            || t[i] == QLatin1Char('D'))) {
        qsizetype j = i + 1;
        QByteArray exp = "e";
        if (j < t.size() && (t[j] == QLatin1Char('-') || t[j] == QLatin1Char('+')))
            exp += char(t[j++].unicode());
        bool any = false;
        while (j < t.size() && t[j].unicode() >= '0' && t[j].unicode() <= '9') {
            exp += char(t[j++].unicode());
            any = true;
        }
        // An exponent without digits is dropped, so "5e" gives 5.
        if (any)
            buf += exp;
    }
    if (!digits)
        return 0;
    return std::strtod(buf.constData(), nullptr);
}

// Unlike val, the whole text has to be a number; otherwise the result is empty.
std::optional<double> JetFormat::parseNumber(QStringView text)
{
    QString t = text.trimmed().toString();
    // Commas are removed wherever they stand, so "1,234.5" gives 1234.5 and "1,2" gives 12.
    t.remove(QLatin1Char(','));
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

double JetFormat::round(double value, int places, bool halfEven)
{
    if (!std::isfinite(value))
        return value;
    // Most values are nowhere near a half at the cut: then the binary value rounds as its
    // 15-digit decimal form does, without going through text.
    static const double scales[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10};
    // Other values of places, negative ones included, go through Decimal, as the table has no
    // scale for them.
    if (places >= 0 && places <= 10) {
        const double y = std::fabs(value) * scales[places];
        if (y < 1e13) {
            const double whole = std::floor(y);
            const double frac = y - whole;
            // The margin grows with y because the error of a double does. For 1.005 at 2 places y
            // is about 100.49999999999999, too close to a half, so Decimal decides and gives 1.01
            // with halfEven off. Outside the margin there is no tie, so halfEven plays no part.
            if (std::fabs(frac - 0.5) > 1e-14 * y + 1e-12) {
                const double r = (frac > 0.5 ? whole + 1 : whole) / scales[places];
                // The sign is put back only on a non-zero result, so -0.2 at 0 places gives 0, not
                // -0.
                return value < 0 && r != 0 ? -r : r;
            }
        }
    }
    Decimal d = Decimal::of(value);
    d.roundTo(places, halfEven);
    return d.toDouble();
}

QString JetFormat::formatNumber(double value, const QString &patternIn)
{
    const QString lower = patternIn.toLower();
    if (patternIn.isEmpty() || lower == QLatin1String("general number"))
        return numberText(value);
    if (lower == QLatin1String("yes/no") || lower == QLatin1String("true/false")
        || lower == QLatin1String("on/off")) {
        const QStringList w = patternIn.split(QLatin1Char('/'));
        // The words come from the pattern as the caller spelled it, and a non-zero value takes the
        // first.
        return value != 0 ? w[0] : w[1];
    }
    const QString pattern = namedNumberFormat(patternIn);
    const QStringList sections = pattern.split(QLatin1Char(';'));
    QString section = sections[0];
    bool sign = value < 0;
    // The second section has to show the sign itself: -5 under "0;(0)" gives "(5)". An empty
    // section falls back to the first, where the minus is added later.
    if (value < 0 && sections.size() >= 2 && !sections[1].isEmpty()) {
        section = sections[1];
        sign = false;
    } else if (value == 0 && sections.size() >= 3 && !sections[2].isEmpty()) {
        section = sections[2];
    }

    // prefix, number placeholders, suffix
    QString prefix, suffix;
    // "#,##0.0#" gives minInt 1, minDec 1 and maxDec 2, with grouping on.
    int minInt = 0, minDec = 0, maxDec = 0;
    bool grouping = false, point = false, percent = false, inNumber = false, done = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        // A comma counts as grouping only inside the integer part; before the number or after the
        // point it is plain text.
        const bool placeholder = c == QLatin1Char('0') || c == QLatin1Char('#')
            || (c == QLatin1Char('.') && !point) || (c == QLatin1Char(',') && inNumber && !point);
        if (placeholder && !done) {
            inNumber = true;
            if (c == QLatin1Char('.'))
                point = true;
            else if (c == QLatin1Char(','))
                grouping = true;
            else if (point) {
                ++maxDec;
                if (c == QLatin1Char('0'))
                    minDec = maxDec;
            } else if (c == QLatin1Char('0')) {
                ++minInt;
            }
            continue;
        }
        // The first other character closes the number for good. Placeholders after it are copied
        // as text, so 5 under "0-0" gives "5-0".
        if (inNumber)
            done = true;
        QChar out = c;
        if (c == QLatin1Char('\\') && i + 1 < section.size())
            out = section[++i];
        else if (c == QLatin1Char('"')) {
            const qsizetype end = section.indexOf(QLatin1Char('"'), i + 1);
            // A quote that is never closed takes the rest of the section as literal text.
            const QString lit = section.mid(i + 1, (end < 0 ? section.size() : end) - i - 1);
            (done ? suffix : prefix) += lit;
            // i stops on the closing quote and the loop's own step moves past it.
            i = end < 0 ? section.size() : end;
            continue;
        } else if (c == QLatin1Char('%'))
            percent = true;
        (done ? suffix : prefix) += out;
    }
    // A section without placeholders is pure text, and the value does not appear.
    if (!inNumber)
        return prefix + suffix;

    double v = std::fabs(value);
    // The percent sign itself is already in the prefix or suffix: 0.256 under "0%" gives "26%".
    if (percent)
        v *= 100;
    Decimal d = Decimal::of(v);
    // v has no sign, so halves round away from zero for negative values too.
    d.roundTo(maxDec, false);
    QString intPart, fracPart;
    d.split(maxDec, intPart, fracPart);
    // Decimals asked for with # vanish when zero: 2.5 under "0.0#" stays "2.5", while 2 gives
    // "2.0".
    while (fracPart.size() > minDec && fracPart.endsWith(QLatin1Char('0')))
        fracPart.chop(1);
    while (intPart.size() < minInt)
        intPart.prepend(QLatin1Char('0'));
    if (grouping && intPart.size() > 3) {
        // Working from the right leaves the positions still to come unmoved: 1234567 becomes
        // "1234,567", then "1,234,567".
        for (qsizetype p = intPart.size() - 3; p > 0; p -= 3)
            intPart.insert(p, QLatin1Char(','));
    }
    QString number = intPart;
    // The point stays even when no decimals are left, so 3 under "0.##" gives "3.".
    if (point)
        number += QLatin1Char('.') + fracPart;
    // The test uses the rounded digits: -0.001 under "0.00" prints "0.00" without a minus.
    if (sign && !d.digits.isEmpty())
        number.prepend(QLatin1Char('-'));
    return prefix + number + suffix;
}

bool JetFormat::isDatePattern(const QString &pattern)
{
    const QString p = pattern.toLower();
    for (const char *named :
         {"general date", "long date", "medium date", "short date", "long time", "medium time", "short time"})
        if (p == QLatin1String(named))
            return true;
    // The first telling character outside quotes and escapes decides: 0 or # means a number, a
    // date letter means a date. So "0 d" is a number pattern.
    bool inQuote = false;
    for (qsizetype i = 0; i < p.size(); ++i) {
        const QChar c = p[i];
        if (c == QLatin1Char('"'))
            inQuote = !inQuote;
        else if (inQuote)
            continue;
        else if (c == QLatin1Char('\\'))
            ++i;
        else if (c == QLatin1Char('0') || c == QLatin1Char('#'))
            return false;
        else if (QStringView(u"ymdhnsqw").contains(c))
            return true;
    }
    return false;
}

QString JetFormat::formatDate(const JetDate &d, const QString &patternIn)
{
    static const char *const monthNames[] = {"January",   "February", "March",    "April",
                                             "May",       "June",     "July",     "August",
                                             "September", "October",  "November", "December"};
    static const char *const dayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                           "Thursday", "Friday", "Saturday"};
    QString pattern = patternIn;
    const QString lower = pattern.toLower();
    // The client's short date format is yyyy-MM-dd.
    if (lower == QLatin1String("short date") || lower == QLatin1String("medium date")
        || lower == QLatin1String("long date"))
        pattern = QStringLiteral("yyyy-mm-dd");
    else if (lower == QLatin1String("general date"))
        pattern = d.hasTime() ? QStringLiteral("yyyy-mm-dd hh:nn:ss") : QStringLiteral("yyyy-mm-dd");
    else if (lower == QLatin1String("long time") || lower == QLatin1String("medium time"))
        pattern = QStringLiteral("hh:nn:ss");
    else if (lower == QLatin1String("short time"))
        pattern = QStringLiteral("hh:nn");

    const auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    QString out;
    // Separators leave this flag set and other letters clear it, so in "yyyy-mm-dd hh:mm" the
    // first mm is the month and the second the minutes.
    bool afterHour = false;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i].toLower();
        qsizetype run = 1;
        // Letters are compared without case, so "Yyyy" is one run of four.
        while (i + run < pattern.size() && pattern[i + run].toLower() == c)
            ++run;
        if (c == QLatin1Char('"')) {
            const qsizetype end = pattern.indexOf(QLatin1Char('"'), i + 1);
            out += pattern.mid(i + 1, (end < 0 ? pattern.size() : end) - i - 1);
            // The jump goes past the closing quote instead of by run, since the literal has its
            // own length.
            i = end < 0 ? pattern.size() : end + 1;
            continue;
        }
        if (c == QLatin1Char('\\') && i + 1 < pattern.size()) {
            out += pattern[i + 1];
            i += 2;
            continue;
        }
        if (c == QLatin1Char('y')) {
            // Four or more give the full year and two or three its last two digits. A single y is
            // the day of the year, 32 for 1 February; that branch dereferences fromParts, so the
            // year must be between 100 and 9999.
            if (run >= 4)
                out += QString::number(d.year);
            else if (run >= 2)
                out += two(d.year % 100);
            else
                out += QString::number(d.dayNumber() - JetDate::fromParts(d.year, 1, 1)->dayNumber() + 1);
        } else if (c == QLatin1Char('m')) {
            // "mm" right after an hour means minutes
            if (afterHour && run <= 2)
                out += run == 2 ? two(d.minute) : QString::number(d.minute);
            else if (run >= 4)
                out += QLatin1String(monthNames[d.month - 1]);
            else if (run == 3)
                out += QLatin1String(monthNames[d.month - 1]).left(3);
            else
                out += run == 2 ? two(d.month) : QString::number(d.month);
        } else if (c == QLatin1Char('d')) {
            // Names come from the fixed English tables, and weekday counts from 1, hence the index
            // minus 1.
            if (run >= 4)
                out += QLatin1String(dayNames[d.weekday() - 1]);
            else if (run == 3)
                out += QLatin1String(dayNames[d.weekday() - 1]).left(3);
            else
                out += run == 2 ? two(d.day) : QString::number(d.day);
        } else if (c == QLatin1Char('h')) {
            out += run >= 2 ? two(d.hour) : QString::number(d.hour);
        } else if (c == QLatin1Char('n')) {
            out += run >= 2 ? two(d.minute) : QString::number(d.minute);
        } else if (c == QLatin1Char('s')) {
            out += run >= 2 ? two(d.second) : QString::number(d.second);
        } else if (c == QLatin1Char('q')) {
            // Integer division groups the months by three: May gives 4 / 3 + 1 = 2. The length of
            // the run makes no difference.
            out += QString::number((d.month - 1) / 3 + 1);
        } else if (c == QLatin1Char('w')) {
            out += QString::number(d.weekday());
        } else {
            // Copied from the pattern rather than from c, which is in lower case, so literal text
            // keeps its case.
            out += pattern.mid(i, run);
        }
        // Updated only after the run is written, because a run of m depends on what came before
        // it.
        if (c == QLatin1Char('h'))
            afterHour = true;
        else if (c.isLetter())
            afterHour = false;
        i += run;
    }
    return out;
}

} // namespace jetsql
