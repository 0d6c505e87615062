#pragma once

#include <QString>
#include <QStringView>

// Number and date texts as the client shows and edits them.
//
// Display formats follow the classic picture strings of the data modules: '0' a required digit,
// '#' an optional digit, '.' the decimal point, ',' anywhere before the point switches thousands
// separators on, other characters (or text in quotes) are copied as they stand ("￥,0.00").
// Up to three sections separated by ';' format positive, negative and zero values.
namespace clientdata {

// The value formatted with the picture; an empty picture gives the plain number (15 digits).
// Rounding is half away from zero on the shortest decimal text of the value, so 2.675 with
// "0.00" gives 2.68 as a clerk expects.
QString formatNumber(double value, QStringView format);

// The number of decimals a picture shows at most ("#,0.###" gives 3, "0" gives 0).
int formatDecimals(QStringView format);

// The value rounded as formatNumber() would show it with the picture (1234.567, "#,0.00" → 1234.57).
double roundToFormat(double value, QStringView format);

// The edit picture of a display picture: without thousands separators ("#,0.00" → "0.00",
// "#,0.###" → "0.###"); it shows the same number as the display picture.
QString editFormatOf(QStringView displayFormat);

// A number typed or stored as text: blanks trimmed, every ',' removed, '.' as the decimal point.
// An empty text gives 0; text that is not a number sets *ok to false.
double textToNumber(QStringView text, bool *ok = nullptr);

// Plain text of a number: whole numbers without decimals, others with up to 15 digits.
QString plainNumber(double value);

// The one date form of the client, whatever the machine's locale: "yyyy-MM-dd".
inline const QString &dateFormat()
{
    static const QString f = QStringLiteral("yyyy-MM-dd");
    return f;
}
inline const QString &dateTimeFormat()
{
    static const QString f = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    return f;
}

} // namespace clientdata
