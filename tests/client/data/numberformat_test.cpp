/*
 * Checks how numbers are displayed, rounded and read back under patterns such as "#,0.00". The
 * tests are plain pairs of input and expected output and need no server or shared state. Display
 * and rounding are expected to agree on a value: 12.3456 under "#,0.###" is shown as 12.346 and
 * also rounds to 12.346.
 */
#include "client/data/numberformat.h"

#include <gtest/gtest.h>

using namespace clientdata;

TEST(NumberFormat, FormatsValuesWithEachPattern)
{
    struct Case {
        double value;
        const char *format, *expected;
    };
    const Case cases[] = {
        {1234.5, "#,0.00", "1,234.50"},
        {0, "#,0.00", "0.00"},
        {-1234.567, "#,0.00", "-1,234.57"},
        {2.675, "0.00", "2.68"}, // rounds the value as written, not its binary neighbour
        {99.995, "0.00", "100.00"},
        {-0.001, "0.00", "0.00"}, // no negative zero
        {1234.5, "#,0.###", "1,234.5"},
        {12.3456, "#,0.###", "12.346"},
        {1234567.891, "#,0.###", "1,234,567.891"},
        {0, "#,0.###", "0"},
        {17, "0.#", "17"},
        {5.25, "0.#", "5.3"},
        {0.5, "#,#.##", ".5"},
        {0, "#,#.##", ""},
        {1234.5, "#,#.##", "1,234.5"},
        {999.999, "#,#.##", "1,000"},
        {12.3456, "#,#.###", "12.346"},
        {0.125, "0.##", "0.13"},
        {3, "0.##", "3"},
        {1234.5, "￥,0.00", "￥1,234.50"},
        {-5, "￥,0.00", "-￥5.00"},
        {1000000, "#,0", "1,000,000"},
        {123, "", "123"},
        {0.1 + 0.2, "", "0.3"},
        {-1234.5, "#,##0.00;(#,##0.00)", "(1,234.50)"},
        {0, "#,##0.00;;零", "零"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(formatNumber(c.value, QString::fromUtf8(c.format)), QString::fromUtf8(c.expected))
            << c.value << " with " << c.format;
}

TEST(NumberFormat, RoundsToTheDecimalsOfTheDisplayFormat)
{
    // Halves go away from zero, judged by the decimal as written: 1.005 is stored slightly below
    // that, yet gives 1.01, and -2.5 gives -3.
    EXPECT_DOUBLE_EQ(roundToFormat(1234.567, u"#,##0.00"), 1234.57);
    EXPECT_DOUBLE_EQ(roundToFormat(12.3456, u"#,0.###"), 12.346);
    EXPECT_DOUBLE_EQ(roundToFormat(1.005, u"0.00"), 1.01);
    EXPECT_DOUBLE_EQ(roundToFormat(-2.5, u"0"), -3);
    EXPECT_DOUBLE_EQ(roundToFormat(7.77, u""), 7.77);
    EXPECT_EQ(formatDecimals(u"#,0.###"), 3);
    EXPECT_EQ(formatDecimals(u"0"), 0);
}

TEST(NumberFormat, EditFormatDropsThousandsSeparators)
{
    // Besides the comma, the # places that only served grouping go: "#,##0.00" becomes "0.00",
    // while optional decimals and a currency sign stay.
    EXPECT_EQ(editFormatOf(u"#,0.00"), QStringLiteral("0.00"));
    EXPECT_EQ(editFormatOf(u"#,0.###"), QStringLiteral("0.###"));
    EXPECT_EQ(editFormatOf(u"#,##0.00"), QStringLiteral("0.00"));
    EXPECT_EQ(formatNumber(1234.5, editFormatOf(u"#,#.##")), QStringLiteral("1234.5"));
    EXPECT_EQ(editFormatOf(u"￥,0.00"), QStringLiteral("￥0.00"));
    EXPECT_EQ(formatNumber(1234.5, editFormatOf(u"#,0.00")), QStringLiteral("1234.50"));
}

TEST(NumberFormat, ReadsTypedNumbers)
{
    bool ok = false;
    EXPECT_DOUBLE_EQ(textToNumber(u" 1,234.5 ", &ok), 1234.5);
    EXPECT_TRUE(ok);
    EXPECT_DOUBLE_EQ(textToNumber(u"", &ok), 0);
    EXPECT_TRUE(ok);
    // ok is still true from the empty text, so the check below shows that a refused text sets it
    // to false.
    textToNumber(u"12a", &ok);
    EXPECT_FALSE(ok);
}
