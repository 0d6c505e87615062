/*
 * Checks how failed logins make the next attempt wait, with failures counted both for the user and
 * for the address. The single test builds on its own earlier steps, so their order matters.
 */
#include "server/module/loginthrottle.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

using module::LoginThrottle;

TEST(LoginThrottle, FailuresDoubleTheWaitUpToTheMostAndTheRightPasswordClearsThem)
{
    LoginThrottle t(100, 400);
    const QString sys = QStringLiteral("demo/sys"), a = QStringLiteral("10.0.0.1"),
                  b = QStringLiteral("10.0.0.2");
    EXPECT_EQ(t.nextDelay(sys, a), 0);
    t.failed(sys, a);
    EXPECT_NEAR(double(t.nextDelay(sys, a)), 100, 20);
    t.failed(sys, a);
    EXPECT_NEAR(double(t.nextDelay(sys, a)), 200, 20);
    // That makes twelve failures; doubling from 100 without a limit would give 204800.
    for (int i = 0; i < 10; ++i)
        t.failed(sys, a);
    EXPECT_LE(t.nextDelay(sys, a), 400) << "never past the most";
    EXPECT_GE(t.nextDelay(sys, b), 300) << "the user's failures count from another address";
    EXPECT_EQ(t.nextDelay(QStringLiteral("demo/li"), b), 0) << "another user elsewhere waits for nothing";
    EXPECT_EQ(t.nextDelay({}, b), 0);

    // attempts wait their turn, and the right password clears the counts
    QElapsedTimer timer;
    timer.start();
    t.wait(sys, b, nullptr);
    EXPECT_GE(timer.elapsed(), 300);
    EXPECT_LE(timer.elapsed(), 700);
    t.succeeded(sys, b);
    EXPECT_EQ(t.nextDelay(sys, b), 0);
    // The success above cleared the user and address b. This failure names no user, so the long
    // wait comes from the count of address a.
    t.failed({}, a);
    EXPECT_GE(t.nextDelay({}, a), 300) << "the guessing address keeps its count";
}
