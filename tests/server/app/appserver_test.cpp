#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <csignal>
#include <gtest/gtest.h>

namespace {

// Starts the server headless on a free port and waits for its "listening" line.
std::unique_ptr<QProcess> startServer(const QString &dataDir, int *port = nullptr)
{
    auto p = std::make_unique<QProcess>();
    p->setProcessChannelMode(QProcess::SeparateChannels);
    p->start(QStringLiteral(APPSERVER),
             {QStringLiteral("--data"), dataDir, QStringLiteral("--port"), QStringLiteral("0"),
              QStringLiteral("--headless")});
    QString out;
    static const QRegularExpression listening(QStringLiteral("listening on ws://[^:]+:(\\d+)"));
    for (int i = 0; i < 100 && !listening.match(out).hasMatch(); ++i) {
        p->waitForReadyRead(300);
        out += QString::fromUtf8(p->readAllStandardOutput());
        p->readAllStandardError(); // the statement log must never fill the pipe
    }
    const auto m = listening.match(out);
    EXPECT_TRUE(m.hasMatch()) << qPrintable(out);
    if (port)
        *port = m.captured(1).toInt();
    return p;
}

int run(const QStringList &args, QString *out = nullptr)
{
    QProcess p;
    p.start(QStringLiteral(APPSERVER), args);
    p.waitForFinished(60000);
    if (out)
        *out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    return p.exitCode();
}

} // namespace

TEST(AppServer, AdministrationFromTheCommandLine)
{
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data"));
    QString out;
    EXPECT_EQ(run({QStringLiteral("--help")}, &out), 0);
    for (const char *option : {"--listen", "--port", "--data", "--tls-cert", "--tls-key", "--headless",
                               "--config", "--new-account-set", "--list-account-sets", "--init"})
        EXPECT_TRUE(out.contains(QLatin1String(option))) << option;
    EXPECT_NE(run({QStringLiteral("--data"), data, QStringLiteral("--list-account-sets")}), 0);
    EXPECT_EQ(run({QStringLiteral("--data"), data, QStringLiteral("--init")}), 0);
    EXPECT_EQ(run({QStringLiteral("--data"), data, QStringLiteral("--new-account-set"), QStringLiteral("A01"),
                   QStringLiteral("甲")}),
              0);
    EXPECT_NE(run({QStringLiteral("--data"), data, QStringLiteral("--new-account-set"),
                   QStringLiteral("../x"), QStringLiteral("乙")},
                  &out),
              0);
    EXPECT_FALSE(out.isEmpty());
    EXPECT_EQ(run({QStringLiteral("--data"), data, QStringLiteral("--list-account-sets")}, &out), 0);
    EXPECT_TRUE(out.startsWith(QStringLiteral("A01\t甲")));
    EXPECT_NE(run({QStringLiteral("--data"), data, QStringLiteral("--port"), QStringLiteral("70000")}), 0);
}

TEST(AppServer, ANewerInstanceReplacesTheRunningOneAndSignalsEndItCleanly)
{
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data"));
    auto first = startServer(data);
    ASSERT_EQ(first->state(), QProcess::Running);
    auto second = startServer(data);
    ASSERT_TRUE(first->waitForFinished(30000));
    EXPECT_EQ(first->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first->exitCode(), 0);
    EXPECT_EQ(second->state(), QProcess::Running);

    ::kill(pid_t(second->processId()), SIGTERM);
    ASSERT_TRUE(second->waitForFinished(30000));
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_TRUE(
        QString::fromUtf8(second->readAllStandardOutput()).contains(QStringLiteral("appserver stopped")));
}
