/*
 * Pins billNoDigits: letters before the first digit are skipped, the rest must be digits and
 * becomes a 64-bit number, and empty text gives no value instead of an error.
 */
#include "client/shell/billno.h"
#include "common/error.h"

#include <gtest/gtest.h>

using namespace shell;

TEST(BillNoDigits, TheNumberFromTheFirstDigitOn)
{
    const struct {
        const char16_t *billNo;
        qint64 id;
    } cases[] = {
        {u"CS2008030003", 2008030003},  {u"XS2009010001", 2009010001}, {u"SCJH2031120123", 2031120123},
        {u"BOM2008039999", 2008039999}, {u"2008030003", 2008030003},
    };
    for (const auto &c : cases) {
        const auto id = billNoDigits(QString::fromUtf16(c.billNo));
        ASSERT_TRUE(id.has_value());
        EXPECT_EQ(*id, c.id);
    }
}

TEST(BillNoDigits, EmptyGivesNothingAndOtherTextFails)
{
    EXPECT_FALSE(billNoDigits(u"").has_value());
    // No digit, a letter or comma among the digits, and full-width digits outside ASCII.
    for (const char16_t *bad : {u"CS", u"CS2008A0003", u"CS2008,03", u"CS１２"})
        EXPECT_THROW(billNoDigits(QString::fromUtf16(bad)), common::Error)
            << QString::fromUtf16(bad).toStdString();
}
