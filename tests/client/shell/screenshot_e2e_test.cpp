// `client --screenshot`: the program logs in without dialogs and saves the main window.
#include "tests/client/shell/shellfixture.h"

#include <QImage>
#include <QProcess>

// Starts the built client as a process of its own for each window and judges it by its exit code
// and the saved picture.
TEST(ClientProgram, ScreenshotOfTheMainWindowAndOfAStartWindow)
{
    ASSERT_SERVER_RUNS();
    QTemporaryDir dir;
    const struct {
        const char *window;
        // QSize() is invalid, which marks a window whose size is not checked.
        QSize size;
    } cases[] = {{"", QSize(1000, 720)}, {"TfrmStart", QSize(400, 300)}, {"TfrmLogin", QSize()}};
    for (const auto &c : cases) {
        const QString png = dir.filePath(QStringLiteral("shot.png"));
        // The cases share one file name, so an old picture would hide a client that saved none.
        QFile::remove(png);
        QStringList args{QStringLiteral("--config-dir"), dir.path(),
                         QStringLiteral("--screenshot"), png,
                         QStringLiteral("--port"),       QString::number(AppServerProcess::port()),
                         QStringLiteral("--size"),       QStringLiteral("1000x720")};
        if (*c.window)
            args << QStringLiteral("--window") << QString::fromLatin1(c.window);
        QProcess client;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform draws into memory, so the test needs no display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Set to empty, so that a value from the environment of the test run does not reach the
        // client.
        env.insert(QStringLiteral("VELTOR_PASSWORD"), QString());
        client.setProcessEnvironment(env);
        client.start(QStringLiteral(VELTOR_CLIENT_PATH), args);
        // The limit of 60 seconds keeps a client stuck at a dialog from blocking the test run.
        ASSERT_TRUE(client.waitForFinished(60000));
        EXPECT_EQ(client.exitCode(), 0) << client.readAllStandardError().toStdString();
        const QImage image(png);
        ASSERT_FALSE(image.isNull()) << c.window;
        if (c.size.isValid()) {
            EXPECT_EQ(image.size(), c.size) << c.window;
        }
    }
    QProcess client;
    // A failed login has to end the program with an error code, not leave it waiting for input.
    client.start(QStringLiteral(VELTOR_CLIENT_PATH),
                 {QStringLiteral("--config-dir"), dir.path(), QStringLiteral("--screenshot"),
                  dir.filePath(QStringLiteral("x.png")), QStringLiteral("--port"),
                  QString::number(AppServerProcess::port()), QStringLiteral("--user"),
                  QStringLiteral("NOBODY")});
    ASSERT_TRUE(client.waitForFinished(60000));
    EXPECT_NE(client.exitCode(), 0);
}
