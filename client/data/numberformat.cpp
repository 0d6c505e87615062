/*
 * Turns numbers into picture-formatted text and back, working on decimal digits instead of binary
 * arithmetic. formatNumber() splits the picture into sections, parses the one that applies,
 * expands the value's magnitude into a digit string, rounds that string and renders it.
 * roundToFormat() takes the same digits and rounding, so it agrees with what the picture's first
 * section shows. Nothing is kept between calls.
 */
#include "client/data/numberformat.h"

#include <QList>
#include <QLocale>

#include <cmath>

namespace clientdata {

namespace {

// A non-negative value as decimal digits: value = 0.digits × 10^point.
struct Decimal {
    // Kept without trailing zeros, so zero is the empty array. 1234.5 is held as 12345 with point
    // 4, and 0.05 as 5 with point -1.
    QByteArray digits;
    int point = 0;
    bool isZero() const { return digits.isEmpty(); }
};

// Takes the shortest text that reads back as the same double, so 2.675 yields the digits 2675 and
// not the binary value next to it. Zero, infinities and NaN come out as the empty Decimal.
Decimal toDecimal(double a)
{
    Decimal d;
    if (a == 0 || !std::isfinite(a))
        return d;
    const QByteArray s = QString::number(a, 'e', QLocale::FloatingPointShortest).toLatin1();
    const int e = s.indexOf('e');
    for (int i = 0; i < e; ++i)
        if (s[i] >= '0' && s[i] <= '9')
            d.digits.append(s[i]);
    // The 'e' form has one digit before its point, hence the plus one: 2.675e+00 gives point 1.
    d.point = s.mid(e + 1).toInt() + 1;
    while (d.digits.endsWith('0'))
        d.digits.chop(1);
    return d;
}

// Rounds to `decimals` digits after the point, half away from zero.
void roundDecimal(Decimal &d, int decimals)
{
    // Index of the first digit to drop: 2.675 to 2 decimals has point 1, so keep is 3 and the
    // final 5 is tested.
    const int keep = d.point + decimals;
    if (keep >= d.digits.size())
        return;
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    const bool up = d.digits[keep] >= '5';
    d.digits.truncate(keep);
    if (up) {
        int i = keep - 1;
        // Carries through nines: 9.995 to 2 decimals turns 999 into 000, then gets a leading 1 and
        // a point one higher, which is 10.
        while (i >= 0 && d.digits[i] == '9') {
            d.digits[i] = '0';
            --i;
        }
        if (i >= 0) {
            d.digits[i] = char(d.digits[i] + 1);
        } else {
            d.digits.prepend('1');
            ++d.point;
        }
    }
    // Without this, zeros left at the end would show as optional decimals: 1.201 with "0.##" is
    // cut to 120 and must become 12 to show 1.2.
    while (d.digits.endsWith('0'))
        d.digits.chop(1);
}

// One section of a picture, taken apart.
struct Picture {
    QString prefix, suffix;
    int intZeros = 0;  // required integer digits
    int fracZeros = 0; // required decimals
    int fracMax = 0;   // decimals shown at most
    bool thousands = false;
};

// Collects literal characters until a digit mark or the point tells where they belong: before the
// first mark they are the prefix, after the last one the suffix, and between two marks they are
// dropped. "#,0.00" gives intZeros 1, fracZeros 2, fracMax 2 and thousands on.
Picture parsePicture(QStringView section)
{
    Picture p;
    bool seenDigit = false, afterPoint = false;
    QString literal;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == u'\'' || c == u'"') {
            const qsizetype end = section.indexOf(c, i + 1);
            // A quote that is not closed runs to the end of the section.
            const qsizetype stop = end < 0 ? section.size() : end;
            literal += section.mid(i + 1, stop - i - 1);
            i = stop;
            continue;
        }
        if (c == u'0' || c == u'#') {
            if (!seenDigit)
                p.prefix += literal;
            literal.clear();
            seenDigit = true;
            if (afterPoint) {
                ++p.fracMax;
                // A required decimal makes those before it required too: "0.#0" gives fracZeros 2.
                if (c == u'0')
                    p.fracZeros = p.fracMax;
            } else if (c == u'0') {
                ++p.intZeros;
            }
        } else if (c == u'.' && !afterPoint) {
            if (!seenDigit)
                p.prefix += literal;
            literal.clear();
            seenDigit = true;
            afterPoint = true;
        } else if (c == u',') {
            if (!afterPoint)
                p.thousands = true;
        } else {
            literal += c;
        }
    }
    if (seenDigit)
        p.suffix = literal;
    else
        p.prefix = literal;
    return p;
}

