/*
 * Pins the text that goes into SQL statements: quoted literals, LIKE patterns, keys, dates and
 * numbers. A LIKE pattern is escaped by likePattern first and quoted as a whole by sqlText last,
 * because each step treats different characters.
 */
#include "client/shell/sqltext.h"

#include <gtest/gtest.h>

using namespace shell;

TEST(SqlText, QuotesEveryQuoteAndNothingElse)
{
    const struct {
        const char16_t *value, *literal;
    } cases[] = {
        {u"", u"''"},
        {u"abc", u"'abc'"},
        {u"O'Neil", u"'O''Neil'"},
        {u"''", u"''''''"},
        {u"x' or '1'='1", u"'x'' or ''1''=''1'"},
        {u"华东商贸", u"'华东商贸'"},
        {u"a\"b;--", u"'a\"b;--'"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(sqlText(QString::fromUtf16(c.value)), QString::fromUtf16(c.literal))
            << QString::fromUtf16(c.value).toStdString();
}

TEST(SqlText, LikePatternEscapesTheUsersWildcards)
{
    const struct {
        const char16_t *typed, *pattern;
    } cases[] = {
        {u"abc", u"abc"},   {u"50%", u"50[%]"},     {u"a_b", u"a[_]b"}, {u"*?#", u"[*][?][#]"},
        {u"[x]", u"[[]x]"}, {u"O'Neil", u"O'Neil"}, // quotes are for sqlText, around the whole pattern
    };
    for (const auto &c : cases)
        EXPECT_EQ(likePattern(QString::fromUtf16(c.typed)), QString::fromUtf16(c.pattern));
    // likePattern turns O'5% into O'5[%]; the outer percent signs are added afterwards and so stay
    // wildcards, and sqlText doubles the quote last.
    EXPECT_EQ(sqlText(u'%' + likePattern(u"O'5%") + u'%'), QStringLiteral("'%O''5[%]%'"));
}

TEST(SqlText, KeysAndDatesAndNumbers)
{
    EXPECT_EQ(sqlKey(u"12"), QStringLiteral("12"));
    EXPECT_EQ(sqlKey(u" 7 "), QStringLiteral("7"));
    // Starting with a digit is not enough to go out bare; the whole trimmed text has to be a
    // number.
    EXPECT_EQ(sqlKey(u"1 or 1=1"), QStringLiteral("'1 or 1=1'"));
    EXPECT_EQ(sqlKey(u"K'1"), QStringLiteral("'K''1'"));
    EXPECT_EQ(sqlDate(QDate(2008, 3, 5)), QStringLiteral("#2008-03-05#"));
    EXPECT_EQ(sqlNumber(1234.5), QStringLiteral("1234.5"));
    EXPECT_EQ(sqlNumber(qint64(-3)), QStringLiteral("-3"));
}
