/*
 * Checks the default date range of the registers by writing one small INI text after another to
 * the same file in a temporary folder and computing the range anew for each. Today is passed in as
 * a fixed date, so the expected days do not depend on when the test runs.
 */
#include "client/shell/clientpaths.h"
#include "client/shell/registerrange.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using shell::RegisterRange;

// The registers' default range for each choice of the settings file.
TEST(RegisterRange, FollowsTheSettingsFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    shell::ClientPaths::setBaseDir(dir.path());
    // Opening a file for writing creates the file but not a missing folder.
    QDir(dir.path()).mkpath(QStringLiteral("System"));
    const QDate today(2024, 2, 10); // February of a leap year
    struct Case {
        const char *ini;
        QDate from, to;
        bool filtered;
    };
    // ItemIndex 2 goes back Day days from today: 10 February less 7 is the 3rd. Without Day, or
    // without DateA and DateB for 3, the range falls back to today.
    const Case cases[] = {
        {"", today, today, true},
        {"[CurrentWork]\nItemIndex=0\n", today, today, true},
        {"[CurrentWork]\nItemIndex=1\n", QDate(2024, 2, 1), QDate(2024, 2, 29), true},
        {"[CurrentWork]\nItemIndex=2\nDay=7\n", QDate(2024, 2, 3), today, true},
        {"[CurrentWork]\nItemIndex=2\n", today, today, true},
        {"[CurrentWork]\nItemIndex=3\nDateA=2023-12-01\nDateB=2024-01-31\n", QDate(2023, 12, 1),
         QDate(2024, 1, 31), true},
        {"[CurrentWork]\nItemIndex=3\n", today, today, true},
        {"[CurrentWork]\nItemIndex=4\n", today, today, false},
    };
    for (const Case &c : cases) {
        QFile f(shell::ClientPaths::systemSetIniFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.ini);
        // Closing flushes the buffered text, so the routine below reads the whole of it.
        f.close();
        const RegisterRange r = shell::defaultRegisterRange(today);
        EXPECT_EQ(r.from, c.from) << c.ini;
        EXPECT_EQ(r.to, c.to) << c.ini;
        EXPECT_EQ(r.filtered, c.filtered) << c.ini;
    }
    shell::ClientPaths::setBaseDir(QString());
}
