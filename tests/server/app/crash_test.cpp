// Crash safety: a client saves documents in a loop while the server is killed with SIGKILL at a
// random moment, round after round. After each restart the account set passes SQLite's integrity
// check and the figure check, every document the server acknowledged is there whole, and the one
// whose answer never came is there whole or not at all.
#include "tests/support/appserverprocess.h"
#include "tests/support/rawwsclient.h"
#include "tests/support/wsclient.h"

#include <QCborArray>
#include <QDate>
#include <QProcess>

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <sqlite3.h>
#include <thread>

namespace {

// Also the lower bound at the end: more documents than rounds must have been saved.
constexpr int kRounds = 5;

// A document as the client sent it.
struct Sent {
    // Selects the tables the document is looked for in: CGSHZB and CGSH when true, XSKDZB and XSKD
    // when false.
    bool receipt;
    qint64 id;
    int lines;
    double quantity; // of all its lines
};

// One statement on the account-set file, read only, past the server: its first row as text.
QStringList firstRow(const QString &file, const QString &sql)
{
    // A statement that fails gives SQLite's error text as the only entry, so a comparison with the
    // expected row fails and shows the cause. A file that cannot be opened gives an empty list.
    sqlite3 *db = nullptr;
    QStringList out;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        // The restarted server has the same file open, so a lock is waited for up to five seconds.
        sqlite3_busy_timeout(db, 5000);
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK
            && sqlite3_step(st) == SQLITE_ROW)
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                out << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)));
        else
            out << QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

// One logged-in connection that saves documents until the server stops answering. It lives for a
// single round, because the kill ends its connection.
class Saver
{
public:
    explicit Saver(quint16 port)
        : m_client(port)
    {
        EXPECT_TRUE(m_client.handshake());
        EXPECT_EQ(m_client.login(QStringLiteral("SYS"), QString()), 0);
    }

    // Saves document number n (and audits every fourth receipt); false when no answer came.
    bool save(qint64 n, std::mt19937 &rng, Sent &sent)
    {
        // Two of three documents are receipts. Number 5001 is divisible by 3 and becomes XS5001 in
        // warehouse 1; 5002 becomes receipt CS5002 in warehouse 2. Receipts thus go to warehouses
        // 2 and 3, the other documents to 1.
        const bool receipt = n % 3 != 0;
        const int warehouse = int(1 + n % 3);
        const QString billNo = QStringLiteral("%1%2").arg(receipt ? u"CS" : u"XS").arg(n);
        // each document on a day of its own: the check recomputes costs in the order of dates
        const QString day = QDate(2090, 1, 1).addDays(n).toString(Qt::ISODate);
        // Filled before anything is sent, so the caller knows what to look for even when no answer
        // comes.
        sent = {receipt, n, int(1 + rng() % 4), 0};
        QCborArray lines, asRead;
        double total = 0;
        for (int hh = 1; hh <= sent.lines; ++hh) {
            // Whole numbers only, so that the sums can later be compared exactly as text.
            const double quantity = receipt ? 5 + rng() % 20 : 1 + rng() % 3, price = 1 + rng() % 50;
            sent.quantity += quantity;
            total += quantity * price;
            const QCborMap line = map({{QStringLiteral("ZBID"), n},
                                       {QStringLiteral("HH"), hh},
                                       {QStringLiteral("HPID"), int(1 + rng() % 5)},
                                       {QStringLiteral("SL"), quantity},
                                       {QStringLiteral("DJ"), price},
                                       {QStringLiteral("NSL"), 0},
                                       {QStringLiteral("CKID"), warehouse},
                                       {QStringLiteral("DJBH"), billNo}});
            // The plain lines are kept for AuditDocument, while Apply wants each one wrapped as an
            // insert.
            asRead.append(line);
            lines.append(
                map({{QStringLiteral("change"), QStringLiteral("insert")}, {QStringLiteral("new"), line}}));
        }
        QCborMap header = map({{QStringLiteral("ID"), n},
                               {QStringLiteral("DJBH"), billNo},
                               {QStringLiteral("RQ"), day},
                               {QStringLiteral("CKID"), warehouse},
                               {QStringLiteral("JE"), total},
                               {QStringLiteral("uFlag"), 0}});
        header.insert(receipt ? QStringLiteral("GYSID") : QStringLiteral("KHID"), 1);
        header.insert(receipt ? QStringLiteral("CGLX") : QStringLiteral("XSLX"), 2);
        const QString provider = receipt ? QStringLiteral("pCgsh") : QStringLiteral("pXskd");
        // Lines and header travel in one Apply as two deltas, so a kill during the call must leave
        // both or neither.
        const wire::Reply r = m_client.call(
            QStringLiteral("Apply"),
            map({{QStringLiteral("maxErrors"), 0},
                 {QStringLiteral("deltas"),
                  QCborArray{map({{QStringLiteral("provider"), provider}, {QStringLiteral("rows"), lines}}),
                             map({{QStringLiteral("provider"), QString(provider + QStringLiteral("zb"))},
                                  {QStringLiteral("rows"),
                                   QCborArray{map({{QStringLiteral("change"), QStringLiteral("insert")},
                                                   {QStringLiteral("new"), header}})}}})}}}));
        // Code -1 stands for no answer at all, which leaves open whether the document was stored.
        // Any other refusal is a failure of the test.
        if (r.errorCode == -1)
            return false;
        EXPECT_TRUE(r.ok && r.result.toMap().value(QStringLiteral("applied")).toBool())
            << qPrintable(r.errorMessage);
        // For example 5005, a receipt that leaves 1 when divided by 4. 5001 leaves 1 as well but
        // is no receipt.
        if (receipt && n % 4 == 1) {
            const wire::Reply a = m_client.call(QStringLiteral("AuditDocument"),
                                                map({{QStringLiteral("provider"), QStringLiteral("pCgshzb")},
                                                     {QStringLiteral("row"), header},
                                                     {QStringLiteral("lines"), asRead}}));
            // The document then counts as unanswered, although its Apply was acknowledged.
            if (a.errorCode == -1)
                return false;
            EXPECT_TRUE(a.ok) << qPrintable(a.errorMessage);
        }
        return true;
    }

private:
    RawWsClient m_client;
};

} // namespace

