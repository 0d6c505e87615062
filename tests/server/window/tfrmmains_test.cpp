/*
 * Drives the server window without a user: statements recorded in a StatementLog must appear in
 * memo1, newest first and within the log's capacity, and the buttons and checkbox must act on the
 * pane, the log and the window flags. The window may catch up after record() returns, so log
 * checks wait with the QTRY macros.
 */
#include "server/module/statementlog.h"
#include "server/window/tfrmmains.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using serverwindow::TfrmMains;

TEST(ServerWindow, ShowsTheLogNewestFirstWithinItsCap)
{
    module::StatementLog log;
    TfrmMains w(log, [] { return 0; });
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Main"));
    EXPECT_EQ(w.size(), QSize(600, 300));
    EXPECT_EQ(w.checkBox1()->text(), QStringLiteral("置顶"));
    EXPECT_EQ(w.speedButton1()->text(), QStringLiteral("删除"));
    EXPECT_EQ(w.speedButton2()->text(), QStringLiteral("其他消息"));
    EXPECT_EQ(w.trayIcon()->toolTip(), QStringLiteral("Veltor服务器"));

    log.record(QStringLiteral("select 1"), QStringLiteral("t"));
    log.record(QStringLiteral("select 2"), QStringLiteral("t"));
    QTRY_VERIFY(w.memo1()->toPlainText().startsWith(QStringLiteral("select 2")));
    EXPECT_TRUE(w.memo1()->toPlainText().contains(QStringLiteral("select 1")));

    // At 40 characters for a three-digit number plus two newlines each, all 400 would take 16,690
    // characters. Whatever is dropped must be the oldest, so 399 stays on top.
    for (int i = 0; i < 400; ++i)
        log.record(QStringLiteral("select %1 from a_rather_long_table_name").arg(i), QStringLiteral("t"));
    QTRY_VERIFY(w.memo1()->toPlainText().startsWith(QStringLiteral("select 399")));
    EXPECT_LE(w.memo1()->toPlainText().size(), module::StatementLog::kCapacity);

    // hiding and showing the second pane leaves the log as it was
    const QString before = w.memo1()->toPlainText();
    QTest::mouseClick(w.speedButton2(), Qt::LeftButton);
    // isHidden() is used because the window has not been shown: isVisible() would be false for the
    // pane in either state.
    EXPECT_FALSE(w.panel2()->isHidden());
    QTest::mouseClick(w.speedButton2(), Qt::LeftButton);
    EXPECT_TRUE(w.panel2()->isHidden());
    EXPECT_EQ(w.memo1()->toPlainText(), before);

    // clearing and then running a statement shows only that statement
    QTest::mouseClick(w.speedButton1(), Qt::LeftButton);
    EXPECT_TRUE(w.memo1()->toPlainText().isEmpty());
    log.record(QStringLiteral("select 3"), QStringLiteral("t"));
    // The exact text shows that each entry ends in a blank line and that the second argument of
    // record() is not displayed.
    QTRY_COMPARE(w.memo1()->toPlainText(), QStringLiteral("select 3\n\n"));

    if (qEnvironmentVariableIsSet("VELTOR_SCREENSHOT_DIR")) { // for looking at the window by hand
        QTest::mouseClick(w.speedButton2(), Qt::LeftButton);
        w.show();
        w.grab().save(qEnvironmentVariable("VELTOR_SCREENSHOT_DIR") + QStringLiteral("/server-window.png"));
        QTest::mouseClick(w.speedButton2(), Qt::LeftButton);
    }

    w.checkBox1()->setChecked(true);
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    w.checkBox1()->setChecked(false);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST(ServerWindow, ClosingWithoutClientsNeedsNoQuestion)
{
    module::StatementLog log;
    TfrmMains w(log, [] { return 0; });
    bool closed = false;
    // No event loop runs after closeServer(), so the signal must arrive before that call returns.
    QObject::connect(&w, &TfrmMains::closeRequested, [&] { closed = true; });
    w.closeServer();
    EXPECT_TRUE(closed);
}
