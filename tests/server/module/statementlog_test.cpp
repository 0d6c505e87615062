#include "server/module/statementlog.h"

#include <gtest/gtest.h>

using module::StatementLog;

TEST(StatementLog, NewestFirstSeparatedByAnEmptyLineAndCapped)
{
    StatementLog log;
    log.record(QStringLiteral("select 1"), QStringLiteral("t"));
    log.record(QStringLiteral("update X"), QStringLiteral("t"), true);
    EXPECT_EQ(log.text(), QStringLiteral("Not Execute: update X\r\n\r\nselect 1\r\n\r\n"));

    const QString big(6000, QLatin1Char('a'));
    log.record(big, QStringLiteral("t"));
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