TEST(CrashSafety, SigkillWhileSavingLosesNothingAcknowledgedAndLeavesNothingHalfSaved)
{
    AppServerProcess server;
    ASSERT_NE(server.serverPort(), 0);
    const QString file = server.dataPath() + QStringLiteral("/demo/QxData.db");
    // The seed is fixed, but how many numbers a round uses depends on how far it gets before the
    // kill. Only the first delay is the same in every run.
    std::mt19937 rng(20250301);
    QList<Sent> acknowledged;
    // Runs on through all rounds, so no document number is used twice. The first one is 5001.
    qint64 next = 5000;
    for (int round = 1; round <= kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::optional<Sent> inFlight;
        {
            Saver saver(server.serverPort());
            // Has to stand before the thread is started: leaving the function with an unjoined
            // std::thread would end the whole program. It also stops the test once an earlier
            // round has failed.
            ASSERT_FALSE(::testing::Test::HasFailure());
            const auto pid = pid_t(server.processId());
            // Between 50 and 449 ms, so the kill lands at different points of a save.
            const int after = int(50 + rng() % 400);
            std::thread killer([pid, after] {
                std::this_thread::sleep_for(std::chrono::milliseconds(after));
                ::kill(pid, SIGKILL);
            });
            // bounded: the server dies long before this many
            for (int i = 0; i < 20000; ++i) {
                Sent sent;
                if (!saver.save(++next, rng, sent)) {
                    inFlight = sent;
                    break;
                }
                acknowledged << sent;
            }
            // The thread must be joined before its object goes out of scope.
            killer.join();
        }
        ASSERT_TRUE(inFlight.has_value()) << "the server was never killed";
        server.killAndRestart();
        ASSERT_NE(server.serverPort(), 0) << server.output().right(3000).toStdString();

        EXPECT_EQ(firstRow(file, QStringLiteral("pragma integrity_check")),
                  QStringList{QStringLiteral("ok")});
        // Runs the figure check as a separate process on the same data folder while the restarted
        // server is up.
        QProcess verify;
        verify.setProcessChannelMode(QProcess::MergedChannels);
        verify.start(AppServerProcess::executable(),
                     {QStringLiteral("--data"), server.dataPath(), QStringLiteral("--verify"),
                      QStringLiteral("demo")});
        ASSERT_TRUE(verify.waitForFinished(60000));
        const QString report = QString::fromUtf8(verify.readAllStandardOutput());
        EXPECT_EQ(verify.exitCode(), 0) << qPrintable(report.right(3000));

        // Gives the number of headers, the number of lines and the summed quantity as text. A
        // document of 3 lines with 31 pieces gives 1, 3, 31; one that is absent gives 0, 0, 0,
        // because ifnull turns the empty sum into 0. The cast avoids "31.0", which would not
        // match.
        const auto stored = [&](const Sent &d) {
            return firstRow(file,
                            QStringLiteral("select (select count(*) from %1ZB where ID = %3), count(*), "
                                           "cast(ifnull(sum(SL), 0) as integer) from %2 where ZBID = %3")
                                .arg(d.receipt ? u"CGSH" : u"XSKD", d.receipt ? u"CGSH" : u"XSKD")
                                .arg(d.id));
        };
        const auto whole = [](const Sent &d) {
            return QStringList{QStringLiteral("1"), QString::number(d.lines), QString::number(d.quantity)};
        };
        // The list holds the documents of all rounds so far, so older ones are checked again after
        // each crash. All losses are counted, but only the first five are described.
        int missing = 0;
        for (const Sent &d : std::as_const(acknowledged))
            if (stored(d) != whole(d) && ++missing <= 5)
                ADD_FAILURE() << "acknowledged document " << d.id << " is "
                              << stored(d).join(u',').toStdString();
        EXPECT_EQ(missing, 0);
        const QStringList left = stored(*inFlight);
        EXPECT_TRUE(left == whole(*inFlight)
                    || left == (QStringList{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")}))
            << "the document in flight is " << left.join(u',').toStdString();
        // Found whole, it is treated as saved from now on and must survive the later rounds too.
        if (left == whole(*inFlight))
            acknowledged << *inFlight;
    }
    EXPECT_GT(acknowledged.size(), kRounds) << "documents were saved between the kills";
}