// Expects d already rounded to the picture's fracMax, since decimals are padded here but not cut.
QString render(const Picture &p, const Decimal &d, bool negative)
{
    QString intPart;
    if (d.point > 0) {
        intPart = QString::fromLatin1(d.digits.left(d.point));
        // Puts back the zeros that digits leaves out: 1200 is held as 12 with point 4.
        if (intPart.size() < d.point)
            intPart += QString(d.point - intPart.size(), u'0');
    }
    if (intPart.size() < p.intZeros)
        intPart.prepend(QString(p.intZeros - intPart.size(), u'0'));
    if (p.thousands && intPart.size() > 3) {
        QString grouped;
        grouped.reserve(intPart.size() + intPart.size() / 3);
        // Size of the short first group: 1234567 has lead 1, so commas go in before index 1 and
        // index 4.
        const qsizetype lead = intPart.size() % 3;
        for (qsizetype i = 0; i < intPart.size(); ++i) {
            if (i > 0 && (i - lead) % 3 == 0)
                grouped += u',';
            grouped += intPart[i];
        }
        intPart = grouped;
    }
    QString frac;
    if (d.point >= 0)
        frac = QString::fromLatin1(d.digits.mid(d.point));
    else
        frac = QString(-d.point, u'0') + QString::fromLatin1(d.digits);
    if (frac.size() < p.fracZeros)
        frac += QString(p.fracZeros - frac.size(), u'0');

    QString out;
    // The sign precedes the prefix, so "￥,0.00" shows -5 as -￥5.00.
    if (negative)
        out += u'-';
    out += p.prefix;
    out += intPart;
    if (!frac.isEmpty()) {
        out += u'.';
        out += frac;
    }
    out += p.suffix;
    return out;
}

// Splits at semicolons outside quotes. The list has at least one entry, even for an empty format,
// so callers may take [0] untested. The views point into format and must not outlive it.
QList<QStringView> sections(QStringView format)
{
    QList<QStringView> out;
    qsizetype start = 0;
    QChar quote;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u';') {
            out.append(format.mid(start, i - start));
            start = i + 1;
        }
    }
    out.append(format.mid(start));
    return out;
}

} // namespace

QString plainNumber(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    // The limit keeps the cast within qint64, and the integer path prints negative zero as 0.
    if (value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

QString formatNumber(double value, QStringView format)
{
    if (format.isEmpty())
        return plainNumber(value);
    const QList<QStringView> secs = sections(format);
    const Picture main = parsePicture(secs[0]);
    Decimal d = toDecimal(std::fabs(value));
    roundDecimal(d, main.fracMax);
    if (d.isZero() && secs.size() > 2 && !secs[2].isEmpty())
        return render(parsePicture(secs[2]), d, false);
    // Zero is judged after rounding, so -0.004 with "0.00" loses its minus.
    const bool negative = value < 0 && !d.isZero();
    if (negative && secs.size() > 1 && !secs[1].isEmpty()) {
        // The negative section brings its own sign text and may have other decimals, so the value
        // is rounded afresh: "0.0;(0.00)" shows -1.256 as (1.26).
        const Picture neg = parsePicture(secs[1]);
        Decimal dn = toDecimal(std::fabs(value));
        roundDecimal(dn, neg.fracMax);
        return render(neg, dn, false);
    }
    return render(main, d, negative);
}

int formatDecimals(QStringView format)
{
    // Matches the precision plainNumber() uses for an empty picture.
    if (format.isEmpty())
        return 15;
    return parsePicture(sections(format)[0]).fracMax;
}

double roundToFormat(double value, QStringView format)
{
    if (format.isEmpty() || !std::isfinite(value))
        return value;
    Decimal d = toDecimal(std::fabs(value));
    roundDecimal(d, formatDecimals(format));
    if (d.isZero())
        return 0;
    // Reading the double back from text avoids scaling by a power of ten, which could move a half.
    // 1234.567 with "#,0.00" becomes 0.123457e4.
    QByteArray text = "0." + d.digits + 'e' + QByteArray::number(d.point);
    const double r = text.toDouble();
    return value < 0 ? -r : r;
}

QString editFormatOf(QStringView displayFormat)
{
    QString f = displayFormat.toString();
    // Commas go first, as they would part the '#' from the '0' in "#,0.00".
    f.remove(u',');
    // Optional digits in front of a required one show nothing: "#,0.00" edits as "0.00".
    const qsizetype first = f.indexOf(u'#');
    if (first >= 0) {
        qsizetype end = first;
        while (end < f.size() && f[end] == u'#')
            ++end;
        if (end < f.size() && f[end] == u'0')
            f.remove(first, end - first);
    }
    return f;
}

// A failure also returns 0, so only ok tells "abc" from an empty text. The C locale keeps '.' as
// the decimal point on any machine.
double textToNumber(QStringView text, bool *ok)
{
    QString t = text.trimmed().toString();
    t.remove(u',');
    if (t.isEmpty()) {
        if (ok)
            *ok = true;
        return 0;
    }
    bool good = false;
    const double v = QLocale::c().toDouble(t, &good);
    if (ok)
        *ok = good;
    return good ? v : 0;
}

} // namespace clientdata
