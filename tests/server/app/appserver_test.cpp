/*
 * Runs the appserver program as a child process and judges it by its exit codes, its output and
 * the database files it leaves on disk. Servers that keep running are started by startServer,
 * commands that end by themselves go through run, and sql reads or changes an account set's file
 * without the server. Each test has a temporary data folder of its own, declared before the
 * processes that use it so that it is removed after them. Within a test the steps build on each
 * other: a folder is set up first, and only then listed, served, verified or repaired.
 */
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <csignal>
#include <gtest/gtest.h>
#include <sqlite3.h>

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
    // Waits at most 100 times 300 ms, about 30 seconds. The text is gathered in out because the
    // line may arrive in pieces.
    for (int i = 0; i < 100 && !listening.match(out).hasMatch(); ++i) {
        p->waitForReadyRead(300);
        out += QString::fromUtf8(p->readAllStandardOutput());
        p->readAllStandardError(); // the statement log must never fill the pipe
    }
    const auto m = listening.match(out);
    EXPECT_TRUE(m.hasMatch()) << qPrintable(out);
    // Without a match the captured text is empty and the port becomes 0.
    if (port)
        *port = m.captured(1).toInt();
    return p;
}

// Runs a command to its end and returns its exit code. The output is all of stdout followed by all
// of stderr, not mixed in order of time, so a test may check how stdout begins.
int run(const QStringList &args, QString *out = nullptr)
{
    QProcess p;
    p.start(QStringLiteral(APPSERVER), args);
    p.waitForFinished(60000);
    if (out)
        *out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    return p.exitCode();
}

// A statement run straight on an account set's file; the first column of its first row.
double sql(const QString &file, const QString &statement)
{
    // The result stays 0 when anything fails and also for a statement that yields no row. An
    // update is carried out by the single step and returns 0.
    sqlite3 *db = nullptr;
    double v = 0;
    if (sqlite3_open(file.toUtf8().constData(), &db) == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, statement.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK
            && sqlite3_step(st) == SQLITE_ROW)
            v = sqlite3_column_double(st, 0);
        // The statement has to be finalized before the close, since SQLite refuses to close a
        // connection that still has one. Finalizing null does nothing.
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return v;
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
    // Listing must fail while the folder has not been set up, so this has to come before --init.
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
    // 70000 is above 65535, the highest port there is.
    EXPECT_NE(run({QStringLiteral("--data"), data, QStringLiteral("--port"), QStringLiteral("70000")}), 0);
}

// Both servers get the same data folder, which is what makes the second replace the first. The
// first must end by itself with code 0, and the second must do so on SIGTERM.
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

// Changes one stock figure directly in the file, then expects --verify to name exactly that figure
// and --repair to put it back.
TEST(AppServer, VerifyReportsAFigureChangedBehindItsBackAndRepairMendsIt)
{
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data"));
    const QString file = data + QStringLiteral("/demo/QxData.db");
    ASSERT_EQ(run({QStringLiteral("--data"), data, QStringLiteral("--new-account-set"),
                   QStringLiteral("demo"), QStringLiteral("演示"), QStringLiteral("--demo")}),
              0);
    ASSERT_EQ(run({QStringLiteral("--data"), data, QStringLiteral("--new-account-set"), QStringLiteral("A01"),
                   QStringLiteral("甲")}),
              0);
    const QStringList verify{QStringLiteral("--data"), data, QStringLiteral("--verify")};
    QString out;
    // Without a name every account set is checked, so both demo and the empty A01 must report.
    EXPECT_EQ(run(verify, &out), 0) << qPrintable(out);
    EXPECT_TRUE(out.contains(QLatin1String("demo: 0 differences"))) << qPrintable(out);
    EXPECT_TRUE(out.contains(QLatin1String("A01: 0 differences"))) << qPrintable(out);
    // the progress, a line per part, on stderr
    EXPECT_TRUE(out.contains(QLatin1String("demo: checking stock (1/5)"))) << qPrintable(out);
    EXPECT_TRUE(out.contains(QLatin1String("A01: checking document totals (5/5)"))) << qPrintable(out);

    const QString stock = QStringLiteral("select JCS from HPKC where HPID = 1 and CKID = 1");
    const double before = sql(file, stock);
    sql(file, QStringLiteral("update HPKC set JCS = JCS + 2.5 where HPID = 1 and CKID = 1"));
    // With a figure of 10 the line reads "stored 12.5, recomputed 10". The format 'g' with 15
    // digits drops trailing zeros.
    const QString line = QStringLiteral("demo: HPKC.JCS [HPID=1, CKID=1]: stored %1, recomputed %2")
                             .arg(QString::number(before + 2.5, 'g', 15), QString::number(before, 'g', 15));
    // Differences give exit code 1, where a set without any gives 0.
    EXPECT_EQ(run(verify + QStringList{QStringLiteral("demo")}, &out), 1);
    EXPECT_TRUE(out.contains(line)) << qPrintable(out);
    EXPECT_TRUE(out.contains(QLatin1String("demo: 1 difference\n"))) << qPrintable(out);
    EXPECT_NE(run(verify + QStringList{QStringLiteral("nosuchset")}, &out), 0);

    EXPECT_EQ(run({QStringLiteral("--data"), data, QStringLiteral("--repair"), QStringLiteral("demo")}, &out),
              0)
        << qPrintable(out);
    // mid(6) cuts off "demo: ", so the repair must report the same figure and values as the
    // verification did.
    EXPECT_TRUE(out.contains(QStringLiteral("demo: repaired ") + line.mid(6))) << qPrintable(out);
    EXPECT_TRUE(out.contains(QLatin1String("demo: 0 differences"))) << qPrintable(out);
    const auto backup = QRegularExpression(QStringLiteral("backed up to (\\S+)")).match(out);
    ASSERT_TRUE(backup.hasMatch()) << qPrintable(out);
    EXPECT_EQ(sql(backup.captured(1), stock), before + 2.5) << "the backup is taken before the repair";
    EXPECT_EQ(sql(file, stock), before);
    EXPECT_EQ(run(verify, &out), 0) << qPrintable(out);
}
