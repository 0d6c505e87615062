/*
 * Pins small helpers for numerals, dates, conversions and rounding on the inputs where they are
 * easiest to get wrong, such as leap years, nulls, exact halves and text that is no number.
 */
#include "client/shell/valueroutines.h"
#include "common/error.h"

#include <gtest/gtest.h>

using namespace shell;

TEST(DigitToChinese, OneToNineAndZeroForTheRest)
{
    const char16_t *digits[] = {u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9"};
    const QString numerals = QStringLiteral("一二三四五六七八九");
    // The numerals stand in order, so index 3 pairs the text 4 with the fourth character.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(DigitToChinese(QString::fromUtf16(digits[i])), numerals.mid(i, 1));
    // Only a single digit with nothing around it counts; even a leading blank gives 0.
    for (const char16_t *other : {u"0", u"10", u"", u"a", u" 1"})
        EXPECT_EQ(DigitToChinese(QString::fromUtf16(other)), QStringLiteral("0"));
}

TEST(DateRoutines, FirstAndLastDays)
{
    const struct {
        // 2024 is a leap year and gives the 29th; 1900 is divisible by 100 but not by 400 and
        // gives the 28th.
        QDate day, firstOfYear, firstOfMonth, lastOfMonth;
    } cases[] = {
        {QDate(2024, 2, 10), QDate(2024, 1, 1), QDate(2024, 2, 1), QDate(2024, 2, 29)},
        {QDate(2023, 2, 28), QDate(2023, 1, 1), QDate(2023, 2, 1), QDate(2023, 2, 28)},
        {QDate(1900, 2, 1), QDate(1900, 1, 1), QDate(1900, 2, 1), QDate(1900, 2, 28)},
        {QDate(2008, 12, 31), QDate(2008, 1, 1), QDate(2008, 12, 1), QDate(2008, 12, 31)},
        {QDate(2009, 1, 1), QDate(2009, 1, 1), QDate(2009, 1, 1), QDate(2009, 1, 31)},
        {QDate(2031, 4, 30), QDate(2031, 1, 1), QDate(2031, 4, 1), QDate(2031, 4, 30)},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(firstDayOfYear(c.day), c.firstOfYear);
        EXPECT_EQ(firstDayOfMonth(c.day), c.firstOfMonth);
        EXPECT_EQ(lastDayOfMonth(c.day), c.lastOfMonth) << c.day.toString(Qt::ISODate).toStdString();
    }
}

TEST(ValueConverters, NullCountsAsZeroAndRoundingIsHalfAwayFromZero)
{
    EXPECT_EQ(toNumber(QVariant()), 0);
    EXPECT_EQ(toText(QVariant()), QStringLiteral("0"));
    EXPECT_EQ(toText(QVariant(2.5)), QStringLiteral("2.5"));
    // Rounding halves to even would give 2 and -2 here.
    EXPECT_EQ(toInteger(QVariant(2.5)), 3);
    EXPECT_EQ(toInteger(QVariant(-2.5)), -3);
    EXPECT_DOUBLE_EQ(textToNumber(QStringLiteral("1,234.5")), 1234.5);
    EXPECT_DOUBLE_EQ(textToNumber(QString()), 0);
    // Trailing text makes the whole input an error; it is not read as 12.
    EXPECT_THROW(textToNumber(QStringLiteral("12元")), common::Error);
    // The double nearest to 2.675 lies slightly below it, so rounding its exact binary value would
    // give 2.67. The expected 2.68 follows the decimal digits as written.
    const struct {
        double value;
        int decimals;
        double rounded;
    } cases[] = {{2.675, 2, 2.68}, {-2.675, 2, -2.68}, {0.5, 0, 1},
                 {-0.5, 0, -1},    {1.0005, 3, 1.001}, {12.3449, 2, 12.34}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(roundTo(c.value, c.decimals), c.rounded) << c.value;
    EXPECT_EQ(repeatText(QStringLiteral("ab"), 3), QStringLiteral("ababab"));
    EXPECT_EQ(repeatText(QStringLiteral("ab"), 0), QString());
}
