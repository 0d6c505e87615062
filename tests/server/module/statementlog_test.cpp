/*
 * Checks the text a StatementLog shows: newest entry first, a blank line after each, cut to a
 * fixed capacity, with passwords masked. Statements come in through record(), or through
 * recordBound() when values were bound to placeholders, and are read back with text().
 */
#include "server/module/statementlog.h"

#include <gtest/gtest.h>

using module::StatementLog;

TEST(StatementLog, NewestFirstSeparatedByAnEmptyLineAndCapped)
{
    StatementLog log;
    log.record(QStringLiteral("select 1"), QStringLiteral("t"));
    log.record(QStringLiteral("update X"), QStringLiteral("t"), true);
    EXPECT_EQ(log.text(), QStringLiteral("Not Execute: update X\r\n\r\nselect 1\r\n\r\n"));

    const QString big(1900, QLatin1Char('a'));
    // Six entries of 1900 letters and four line-end characters make 11424 characters, enough to
    // push the first two entries out.
    for (int i = 0; i < 6; ++i)
        log.record(big, QStringLiteral("t"));
    log.record(QStringLiteral("select 2"), QStringLiteral("t"));
    EXPECT_EQ(log.text().size(), StatementLog::kCapacity);
    EXPECT_TRUE(log.text().startsWith(QStringLiteral("select 2\r\n\r\n") + big));
    // the oldest text is what went
    EXPECT_FALSE(log.text().contains(QStringLiteral("select 1")));
}

TEST(StatementLog, PasswordsAreMasked)
{
    struct Case {
        QString statement, shown;
    };
    // The doubled quote in 'it''s' belongs to the literal, so the mask has to cover it to its real
    // end. In the insert the value of uCode is masked too; a statement without a password column
    // stays as it is.
    const Case cases[] = {
        {QStringLiteral("update AppUser set uPassword='abc' where ID=1"),
         QStringLiteral("update AppUser set uPassword='****' where ID=1")},
        {QStringLiteral("insert into appuser(uCode,uPassword) values('A','it''s')"),
         QStringLiteral("insert into appuser(uCode,uPassword) values('****','****')")},
        {QStringLiteral("select * from KH where MC='abc'"),
         QStringLiteral("select * from KH where MC='abc'")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(StatementLog::masked(c.statement), c.shown);
}

TEST(StatementLog, LongStatementsAreCutWithTheirLengthAndBoundValuesShown)
{
    StatementLog log(100);
    const QString huge =
        QStringLiteral("select '") + QString(5000000, QLatin1Char('x')) + QStringLiteral("'");
    // Of the 100 characters kept, "select '" takes 8, which leaves 92 letters. The length shown is
    // that of the whole statement: 8 + 5000000 + 1.
    log.record(huge, QStringLiteral("t"));
    EXPECT_EQ(log.text(),
              QStringLiteral("select '") + QString(92, QLatin1Char('x'))
                  + QStringLiteral(" …(5000009 characters)\r\n\r\n"));

    // the server's own statements show the values that ran, passwords as asterisks
    log.clear();
    // The list {0} holds the index of the secret value. The '?' inside quotes is text and must not
    // use up a bound value.
    log.recordBound(
        QStringLiteral("update \"AppUser\" set \"uPassword\" = ? where \"ID\" = ? and \"uCode\" = '?'"),
        {QStringLiteral("pbkdf2-secret"), 7}, {0}, QStringLiteral("t"));
    EXPECT_EQ(log.text(),
              QStringLiteral("update \"AppUser\" set \"uPassword\" = '****' where \"ID\" = 7 and "
                             "\"uCode\" = '?'\r\n\r\n"));
    log.clear();
    // The full length is 40 characters up to the bracket, 302 for the quoted text, 3 for the
    // comma, space and closing bracket, and 10 for the byte array: 355.
    log.recordBound(QStringLiteral("insert into \"BZ\" (\"TXT\", \"IMG\") values (?, ?)"),
                    {QString(300, QLatin1Char('y')), QByteArray(10, 'z')}, {}, QStringLiteral("t"));
    EXPECT_TRUE(log.text().startsWith(QStringLiteral("insert into \"BZ\" (\"TXT\", \"IMG\") values ('yyy")));
    EXPECT_TRUE(log.text().contains(QStringLiteral(" …(355 characters)"))) << qPrintable(log.text());
}
