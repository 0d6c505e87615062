#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace jetsql {

class JetDate;

// Jet's conversions between numbers, dates and text: what Val(), CStr(), Format() and Round()
// give. Numbers are rounded on their 15-digit decimal form, as Jet shows them, so that
// Format(2.675, "0.00") is "2.68" although the double is a little below 2.675.
class JetFormat
{
public:
    // CStr() of a number: up to 15 significant digits, "1E+20" for the large and the tiny.
    static QString numberText(double value);
    // Val(): the number at the start of the text, blanks ignored; 0 when there is none.
    static double val(QStringView text);
    // The whole text as a number (blanks around it, a sign, thousands separators allowed).
    static std::optional<double> parseNumber(QStringView text);
    // Rounds to `places` decimals: half away from zero (Format) or half to even (Round, CInt).
    static double round(double value, int places, bool halfEven);

    // Format() with a number pattern ("0.00", "#,0.###", "0%", sections split by ';') or a named
    // format ("Fixed", "Standard", "Percent", "General Number", "Currency").
    static QString formatNumber(double value, const QString &pattern);
    // Format() with a date pattern (yyyy, mm, dd, hh, nn, ss, ...) or a named date format.
    static QString formatDate(const JetDate &date, const QString &pattern);
    static bool isDatePattern(const QString &pattern);
};

} // namespace jetsql
