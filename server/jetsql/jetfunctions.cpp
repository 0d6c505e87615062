// The Jet functions the translator knows: each one's arity, result type, SQLite form and the SQLite
// functions that implement it, in the table at the end of this file.
#include "server/jetsql/jetfunctions.h"

#include "common/error.h"
#include "server/jetsql/jetdate.h"
#include "server/jetsql/jetformat.h"

#include <QHash>
#include <QRegularExpression>

#include <climits>
#include <cmath>
#include <limits>
#include <optional>
#include <sqlite3.h>

namespace jetsql {

namespace {

bool isNull(sqlite3_value *v) { return sqlite3_value_type(v) == SQLITE_NULL; }

// The order of the two calls matters: sqlite3_value_text may convert the value to UTF-8 first, and
// sqlite3_value_bytes then gives the length of that result. A number comes out as SQLite's own
// text for it, and Null as an empty string, so callers that must tell Null from "" test isNull()
// first.
QString textArg(sqlite3_value *v)
{
    const auto *t = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return QString::fromUtf8(t, sqlite3_value_bytes(v));
}

// An empty or null QString becomes an empty text value, not Null; a function that means Null has
// to call sqlite3_result_null itself.
void resultText(sqlite3_context *c, const QString &s)
{
    const QByteArray u = s.toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy, which is needed because u is destroyed when
    // this function returns.
    sqlite3_result_text(c, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

// Gives whole values back as SQLite integers, so 3.0 shows as 3 and not as 3.0, while 2.5 stays a
// real.
void resultNumber(sqlite3_context *c, double v)
{
    // The limit of 9.0e15 lies just under 2^53, where a double still holds every whole number
    // exactly. Infinity fails the second test and NaN the first, so neither reaches the integer
    // cast.
    if (v == std::floor(v) && std::fabs(v) < 9.0e15)
        sqlite3_result_int64(c, sqlite3_int64(v));
    else
        sqlite3_result_double(c, v);
}

// Reads an argument as a number. Text counts only if the whole of it is a number; Null, blobs and
// other text give nullopt, and each caller decides whether that means Null or an error.
std::optional<double> numberArg(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return double(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return sqlite3_value_double(v);
    case SQLITE_TEXT: return JetFormat::parseNumber(textArg(v));
    default: return std::nullopt;
    }
}

// Reads an argument as a date: a number is taken as a date serial, a text is parsed. Null and
// unreadable text both give nullopt, so callers can't tell them apart from the result alone.
std::optional<JetDate> dateArg(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: return JetDate::fromSerial(sqlite3_value_double(v));
    case SQLITE_TEXT: return JetDate::parse(textArg(v));
    default: return std::nullopt;
    }
}

// Makes the running SQL statement fail with this message. It only sets the result, so the caller
// must return right after it, or a later result call would replace the error.
void typeMismatch(sqlite3_context *c, const char *function)
{
    const QByteArray msg = QByteArray("Data type mismatch in ") + function + "()";
    sqlite3_result_error(c, msg.constData(), -1);
}

// ---- numbers and text ---------------------------------------------------------------------------

void jetVal(sqlite3_context *c, int, sqlite3_value **a)
{
    // The result is a real in every branch. Text goes through val(), which takes the number at its
    // start, so "12 pcs" gives 12 where numberArg() would give nothing.
    switch (sqlite3_value_type(a[0])) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: sqlite3_result_double(c, sqlite3_value_double(a[0])); return;
    case SQLITE_NULL:
        // Val(Null) is an error in Jet; a missing sum must count as nothing, not hide the row.
        sqlite3_result_double(c, 0);
        return;
    default: sqlite3_result_double(c, JetFormat::val(textArg(a[0])));
    }
}

// Val(Format(x, "0.00")): x rounded half away from zero, a missing value counting as 0.
void jetValRound(sqlite3_context *c, int, sqlite3_value **a)
{
    const int places = sqlite3_value_int(a[1]);
    switch (sqlite3_value_type(a[0])) {
    // An integer has no decimals to round, so it is only turned into a real to match the other
    // branches.
    case SQLITE_INTEGER: sqlite3_result_double(c, double(sqlite3_value_int64(a[0]))); return;
    case SQLITE_FLOAT:
        sqlite3_result_double(c, JetFormat::round(sqlite3_value_double(a[0]), places, false));
        return;
    case SQLITE_TEXT: {
        const auto v = JetFormat::parseNumber(textArg(a[0]));
        // Text that is a number as a whole is rounded. Other text is left alone by Format(), so
        // Val() reads its leading number unrounded: with two places "2.675" gives 2.68, but "2.675
        // kg" gives 2.675.
        sqlite3_result_double(c, v ? JetFormat::round(*v, places, false) : JetFormat::val(textArg(a[0])));
        return;
    }
    default: sqlite3_result_double(c, 0);
    }
}

// Serves CStr(), Str(), Format() with one argument and the & operator. A second argument other
// than 0 selects the form of Str(), where 5 becomes " 5" and -5 stays "-5".
void jetStr(sqlite3_context *c, int n, sqlite3_value **a)
{
    const bool strFunction = n > 1 && sqlite3_value_int(a[1]) != 0;
    switch (sqlite3_value_type(a[0])) {
    case SQLITE_NULL: sqlite3_result_null(c); return;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: {
        const double v = sqlite3_value_double(a[0]);
        // Integers are printed from their 64-bit value, so long ones keep all their digits;
        // numberText() would cut them to 15 significant digits.
        QString s = sqlite3_value_type(a[0]) == SQLITE_INTEGER ? QString::number(sqlite3_value_int64(a[0]))
                                                               : JetFormat::numberText(v);
        if (strFunction && v >= 0)
            s.prepend(QLatin1Char(' ')); // Str() leaves room for the sign
        resultText(c, s);
        return;
    }
    // Text is handed back as it is, without a trip through QString.
    default: sqlite3_result_value(c, a[0]);
    }
}

// The pattern, not the value, decides the kind of formatting: with a date pattern a number is read
// as a date serial, with any other pattern a text such as "2.5" is read as a number.
void jetFormat(sqlite3_context *c, int, sqlite3_value **a)
{
    if (isNull(a[0])) {
        sqlite3_result_null(c);
        return;
    }
    // A Null pattern is treated as an empty one, so the value is still formatted and the result is
    // not Null.
    const QString pattern = isNull(a[1]) ? QString() : textArg(a[1]);
    if (JetFormat::isDatePattern(pattern)) {
        if (const auto d = dateArg(a[0])) {
            resultText(c, JetFormat::formatDate(*d, pattern));
            return;
        }
    } else if (const auto v = numberArg(a[0])) {
        resultText(c, JetFormat::formatNumber(*v, pattern));
        return;
    }
    resultText(c, textArg(a[0])); // a text that is neither stays as it is
}

// Uses half to even, unlike the Format() path: Round(2.5) is 2 and Round(3.5) is 4. Null stays
// Null, but text that is not a number fails the statement.
void jetRound(sqlite3_context *c, int n, sqlite3_value **a)
{
    if (isNull(a[0])) {
        sqlite3_result_null(c);
        return;
    }
    const auto v = numberArg(a[0]);
    if (!v)
        return typeMismatch(c, "Round");
    // The function is registered for any number of arguments, so a[1] may be read only when n says
    // it is there.
    const int places = n > 1 ? sqlite3_value_int(a[1]) : 0;
    sqlite3_result_double(c, JetFormat::round(*v, places, true));
}

void jetCint(sqlite3_context *c, int, sqlite3_value **a)
{
    if (isNull(a[0])) {
        sqlite3_result_null(c);
        return;
    }
    // Integers skip the double conversion, which would change values beyond 2^53.
    if (sqlite3_value_type(a[0]) == SQLITE_INTEGER) {
        sqlite3_result_int64(c, sqlite3_value_int64(a[0]));
        return;
    }
    const auto v = numberArg(a[0]);
    if (!v)
        return typeMismatch(c, "CInt");
    sqlite3_result_int64(c, sqlite3_int64(JetFormat::round(*v, 0, true)));
}

// Shared body of Int() and Fix(), which differ only below zero: Int(-2.5) is -3, Fix(-2.5) is -2.
// The name is used for the error text.
void jetIntFix(sqlite3_context *c, sqlite3_value **a, bool fix, const char *name)
{
    if (isNull(a[0])) {
        sqlite3_result_null(c);
        return;
    }
    const auto v = numberArg(a[0]);
    if (!v)
        return typeMismatch(c, name);
    resultNumber(c, fix ? std::trunc(*v) : std::floor(*v));
}

void jetInt(sqlite3_context *c, int, sqlite3_value **a) { jetIntFix(c, a, false, "Int"); }
void jetFix(sqlite3_context *c, int, sqlite3_value **a) { jetIntFix(c, a, true, "Fix"); }

// Null and text that is not a number both give Null here, where Round() and CInt() raise an error
// for such text.
void jetSgn(sqlite3_context *c, int, sqlite3_value **a)
{
    const auto v = numberArg(a[0]);
    if (!v) {
        sqlite3_result_null(c);
        return;
    }
    sqlite3_result_int(c, *v > 0 ? 1 : *v < 0 ? -1 : 0);
}

// A negative number gives Null instead of failing the whole query, as does an argument that is not
// a number.
void jetSqr(sqlite3_context *c, int, sqlite3_value **a)
{
    const auto v = numberArg(a[0]);
    if (!v || *v < 0) {
        sqlite3_result_null(c);
        return;
    }
    sqlite3_result_double(c, std::sqrt(*v));
}

// Implements x ^ y. A whole result comes back as an integer, so 2 ^ 10 is 1024, while 2 ^ -1 is
// 0.5. A result that is not a number, as for (-8) ^ 0.5, ends up as Null because SQLite stores NaN
// that way.
void jetPow(sqlite3_context *c, int, sqlite3_value **a)
{
    const auto x = numberArg(a[0]);
    const auto y = numberArg(a[1]);
    if (!x || !y) {
        sqlite3_result_null(c);
        return;
    }
    resultNumber(c, std::pow(*x, *y));
}

void jetRight(sqlite3_context *c, int, sqlite3_value **a)
{
    if (isNull(a[0]) || isNull(a[1])) {
        sqlite3_result_null(c);
        return;
    }
    const QString s = textArg(a[0]);
    const qint64 n = sqlite3_value_int64(a[1]);
    // The test for n <= 0 is needed because QString::right() returns the whole string for a
    // negative count. A count beyond the length also gives the whole string, which is what Right()
    // wants.
    resultText(c, n <= 0 ? QString() : s.right(qsizetype(n)));
}

// The arguments are start, text and searched text, with positions counted from 1. emitInstr()
// fills in a start of 1 when the query gives none.
void jetInstr(sqlite3_context *c, int, sqlite3_value **a)
{
    if (isNull(a[0]) || isNull(a[1]) || isNull(a[2])) {
        sqlite3_result_null(c);
        return;
    }
    const qint64 start = sqlite3_value_int64(a[0]);
    if (start < 1) {
        sqlite3_result_error(c, "Invalid start position in InStr()", -1);
        return;
    }
    // Text in queries compares without regard to case.
    const QString hay = textArg(a[1]);
    const QString needle = textArg(a[2]);
    // A start past the end finds nothing, even for an empty needle. This also covers an empty
    // text, since start is at least 1 here.
    if (start > hay.size()) {
        sqlite3_result_int(c, 0);
        return;
    }
    // Positions shift by one between Jet and Qt, and the +1 also turns Qt's -1 for "not found"
    // into 0. For "Banana" and "AN", start 1 gives 2 and start 3 gives 4. An empty needle gives
    // start itself.
    sqlite3_result_int64(c, hay.indexOf(needle, qsizetype(start - 1), Qt::CaseInsensitive) + 1);
}

void jetSpace(sqlite3_context *c, int, sqlite3_value **a)
{
    if (isNull(a[0])) {
        sqlite3_result_null(c);
        return;
    }
    // The count is held between 0 and 1 << 20 (1048576): a negative one gives an empty text, and a
    // huge one can't make a single call allocate without limit.
    resultText(c,
               QString(qsizetype(std::max<sqlite3_int64>(
                           0, std::min<sqlite3_int64>(sqlite3_value_int64(a[0]), 1 << 20))),
                       QLatin1Char(' ')));
}

void jetString(sqlite3_context *c, int, sqlite3_value **a)
{
    if (isNull(a[0]) || isNull(a[1])) {
        sqlite3_result_null(c);
        return;
    }
    // The same bounds as in jetSpace().
    const qsizetype n =
        qsizetype(std::max<sqlite3_int64>(0, std::min<sqlite3_int64>(sqlite3_value_int64(a[0]), 1 << 20)));
    // The repeated character is the first one of a text or the one with the given code: String(3,
    // "ab") is "aaa" and String(2, 65) is "AA".
    QChar ch;
    if (sqlite3_value_type(a[1]) == SQLITE_TEXT) {
        const QString s = textArg(a[1]);
        ch = s.isEmpty() ? QChar() : s[0];
    } else {
        ch = QChar(char16_t(sqlite3_value_int(a[1])));
    }
    resultText(c, QString(n, ch));
}

// Text is numeric exactly when numberArg() would accept it, since both use parseNumber(). Null and
// blobs give 0, not Null.
void jetIsNumeric(sqlite3_context *c, int, sqlite3_value **a)
{
    switch (sqlite3_value_type(a[0])) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: sqlite3_result_int(c, 1); return;
    case SQLITE_TEXT: sqlite3_result_int(c, JetFormat::parseNumber(textArg(a[0])) ? 1 : 0); return;
    default: sqlite3_result_int(c, 0);
    }
}

// Jet's LIKE: '%' or '*' any run, '_' one character, [abc], [a-z] and [!abc] classes; case is
// ignored as everywhere in text comparison.
bool likeMatch(QStringView s, QStringView p)
{
    // si and pi walk through text and pattern. starP is the last wildcard met, or -1, and starS
    // the text position where the part after it is currently tried. Going back to the latest
    // wildcard is enough, because an earlier one taking more text could not open a match that the
    // later one can't reach; this avoids recursion.
    qsizetype si = 0, pi = 0, starP = -1, starS = 0;
    const auto classMatch = [](QStringView p, qsizetype &pi, QChar c) {
        // p[pi] == '['; returns whether c matches and moves pi past ']'
        qsizetype i = pi + 1;
        bool negate = false;
        if (i < p.size() && (p[i] == QLatin1Char('!') || p[i] == QLatin1Char('^'))) {
            negate = true;
            ++i;
        }
        bool match = false;
        const QChar lc = c.toCaseFolded();
        // A ']' directly after '[' or '[!' is a member of the class and not its end, so "[]]"
        // matches a single ']'.
        bool first = true;
        while (i < p.size() && (first || p[i] != QLatin1Char(']'))) {
            first = false;
            QChar lo = p[i].toCaseFolded();
            QChar hi = lo;
            // A '-' makes a range only with a character on both sides. In "[a-]" the ']' follows
            // it, so the '-' is an ordinary member.
            if (i + 2 < p.size() && p[i + 1] == QLatin1Char('-') && p[i + 2] != QLatin1Char(']')) {
                hi = p[i + 2].toCaseFolded();
                i += 2;
            }
            // Both ends and the tested character are case-folded, so [A-C] also takes "b".
            if (lc >= lo && lc <= hi)
                match = true;
            ++i;
        }
        // A class without a closing ']' runs to the end of the pattern, and pi then stops at
        // p.size() instead of going past it.
        pi = i < p.size() ? i + 1 : i;
        return match != negate;
    };
    while (si < s.size()) {
        if (pi < p.size()) {
            const QChar pc = p[pi];
            // Wildcards are tested before literal characters, so a '*' or '%' in the text can be
            // asked for only through a class such as "[*]".
            if (pc == QLatin1Char('%') || pc == QLatin1Char('*')) {
                // The wildcard first stands for nothing; it takes in characters only when what
                // follows it fails to match.
                starP = pi++;
                starS = si;
                continue;
            }
            if (pc == QLatin1Char('[')) {
                qsizetype np = pi;
                if (classMatch(p, np, s[si])) {
                    pi = np;
                    ++si;
                    continue;
                }
            } else if (pc == QLatin1Char('_') || pc.toCaseFolded() == s[si].toCaseFolded()) {
                ++pi;
                ++si;
                continue;
            }
        }
        // Without a wildcard to widen, the first mismatch is final. This is also reached when the
        // pattern is used up but text remains.
        if (starP < 0)
            return false;
        // Lets the wildcard take one more character and tries the rest of the pattern again. For
        // "abcbd" and "*bd", the try at the first b fails on c, starS moves on to the second b,
        // and "bd" matches there.
        pi = starP + 1;
        si = ++starS;
    }
    // The text is used up, so what is left of the pattern may only be wildcards: "abc" matches
    // "abc*" but not "abc_".
    while (pi < p.size() && (p[pi] == QLatin1Char('%') || p[pi] == QLatin1Char('*')))
        ++pi;
    return pi == p.size();
}

void jetLike(sqlite3_context *c, int, sqlite3_value **a)
{
    if (isNull(a[0]) || isNull(a[1])) {
        sqlite3_result_null(c);
        return;
    }
    // The string views point into temporary strings, which live until the end of this full
    // expression and so outlast the call. Numbers are compared by their text.
    sqlite3_result_int(c, likeMatch(textArg(a[0]), textArg(a[1])) ? 1 : 0);
}

// ---- dates --------------------------------------------------------------------------------------

enum class Interval { Year, Quarter, Month, DayOfYear, Day, Weekday, Week, Hour, Minute, Second, Invalid };

// Blanks and case are ignored. Note that "m" is the month and "n" the minute. An unknown code
// gives Invalid, so that each caller can report it under its own function name; Null must be
// caught before, as it would read as an empty code.
Interval intervalArg(sqlite3_value *v)
{
    const QString s = textArg(v).trimmed().toLower();
    if (s == QLatin1String("yyyy"))
        return Interval::Year;
    if (s == QLatin1String("q"))
        return Interval::Quarter;
    if (s == QLatin1String("m"))
        return Interval::Month;
    if (s == QLatin1String("y"))
        return Interval::DayOfYear;
    if (s == QLatin1String("d"))
        return Interval::Day;
    if (s == QLatin1String("w"))
        return Interval::Weekday;
    if (s == QLatin1String("ww"))
        return Interval::Week;
    if (s == QLatin1String("h"))
        return Interval::Hour;
    if (s == QLatin1String("n"))
        return Interval::Minute;
    if (s == QLatin1String("s"))
        return Interval::Second;
    return Interval::Invalid;
}

// Division rounding down, where C++ rounds toward zero: floorDiv(-1, 12) is -1, not 0. Without it,
// values on both sides of zero would fall into the same year, hour or minute.
qint64 floorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Moves a date by whole months, forward or back, and keeps the time of day. The other date steps
// go through the serial, which can't express months of different length.
JetDate addMonths(const JetDate &d, qint64 months)
{
    // Months are counted from year 0 with January as 0. For 2024-01 less one month the total is
    // 24287, which splits into year 2023 and month 12.
    const qint64 total = qint64(d.year) * 12 + (d.month - 1) + months;
    JetDate r = d;
    r.year = int(floorDiv(total, 12));
    r.month = int(total - qint64(r.year) * 12) + 1;
    // A day the target month lacks becomes its last day: 2024-01-31 plus one month is 2024-02-29.
    r.day = std::min(d.day, JetDate::daysInMonth(r.year, r.month));
    return r;
}

// Brings any date value to the one text form that the date functions return. The Null for an
// unreadable date is also how emitIsDate() tells dates from other values.
void jetCdate(sqlite3_context *c, int, sqlite3_value **a)
{
    const auto d = dateArg(a[0]);
    if (!d) {
        sqlite3_result_null(c);
        return;
    }
    resultText(c, d->iso());
}

// The operators date + days and date - days, registered as jet_date_add; the DateAdd() function is
// jet_dateadd, a different one. Fractions count as time, so adding 0.5 moves the date by twelve
// hours.
void jetDateAdd(sqlite3_context *c, int, sqlite3_value **a)
{
    const auto d = dateArg(a[0]);
    const auto n = numberArg(a[1]);
    if (!d || !n) {
        sqlite3_result_null(c);
        return;
    }
    resultText(c, JetDate::fromSerial(d->serial() + *n).iso());
}

// The operator date - date, first minus second, in days with the time as a fraction. DateDiff(),
// registered as jet_datediff, counts the other way round: its second date minus its first.
void jetDateDiffDays(sqlite3_context *c, int, sqlite3_value **a)
{
    const auto x = dateArg(a[0]);
    const auto y = dateArg(a[1]);
    if (!x || !y) {
        sqlite3_result_null(c);
        return;
    }
    resultNumber(c, x->serial() - y->serial());
}

void jetDatePart(sqlite3_context *c, int, sqlite3_value **a)
{
    const auto d = dateArg(a[1]);
    // The interval is tested for Null here because intervalArg() would read Null as an unknown
    // code and the query would fail.
    if (isNull(a[0]) || !d) {
        sqlite3_result_null(c);
        return;
    }
    // January 1 exists in the year of any date, so the optional is read without a test. Both the
    // day of the year and the week are counted from it.
    const qint64 jan1 = JetDate::fromParts(d->year, 1, 1)->dayNumber();
    qint64 v = 0;
    switch (intervalArg(a[0])) {
    case Interval::Year: v = d->year; break;
    // Integer division groups the months by three: March gives 2 / 3 + 1 = 1, April 3 / 3 + 1 = 2.
    case Interval::Quarter: v = (d->month - 1) / 3 + 1; break;
    case Interval::Month: v = d->month; break;
    case Interval::DayOfYear: v = d->dayNumber() - jan1 + 1; break;
    case Interval::Day: v = d->day; break;
    case Interval::Weekday: v = d->weekday(); break;
    case Interval::Week: {
        JetDate first = *JetDate::fromParts(d->year, 1, 1);
        // Week 1 is the one holding January 1, and a new week begins each Sunday. In 2024 January
        // 1 is a Monday, weekday 2: the 6th gives (5 + 2 - 1) / 7 + 1 = 1, and Sunday the 7th
        // gives (6 + 2 - 1) / 7 + 1 = 2.
        v = (d->dayNumber() - jan1 + first.weekday() - 1) / 7 + 1;
        break;
    }
    case Interval::Hour: v = d->hour; break;
    case Interval::Minute: v = d->minute; break;
    case Interval::Second: v = d->second; break;
    case Interval::Invalid: sqlite3_result_error(c, "Invalid interval in DatePart()", -1); return;
    }
    sqlite3_result_int64(c, v);
}

void jetDateDiff(sqlite3_context *c, int, sqlite3_value **a)
{
    const auto x = dateArg(a[1]);
    const auto y = dateArg(a[2]);
    if (isNull(a[0]) || !x || !y) {
        sqlite3_result_null(c);
        return;
    }
    // Jet counts the boundaries crossed between the two dates.
    const auto seconds = [](const JetDate &d) {
        // Whole seconds keep the time intervals exact; differences of fractional serials could
        // land just beside a boundary.
        return d.dayNumber() * 86400 + d.hour * 3600 + d.minute * 60 + d.second;
    };
    // The day number of the Sunday that begins the date's week, with weekday 1 being Sunday.
    const auto sunday = [](const JetDate &d) { return d.dayNumber() - (d.weekday() - 1); };
    qint64 v = 0;
    switch (intervalArg(a[0])) {
    // Only the year numbers count, so from December 31 to the next day is 1 year.
    case Interval::Year: v = y->year - x->year; break;
    case Interval::Quarter:
        v = (y->year * 4 + (y->month - 1) / 3) - (x->year * 4 + (x->month - 1) / 3);
        break;
    case Interval::Month: v = (y->year * 12 + y->month) - (x->year * 12 + x->month); break;
    case Interval::DayOfYear:
    case Interval::Day: v = y->dayNumber() - x->dayNumber(); break;
    // "w" counts full spans of seven days, while "ww" below counts the Sundays passed. From
    // Saturday 2024-01-06 to Sunday 2024-01-07, "w" gives 0 and "ww" gives 1.
    case Interval::Weekday: v = (y->dayNumber() - x->dayNumber()) / 7; break;
    case Interval::Week: v = (sunday(*y) - sunday(*x)) / 7; break;
    // Each side is cut down to its hour before subtracting, so 09:59 to 10:01 is 1 hour although
    // only two minutes lie between. floorDiv() keeps this right for negative second counts.
    case Interval::Hour: v = floorDiv(seconds(*y), 3600) - floorDiv(seconds(*x), 3600); break;
    case Interval::Minute: v = floorDiv(seconds(*y), 60) - floorDiv(seconds(*x), 60); break;
    case Interval::Second: v = seconds(*y) - seconds(*x); break;
    case Interval::Invalid: sqlite3_result_error(c, "Invalid interval in DateDiff()", -1); return;
    }
    sqlite3_result_int64(c, v);
}

void jetDateAddInterval(sqlite3_context *c, int, sqlite3_value **a)
{
    const auto num = numberArg(a[1]);
    const auto d = dateArg(a[2]);
    if (isNull(a[0]) || !num || !d) {
        sqlite3_result_null(c);
        return;
    }
    // The count loses its fraction toward zero before use: 1.9 months add one month, and -1.9 take
    // one off.
    const qint64 n = qint64(std::trunc(*num));
    JetDate r = *d;
    switch (intervalArg(a[0])) {
    // Years and quarters go through months to get the same cut at the end of the month: 2024-02-29
    // plus one year is 2025-02-28.
    case Interval::Year: r = addMonths(*d, n * 12); break;
    case Interval::Quarter: r = addMonths(*d, n * 3); break;
    case Interval::Month: r = addMonths(*d, n); break;
    case Interval::DayOfYear:
    case Interval::Day:
    // All three codes add plain days; "w" does not skip weekends.
    case Interval::Weekday: r = JetDate::fromSerial(d->serial() + double(n)); break;
    case Interval::Week: r = JetDate::fromSerial(d->serial() + double(n) * 7); break;
    // Hours, minutes and seconds are added as fractions of a day, so they carry over into the date
    // by themselves.
    case Interval::Hour: r = JetDate::fromSerial(d->serial() + double(n) / 24.0); break;
    case Interval::Minute: r = JetDate::fromSerial(d->serial() + double(n) / 1440.0); break;
    case Interval::Second: r = JetDate::fromSerial(d->serial() + double(n) / 86400.0); break;
    case Interval::Invalid: sqlite3_result_error(c, "Invalid interval in DateAdd()", -1); return;
    }
    // A result outside the years 100 to 9999 becomes Null, so one extreme row doesn't fail the
    // query.
    if (r.year < 100 || r.year > 9999) {
        sqlite3_result_null(c);
        return;
    }
    resultText(c, r.iso());
}

void jetDateSerial(sqlite3_context *c, int, sqlite3_value **a)
{
    const auto y = numberArg(a[0]);
    const auto m = numberArg(a[1]);
    const auto d = numberArg(a[2]);
    if (!y || !m || !d) {
        sqlite3_result_null(c);
        return;
    }
    // Fractions are dropped, and years of one or two digits are completed: 29 gives 2029, 30 gives
    // 1930. Years from 100 on and negative ones are taken as written.
    qint64 year = qint64(*y);
    if (year >= 0 && year < 30)
        year += 2000;
    else if (year >= 30 && year < 100)
        year += 1900;
    // Months and days beyond their range roll over, as in Jet: DateSerial(2008, 13, 0) is 2008-12-31.
    JetDate first = *JetDate::fromParts(2000, 1, 1);
    // The year is set directly on a valid January 1, so even an odd year can take part in the
    // rollover; the range is tested only on the final date.
    first.year = int(year);
    first = addMonths(first, qint64(*m) - 1);
    // In the example above, month 13 moves 2008-01-01 to 2009-01-01, and day 0 then adds -1 day,
    // which gives 2008-12-31.
    const JetDate r = JetDate::fromSerial(first.serial() + double(qint64(*d) - 1));
    if (r.year < 100 || r.year > 9999) {
        sqlite3_result_null(c);
        return;
    }
    resultText(c, r.iso());
}

// ---- aggregates ---------------------------------------------------------------------------------

struct Picked {
    // A copy owned by the aggregate, to be released with sqlite3_value_free. It is null until the
    // first row, since SQLite zeroes the aggregate's memory when it is first asked for.
    sqlite3_value *value;
};

// Keeps the first row's value. The copy is needed because an argument is valid only during the
// step call. A Null in the first row is copied as a value too, so p->value is then set and later
// rows don't replace it.
void firstStep(sqlite3_context *c, int, sqlite3_value **a)
{
    auto *p = static_cast<Picked *>(sqlite3_aggregate_context(c, sizeof(Picked)));
    if (p && !p->value)
        p->value = sqlite3_value_dup(a[0]);
}

// Keeps replacing the value, so the last row SQLite delivers wins. The previous copy is freed
// first; on the first row that is a null pointer, which sqlite3_value_free accepts.
void lastStep(sqlite3_context *c, int, sqlite3_value **a)
{
    auto *p = static_cast<Picked *>(sqlite3_aggregate_context(c, sizeof(Picked)));
    if (!p)
        return;
    sqlite3_value_free(p->value);
    p->value = sqlite3_value_dup(a[0]);
}

void pickedFinal(sqlite3_context *c)
{
    // A size of 0 asks for the existing memory without allocating any. Over no rows no step has
    // run, the pointer is null, and the result is Null.
    auto *p = static_cast<Picked *>(sqlite3_aggregate_context(c, 0));
    if (!p || !p->value) {
        sqlite3_result_null(c);
        return;
    }
    // SQLite copies the value into the result here, so the aggregate's own copy can be freed after
    // it, but not before.
    sqlite3_result_value(c, p->value);
    sqlite3_value_free(p->value);
    p->value = nullptr;
}

// Hex(n): n rounded to a whole number, in upper-case hexadecimal; negative numbers as Jet's
// 16-bit Integer or 32-bit Long holds them.
void jetHex(sqlite3_context *c, int, sqlite3_value **a)
{
    if (isNull(a[0])) {
        sqlite3_result_null(c);
        return;
    }
    const auto v = numberArg(a[0]);
    // The limit is tested before rounding and conversion, so the cast below stays in range.
    if (!v || std::fabs(*v) > 2147483647.0)
        return typeMismatch(c, "Hex");
    qint64 n = qint64(JetFormat::round(*v, 0, true));
    // Adds 2^16 or 2^32 to get the two's complement form: -1 becomes 65535, "FFFF", while -32769
    // no longer fits 16 bits and becomes 4294934527, "FFFF7FFF".
    if (n < 0)
        n += n >= -32768 ? 65536 : (qint64(1) << 32);
    resultText(c, QString::number(n, 16).toUpper());
}

// ---- the table ----------------------------------------------------------------------------------

QString plain(const char *name, const QStringList &args)
{
    // The arguments are finished SQL text and are joined without quoting.
    return QLatin1String(name) + QLatin1Char('(') + args.join(QLatin1String(", ")) + QLatin1Char(')');
}

// A Jet function that maps to one engine function, with an optional first argument of its own.
template <const char *Name> QString mapped(const SqliteCall &c) { return plain(Name, c.args); }

// Named arrays, because a template argument can't be a string literal. A jet_ name here has to
// match the name registered in the table below; the others are SQLite's built-in functions.
constexpr char kJetVal[] = "jet_val", kJetStr[] = "jet_str", kJetCint[] = "jet_cint", kJetInt[] = "jet_int",
               kJetFix[] = "jet_fix", kAbs[] = "abs", kJetSgn[] = "jet_sgn", kJetSqr[] = "jet_sqr",
               kJetRound[] = "jet_round", kLength[] = "length", kJetRight[] = "jet_right", kTrim[] = "trim",
               kLtrim[] = "ltrim", kRtrim[] = "rtrim", kUpper[] = "upper", kLower[] = "lower",
               kJetSpace[] = "jet_space", kJetString[] = "jet_string", kChar[] = "char",
               kUnicode[] = "unicode", kJetIsNumeric[] = "jet_isnumeric", kJetCdate[] = "jet_cdate",
               kJetDatediff[] = "jet_datediff", kJetDateadd[] = "jet_dateadd",
               kJetDateserial[] = "jet_dateserial", kSum[] = "sum", kAvg[] = "avg", kMin[] = "min",
               kMax[] = "max", kJetFirst[] = "jet_first", kJetLast[] = "jet_last", kJetHex[] = "jet_hex";

// Year(d) and its kin: jet_datepart with Jet's interval code first.
template <const char *Code> QString datePart(const SqliteCall &c)
{
    // Both texts go in through one arg() call, which fills the places in a single pass. With
    // chained calls, a "%1" inside the argument's SQL, as in a Like pattern, could be taken for a
    // place to fill.
    return QStringLiteral("jet_datepart('%1', %2)").arg(QLatin1String(Code), c.args[0]);
}

// The codes must be ones that intervalArg() knows, hence "n" for minutes.
constexpr char kYyyy[] = "yyyy", kM[] = "m", kD[] = "d", kH[] = "h", kN[] = "n", kS[] = "s", kW[] = "w";

QString emitVal(const SqliteCall &c)
{
    // Val(Format(x, "0.00")) is how the client rounds money; no need to go through text.
    const ast::Expr &inner = *c.call.args[0];
    // The tests run from left to right and depend on that order: the argument count is checked
    // before args[1] is read. Only a literal pattern qualifies, as its decimals must be known
    // during translation.
    if (inner.kind == ast::ExprKind::Call && inner.function == QLatin1String("format")
        && inner.args.size() == 2 && inner.args[1]->kind == ast::ExprKind::Literal
        && inner.args[1]->literal == ast::LiteralKind::Text) {
        // Accepts only digits places with at most one point. Patterns with a thousands separator,
        // a percent sign or sections change the text in other ways and take the general path.
        static const QRegularExpression plainDecimals(QStringLiteral("^[0#]*(\\.[0#]*)?$"));
        const QString &pattern = inner.args[1]->text;
        if (!pattern.isEmpty() && plainDecimals.match(pattern).hasMatch()) {
            const qsizetype point = pattern.indexOf(QLatin1Char('.'));
            // The characters after the point give the decimals: "0.00" has length 4 and its point
            // at 1, so 4 - 1 - 1 = 2. A pattern without a point gives 0.
            const qsizetype places = point < 0 ? 0 : pattern.size() - point - 1;
            return QStringLiteral("jet_valround(%1, %2)").arg(c.expression(*inner.args[0])).arg(places);
        }
    }
    return plain("jet_val", c.args);
}

QString emitSwitch(const SqliteCall &c)
{
    // argumentError() throws, so the loop below can rely on a value following each condition.
    if (c.args.size() % 2)
        argumentError(c.call, "pairs of condition and value");
    QString out = QStringLiteral("(CASE");
    // CASE tests its conditions in order, so the first true pair wins, as in Switch().
    for (qsizetype i = 0; i < c.args.size(); i += 2)
        out += QStringLiteral(" WHEN %1 THEN %2").arg(c.args[i], c.args[i + 1]);
    return out + QLatin1String(" END)"); // no condition true: Null
}

QString emitChoose(const SqliteCall &c)
{
    // The index is rounded by jet_cint and compared with 1, 2 and so on: Choose(2, a, b) becomes
    // (CASE jet_cint(2) WHEN 1 THEN a WHEN 2 THEN b END). An index outside the list matches no
    // branch and gives Null.
    QString out = QStringLiteral("(CASE jet_cint(%1)").arg(c.args[0]);
    for (qsizetype i = 1; i < c.args.size(); ++i)
        out += QStringLiteral(" WHEN %1 THEN %2").arg(i).arg(c.args[i]);
    return out + QLatin1String(" END)");
}

// Forms written out; the simple ones use mapped<> above.
QString emitIif(const SqliteCall &c)
{
    // A Null condition is not true, so it selects the third argument.
    return QStringLiteral("(CASE WHEN %1 THEN %2 ELSE %3 END)").arg(c.args[0], c.args[1], c.args[2]);
}
QString emitIsNull(const SqliteCall &c) { return QStringLiteral("(%1 IS NULL)").arg(c.args[0]); }
QString emitNz(const SqliteCall &c)
{
    // Without a replacement value, the type found during translation decides: text gets an empty
    // string, all other types get 0.
    if (c.args.size() == 2)
        return QStringLiteral("coalesce(%1, %2)").arg(c.args[0], c.args[1]);
    const bool text = c.call.args[0]->type == ast::ValueType::Text;
    return QStringLiteral("coalesce(%1, %2)")
        .arg(c.args[0], text ? QStringLiteral("''") : QStringLiteral("0"));
}
QString emitStr(const SqliteCall &c) { return QStringLiteral("jet_str(%1, 1)").arg(c.args[0]); }
QString emitFormat(const SqliteCall &c)
{
    // Without a pattern, Format() gives the same text as CStr().
    return c.args.size() == 1 ? plain("jet_str", c.args) : plain("jet_format", c.args);
}
QString emitReal(const SqliteCall &c) { return QStringLiteral("CAST(%1 AS REAL)").arg(c.args[0]); }
// Null stays Null, since a comparison with Null is Null in SQL.
QString emitCbool(const SqliteCall &c) { return QStringLiteral("(%1 <> 0)").arg(c.args[0]); }
QString emitIsDate(const SqliteCall &c)
{
    return QStringLiteral("(jet_cdate(%1) IS NOT NULL)").arg(c.args[0]);
}
QString emitLeft(const SqliteCall &c)
{
    return QStringLiteral("substr(%1, 1, %2)").arg(c.args[0], c.args[1]);
}
// Mid() and substr() agree in argument order and in counting from 1, and both take the rest of the
// text when the length is left out.
QString emitMid(const SqliteCall &c) { return plain("substr", c.args); }
QString emitInstr(const SqliteCall &c)
{
    // jet_instr takes exactly three arguments, so the short form gets its start of 1 here.
    // Otherwise the first argument is the start.
    if (c.args.size() == 2)
        return QStringLiteral("jet_instr(1, %1, %2)").arg(c.args[0], c.args[1]);
    return QStringLiteral("jet_instr(%1, %2, %3)").arg(c.args[0], c.args[1], c.args[2]);
}
QString emitNow(const SqliteCall &)
{
    return QStringLiteral("strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime')");
}
QString emitDate(const SqliteCall &) { return QStringLiteral("date('now', 'localtime')"); }
// A bare time is stored on 1899-12-30, day 0 of Jet's date serials, so its serial is just the
// fraction of the day.
QString emitTime(const SqliteCall &) { return QStringLiteral("('1899-12-30 ' || time('now', 'localtime'))"); }
QString emitDatePart(const SqliteCall &c) { return plain("jet_datepart", c.args); }
QString emitCount(const SqliteCall &c)
{
    // count(*) counts rows, while count(x) leaves out those where x is Null.
    return c.call.star ? QStringLiteral("count(*)") : plain("count", c.args);
}

// Entries used by more than one Jet function. Each row of the table lists the jet_ functions its
// SQL calls, so a form that starts using another one needs it added to its row. An argument count
// of -1 means any number.
constexpr SqliteFunction kCint{"jet_cint", 1, jetCint}, kStr{"jet_str", -1, jetStr},
    kCdate{"jet_cdate", 1, jetCdate}, kDatePart{"jet_datepart", 2, jetDatePart};

constexpr int kAny = INT_MAX;
using R = ResultType;

// clang-format off
const JetFunction kFunctions[] = {
    // conditions
    {"iif", 3, 3, R::FromSecond, emitIif},
    {"switch", 2, kAny, R::SwitchValues, emitSwitch},
    {"choose", 2, kAny, R::FromSecond, emitChoose, {kCint}},
    {"isnull", 1, 1, R::Boolean, emitIsNull},
    {"nz", 1, 2, R::AllArguments, emitNz},
    // conversions
    {"val", 1, 1, R::Number, emitVal, {{"jet_val", 1, jetVal}, {"jet_valround", 2, jetValRound}}},
    {"cstr", 1, 1, R::Text, mapped<kJetStr>, {kStr}},
    {"str", 1, 1, R::Text, emitStr, {kStr}},
    {"format", 1, 2, R::Text, emitFormat, {kStr, {"jet_format", 2, jetFormat}}},
    {"cint", 1, 1, R::Number, mapped<kJetCint>, {kCint}},
    {"clng", 1, 1, R::Number, mapped<kJetCint>, {kCint}},
    {"cdbl", 1, 1, R::Number, emitReal},
    {"csng", 1, 1, R::Number, emitReal},
    {"ccur", 1, 1, R::Number, emitReal},
    {"cbool", 1, 1, R::Boolean, emitCbool},
    {"cdate", 1, 1, R::Date, mapped<kJetCdate>, {kCdate}},
    {"datevalue", 1, 1, R::Date, mapped<kJetCdate>, {kCdate}},
    {"hex", 1, 1, R::Text, mapped<kJetHex>, {{"jet_hex", 1, jetHex}}},
    {"isnumeric", 1, 1, R::Boolean, mapped<kJetIsNumeric>, {{"jet_isnumeric", 1, jetIsNumeric}}},
    {"isdate", 1, 1, R::Boolean, emitIsDate, {kCdate}},
    // numbers
    {"int", 1, 1, R::Number, mapped<kJetInt>, {{"jet_int", 1, jetInt}}},
    {"fix", 1, 1, R::Number, mapped<kJetFix>, {{"jet_fix", 1, jetFix}}},
    {"abs", 1, 1, R::Number, mapped<kAbs>},
    {"sgn", 1, 1, R::Number, mapped<kJetSgn>, {{"jet_sgn", 1, jetSgn}}},
    {"sqr", 1, 1, R::Number, mapped<kJetSqr>, {{"jet_sqr", 1, jetSqr}}},
    {"round", 1, 2, R::Number, mapped<kJetRound>, {{"jet_round", -1, jetRound}}},
    // text
    {"len", 1, 1, R::Number, mapped<kLength>},
    {"left", 2, 2, R::Text, emitLeft},
    {"right", 2, 2, R::Text, mapped<kJetRight>, {{"jet_right", 2, jetRight}}},
    {"mid", 2, 3, R::Text, emitMid},
    {"instr", 2, 4, R::Number, emitInstr, {{"jet_instr", 3, jetInstr}}},
    {"trim", 1, 1, R::Text, mapped<kTrim>},
    {"ltrim", 1, 1, R::Text, mapped<kLtrim>},
    {"rtrim", 1, 1, R::Text, mapped<kRtrim>},
    {"ucase", 1, 1, R::Text, mapped<kUpper>},
    {"lcase", 1, 1, R::Text, mapped<kLower>},
    {"space", 1, 1, R::Text, mapped<kJetSpace>, {{"jet_space", 1, jetSpace}}},
    {"string", 2, 2, R::Text, mapped<kJetString>, {{"jet_string", 2, jetString}}},
    {"chr", 1, 1, R::Text, mapped<kChar>},
    {"asc", 1, 1, R::Number, mapped<kUnicode>},
    // dates
    {"now", 0, 0, R::Date, emitNow},
    {"date", 0, 0, R::Date, emitDate},
    {"time", 0, 0, R::Date, emitTime},
    {"year", 1, 1, R::Number, datePart<kYyyy>, {kDatePart}},
    {"month", 1, 1, R::Number, datePart<kM>, {kDatePart}},
    {"day", 1, 1, R::Number, datePart<kD>, {kDatePart}},
    {"hour", 1, 1, R::Number, datePart<kH>, {kDatePart}},
    {"minute", 1, 1, R::Number, datePart<kN>, {kDatePart}},
    {"second", 1, 1, R::Number, datePart<kS>, {kDatePart}},
    {"weekday", 1, 1, R::Number, datePart<kW>, {kDatePart}},
    {"datepart", 2, 2, R::Number, emitDatePart, {kDatePart}},
    {"datediff", 3, 3, R::Number, mapped<kJetDatediff>, {{"jet_datediff", 3, jetDateDiff}}},
    {"dateadd", 3, 3, R::Date, mapped<kJetDateadd>, {{"jet_dateadd", 3, jetDateAddInterval}}},
    {"dateserial", 3, 3, R::Date, mapped<kJetDateserial>, {{"jet_dateserial", 3, jetDateSerial}}},
    // aggregates
    {"count", 1, 1, R::Number, emitCount, {}, true},
    {"sum", 1, 1, R::Number, mapped<kSum>},
    {"avg", 1, 1, R::Number, mapped<kAvg>},
    {"min", 1, 1, R::FirstArgument, mapped<kMin>},
    {"max", 1, 1, R::FirstArgument, mapped<kMax>},
    {"first", 1, 1, R::FirstArgument, mapped<kJetFirst>, {{"jet_first", 1, nullptr, firstStep, pickedFinal}}},
    {"last", 1, 1, R::FirstArgument, mapped<kJetLast>, {{"jet_last", 1, nullptr, lastStep, pickedFinal}}},
};

// These belong to operators, which have no row in kFunctions; jet_cint and jet_str appear in both
// places because operators need them even when no such function is called.
const SqliteFunction kOperatorFunctions[] = {
    {"jet_pow", 2, jetPow},                // x ^ y
    {"jet_cint", 1, jetCint},              // x \ y, x Mod y
    {"jet_str", -1, jetStr},               // x & y
    {"jet_like", 2, jetLike},              // x Like p, with [..] classes or p built at run time
    {"jet_date_add", 2, jetDateAdd},       // date + days, date - days
    {"jet_date_diff", 2, jetDateDiffDays}, // date - date
};
// clang-format on

} // namespace

// The span points at the static table, so it and pointers to its rows stay valid for the whole
// run.
std::span<const JetFunction> jetFunctions() { return kFunctions; }

// The name is compared exactly and the table is in lower case, so the caller must pass it in lower
// case. An unknown name gives nullptr.
const JetFunction *findJetFunction(const QString &name)
{
    // The index is built once, on the first call; C++ makes that initialization thread-safe, and
    // the hash is only read afterwards.
    static const QHash<QString, const JetFunction *> byName = [] {
        QHash<QString, const JetFunction *> h;
        for (const JetFunction &f : kFunctions)
            h.insert(QLatin1String(f.name), &f);
        return h;
    }();
    return byName.value(name);
}

std::span<const SqliteFunction> sqliteOperatorFunctions() { return kOperatorFunctions; }

// Does not return: it throws, and emitSwitch() counts on that. The text names the function, its
// position in the query and what it expects.
void argumentError(const ast::Expr &e, const char *expected)
{
    throw common::Error(QStringLiteral("%1() at position %2 takes %3")
                            .arg(e.function)
                            .arg(e.pos)
                            .arg(QLatin1String(expected)));
}

} // namespace jetsql
