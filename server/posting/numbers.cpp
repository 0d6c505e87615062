#include "server/posting/numbers.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace posting {

double textToFloat(const QString &text)
{
    QString t = text;
    t.remove(QLatin1Char(','));
    t = t.trimmed();
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? v : 0;
}

double number(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return 0;
    switch (v.typeId()) {
    case QMetaType::QString: return textToFloat(v.toString());
    case QMetaType::Bool: return v.toBool() ? 1 : 0;
    default: return v.toDouble();
    }
}

qint64 identifier(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return 0;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return v.toLongLong();
    default: return qint64(std::llround(number(v)));
    }
}

namespace {

// The digits numberText keeps of a number that is no whole one: fixed notation, at most 15
// significant digits.
int textDecimals(double v)
{
    const int integerDigits = int(std::floor(std::log10(std::fabs(v)))) + 1;
    return qBound(0, 15 - integerDigits, 40);
}

} // namespace

QVariant numberValue(double v)
{
    // whole numbers of up to 15 digits are their own text; others go through it
    if (std::fabs(v) < 1e15 && v == std::trunc(v))
        return QVariant(v == 0 ? 0.0 : v);
    if (!std::isfinite(v))
        return QVariant(0.0);
    // the same digits as numberText, read back; the zeros it drops change nothing
    const QByteArray digits = QByteArray::number(v, 'f', textDecimals(v));
    double read = 0;
    std::from_chars(digits.constData(), digits.constData() + digits.size(), read);
    return QVariant(read == 0 ? 0.0 : read);
}

QString numberText(double v)
{
    if (!std::isfinite(v) || v == 0)
        return QStringLiteral("0");
    QString t = QString::number(v, 'f', textDecimals(v));
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
    }
    if (t == QLatin1String("-0"))
        return QStringLiteral("0");
    return t;
}

double roundDecimals(double x, int places)
{
    if (!std::isfinite(x) || x == 0)
        return x;
    // The 15 significant digits of |x| and its decimal exponent: d.dddddddddddddde±XX
    // as printf's "%.14e" writes it, without printf's cost
    char buf[48];
    const auto written =
        std::to_chars(buf, buf + sizeof buf - 1, std::fabs(x), std::chars_format::scientific, 14);
    *written.ptr = 0;
    char digits[16];
    int count = 0;
    const char *p = buf;
    digits[count++] = *p++;
    ++p; // the decimal point
    while (*p && *p != 'e' && count < 15)
        digits[count++] = *p++;
    while (*p && *p != 'e')
        ++p;
    const int exponent = *p ? std::atoi(p + 1) : 0;
    const int keep = exponent + 1 + places; // digits left of the cut
    if (keep >= count)
        return x;
    if (keep < 0)
        return 0;
    long long scaled = 0;
    for (int i = 0; i < keep; ++i)
        scaled = scaled * 10 + (digits[i] - '0');
    if (digits[keep] >= '5')
        ++scaled;
    const double r = double(scaled) / std::pow(10.0, places);
    return x < 0 ? -r : r;
}

QString textLiteral(const QString &text)
{
    QString t = text;
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

} // namespace posting
