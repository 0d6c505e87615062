// What a real appserver tells its administrator on stderr (the journal, when it runs as a service).

#include "tests/support/appserverprocess.h"
#include "tests/support/rawwsclient.h"

#include <QCborMap>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

namespace {

QCborMap call(const char *sql)
{
    QCborMap m;
    m.insert(QStringLiteral("provider"), QStringLiteral("pTmp"));
    m.insert(QStringLiteral("commandText"), QLatin1String(sql));
    return m;
}

} // namespace

// The echo of every statement is a setting (on unless set off); logins and failed calls are noted
// either way, one line each, and never with a password.
TEST(ServerLog, StatementsEchoUnlessSetOffLoginsAndErrorsAlways)
{
    for (const bool echo : {true, false}) {
        SCOPED_TRACE(echo ? "developer default" : "log-statements=off");
        AppServerProcess s(echo ? "" : "log-statements=off\n");
        ASSERT_NE(s.serverPort(), 0);
        RawWsClient c(s.serverPort());
        ASSERT_TRUE(c.handshake());
        EXPECT_EQ(c.login(QStringLiteral("SYS"), QStringLiteral("secret-typo")), 2);
        // a code with line breaks must not forge a line of its own
        EXPECT_EQ(c.login(QStringLiteral("nobody\n2026-01-01 login: SYS in demo"), QString()), 1);
        EXPECT_EQ(c.login(QStringLiteral("SYS"), QString()), 0);
        EXPECT_TRUE(
            c.call(QStringLiteral("Open"), call("select count(*) as N from DQ where MC = 'echo-marker'")).ok);
        EXPECT_FALSE(c.call(QStringLiteral("Execute"), call("update NoSuchTable set X = 1")).ok);

        // the lines are written by a thread of their own
        QElapsedTimer t;
        t.start();
        while (!s.output().contains("Execute failed") && t.elapsed() < 5000)
            QThread::msleep(20);
        const QByteArray out = s.output();
        EXPECT_EQ(out.contains("echo-marker"), echo) << out.toStdString();
        EXPECT_TRUE(out.contains("login refused: wrong password for SYS in demo"));
        EXPECT_TRUE(out.contains("login refused: no user nobody 2026-01-01 login: SYS in demo"));
        EXPECT_EQ(out.count("login: SYS in demo"), 2) << "one real, one inside the refused line";
        EXPECT_TRUE(out.contains("Execute failed: ")) << out.toStdString();
        EXPECT_FALSE(out.contains("secret-typo"));
    }
}
