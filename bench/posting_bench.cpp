// What saving a document through the server costs against the database work it stands for: a
// 10-line purchase receipt saved through an in-process server (lines and header in one Apply
// request, postings included), against the same rows and posting statements run directly on
// SQLite in this process; one client at a time, then 8 clients at once, in rounds. Prints documents
// per second and the ratios, the medians of the rounds of this run.
#include "bench/receiptload.h"
#include "server/app/appserver.h"
#include "server/jetsql/translator.h"
#include "server/module/rpcserver.h"
#include "server/module/statementlog.h"
#include "server/posting/averagecost.h"
#include "server/posting/numbers.h"
#include "server/posting/postings.h"
#include "server/store/accountstore.h"

#include <QCborArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWebSocket>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <cstdio>
#include <functional>
#include <sqlite3.h>
#include <variant>
#include <vector>

using namespace bench;

namespace {

constexpr int kSerialDocuments = 200;
constexpr int kClients = 8;
constexpr int kDocumentsPerClient = 40;
constexpr int kRounds = 5;

// The same rows and posting statements straight on SQLite, as a well-written program does it:
// statements prepared once and reused with bound values, one transaction per document, WAL with
// synchronous=NORMAL.
class Direct
{
public:
    explicit Direct(const QString &path)
    {
        sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                        nullptr);
        sqlite3_busy_timeout(m_db, 30000);
        sqlite3_exec(m_db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        sqlite3_exec(m_db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    }
    ~Direct()
    {
        for (sqlite3_stmt *st : std::as_const(m_cache))
            sqlite3_finalize(st);
        sqlite3_close_v2(m_db);
    }

    bool save(const Receipt &r)
    {
        const QByteArray number = QByteArray("CS") + QByteArray::number(r.id);
        bool ok = run("BEGIN IMMEDIATE", {});
        for (int i = 0; i < r.lines.size(); ++i) {
            const Line &l = r.lines[i];
            ok = ok
                && run("insert into CGSH (ZBID, HH, CKID, HPID, SL, DJ, DJBH) values (?, ?, ?, ?, ?, ?, ?)",
                       {r.id, i + 1, r.warehouse, l.item, double(l.quantity), l.price, number});
            value("select CKID from CGSHZB where ID = ?", {r.id});
            const double s = value("select sum(JCS) from HPKC where HPID = ?", {l.item});
            const double c = value("select JQJ from HP where ID = ?", {l.item});
            const double cost =
                posting::movingAverageCost(s, c, posting::CostDirection::Add, l.quantity, l.price);
            ok = ok && run("update HP set JQJ = ? where ID = ?", {cost, l.item});
            ok = ok
                && run("update HPKC set JCS = JCS + ? where HPID = ? and CKID = ?",
                       {double(l.quantity), l.item, r.warehouse});
            ok = ok && run("update HP set JJ = ?1 where ID = ?2 and JJ <> ?1", {l.price, l.item});
        }
        ok = ok
            && run("insert into CGSHZB (ID, DJBH, GYSID, CKID, CGLX, ZHID, JE) values (?, ?, ?, ?, ?, ?, ?)",
                   {r.id, number, r.supplier, r.warehouse, r.kind, r.account, r.amount});
        ok = ok
            && (r.kind == 2 ? run("update GYS set QMJE = QMJE + ? where ID = ?", {r.amount, r.supplier})
                            : run("update ZH set QMJE = QMJE - ? where ID = ?", {r.amount, r.account}));
        value("select HPID, SL, CKID from CGSH where ZBID = ? order by HH", {r.id});
        return run(ok ? "COMMIT" : "ROLLBACK", {}) && ok;
    }

private:
    using Value = std::variant<qint64, int, double, QByteArray>;

    // The statement of this text, prepared the first time and reset for reuse after that.
    sqlite3_stmt *statement(const char *sql, std::initializer_list<Value> values)
    {
        sqlite3_stmt *&st = m_cache[sql];
        if (!st)
            sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
        int i = 0;
        for (const Value &v : values) {
            ++i;
            if (const auto *n = std::get_if<qint64>(&v))
                sqlite3_bind_int64(st, i, *n);
            else if (const auto *k = std::get_if<int>(&v))
                sqlite3_bind_int64(st, i, *k);
            else if (const auto *d = std::get_if<double>(&v))
                sqlite3_bind_double(st, i, *d);
            else {
                const QByteArray &t = std::get<QByteArray>(v);
                sqlite3_bind_text(st, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            }
        }
        return st;
    }
    bool run(const char *sql, std::initializer_list<Value> values)
    {
        sqlite3_stmt *st = statement(sql, values);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) { }
        sqlite3_reset(st);
        return rc == SQLITE_DONE;
    }
    double value(const char *sql, std::initializer_list<Value> values)
    {
        sqlite3_stmt *st = statement(sql, values);
        double v = 0;
        if (sqlite3_step(st) == SQLITE_ROW) {
            v = sqlite3_column_double(st, 0);
            while (sqlite3_step(st) == SQLITE_ROW) { }
        }
        sqlite3_reset(st);
        return v;
    }

    sqlite3 *m_db = nullptr;
    QHash<const char *, sqlite3_stmt *> m_cache;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    ServerSettings settings;
    settings.dataDir = dir.path() + QStringLiteral("/data");
    settings.port = 0;
    AppServer server(settings);
    store::AccountStore &accounts = server.accounts();
    const QString demo = QStringLiteral("demo");
    accounts.create(demo, QStringLiteral("服务器"), QString(), true);
    accounts.create(QStringLiteral("direct"), QStringLiteral("直接"), QString(), true);
    auto setOf = [](int k) { return QStringLiteral("set%1").arg(k); };
    for (int k = 0; k < kClients; ++k)
        accounts.create(setOf(k), setOf(k), QString(), true);
    server.listen();
    // Between the phases the server closes the last phase's connections: closing an account set's
    // last connection checkpoints its log, which is no work of the next phase.
    const auto settle = [&server] {
        QElapsedTimer waited;
        waited.start();
        while (server.server().linkCount() > 0 && waited.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    };
    const QUrl url(QStringLiteral("ws://127.0.0.1:%1/datas").arg(server.port()));
    const QString directPath = accounts.accountSetPath(QStringLiteral("direct"));
    std::atomic<int> refused = 0;

    QElapsedTimer timer;
    // 8 clients at once, each with its own connection. The clock runs from when every client has
    // connected and logged in to when the last one's last save is answered: the clients' logins
    // and logouts, and the server closing an account set after its last client (its log
    // checkpointed into the database), are no part of it.
    qint64 elapsed = 0;
    std::barrier ready(kClients, [&]() noexcept { timer.start(); });
    std::barrier done(kClients, [&]() noexcept { elapsed = timer.nsecsElapsed(); });
    const auto atOnce = [&](const std::function<void(int)> &work) {
        onThreads(kClients, work);
        settle();
        return elapsed;
    };

    // Rounds of every phase, each round's ratios of phases run close together: this machine's
    // processors change speed over seconds, and a single run's ratio would say as much about that.
    struct Round {
        qint64 serverSerial, directSerial, serverConcurrent, serverSpread, directConcurrent;
    };
    std::vector<Round> rounds;
    // PROFILE=N saves N receipts and nothing else, for a profile: through the server (ECHO: with the
    // statement echo on), then N calls that do nothing (the cost of a call alone); with DIRECT,
    // directly on SQLite.
    if (const int n = qEnvironmentVariableIntValue("PROFILE"); n > 0) {
        timer.start();
        if (qEnvironmentVariableIsSet("DIRECT")) {
            Direct d(directPath);
            for (int k = 1; k <= n; ++k)
                refused += !d.save(makeReceipt(k));
            std::printf("%d receipts directly: %.1f per second\n", n, perSecond(n, timer.nsecsElapsed()));
        } else {
            Client c(url, demo);
            server.log().setEcho(qEnvironmentVariableIsSet("ECHO"));
            timer.start();
            for (int k = 1; k <= n; ++k)
                refused += !c.save(makeReceipt(k));
            std::printf("%d receipts through the server: %.1f per second\n", n,
                        perSecond(n, timer.nsecsElapsed()));
            timer.start();
            for (int k = 1; k <= n; ++k)
                c.call(QStringLiteral("GetServerDate"), {});
            std::printf("%d calls of GetServerDate: %.1f us each\n", n,
                        double(timer.nsecsElapsed()) / 1e3 / n);
        }
        server.shutdown();
        return refused > 0 ? 1 : 0;
    }
    for (int round = 0; round < kRounds; ++round) {
        const qint64 base = qint64(round) * 10000000;
        const auto ids = [base](int client, int n) { return base + 100000 * (client + 1) + n; };
        Round r;
        {
            Client c(url, demo);
            timer.start();
            for (int n = 1; n <= kSerialDocuments; ++n)
                refused += !c.save(makeReceipt(base + n));
            r.serverSerial = timer.nsecsElapsed();
        }
        settle();
        {
            Direct d(directPath);
            timer.start();
            for (int n = 1; n <= kSerialDocuments; ++n)
                refused += !d.save(makeReceipt(base + n));
            r.directSerial = timer.nsecsElapsed();
        }
        r.serverConcurrent = atOnce([&](int k) {
            Client c(url, demo);
            ready.arrive_and_wait();
            for (int n = 0; n < kDocumentsPerClient; ++n)
                refused += !c.save(makeReceipt(ids(k, n)));
            done.arrive_and_wait();
        });
        r.serverSpread = atOnce([&](int k) {
            Client c(url, setOf(k));
            ready.arrive_and_wait();
            for (int n = 0; n < kDocumentsPerClient; ++n)
                refused += !c.save(makeReceipt(ids(k, n)));
            done.arrive_and_wait();
        });
        r.directConcurrent = atOnce([&](int k) {
            Direct d(directPath);
            ready.arrive_and_wait();
            for (int n = 0; n < kDocumentsPerClient; ++n)
                refused += !d.save(makeReceipt(ids(k, n)));
            done.arrive_and_wait();
        });
        rounds.push_back(r);
    }
    server.shutdown();

    const auto median = [&](const std::function<double(const Round &)> &of) {
        std::vector<double> v;
        for (const Round &r : rounds)
            v.push_back(of(r));
        std::sort(v.begin(), v.end());
        return (v[(v.size() - 1) / 2] + v[v.size() / 2]) / 2;
    };
    const auto serial = [](qint64 ns) { return perSecond(kSerialDocuments, ns); };
    const auto atOnceRate = [](qint64 ns) { return perSecond(kClients * kDocumentsPerClient, ns); };
    std::printf("10-line purchase receipts saved, postings included (documents per second, median of %d "
                "rounds)\n",
                kRounds);
    std::printf("%-34s %12s %12s %8s\n", "", "server", "SQLite", "ratio");
    std::printf("%-34s %12.1f %12.1f %8.2f\n", "1 client, one after another",
                median([&](const Round &r) { return serial(r.serverSerial); }),
                median([&](const Round &r) { return serial(r.directSerial); }),
                median([](const Round &r) { return double(r.serverSerial) / double(r.directSerial); }));
    std::printf(
        "%-34s %12.1f %12.1f %8.2f\n", "8 clients at once, one account set",
        median([&](const Round &r) { return atOnceRate(r.serverConcurrent); }),
        median([&](const Round &r) { return atOnceRate(r.directConcurrent); }),
        median([](const Round &r) { return double(r.serverConcurrent) / double(r.directConcurrent); }));
    std::printf("%-34s %12.1f\n", "8 clients at once, 8 account sets",
                median([&](const Round &r) { return atOnceRate(r.serverSpread); }));
    std::printf("ratio = time through the server / time of the same statements on SQLite directly "
                "(target <= 1.30 for one client)\n");
    std::printf(
        "8 clients on one account set: %.2f x one client's throughput (target >= 0.90)\n",
        median([&](const Round &r) { return atOnceRate(r.serverConcurrent) / serial(r.serverSerial); }));
    std::printf("8 clients on 8 account sets:  %.2f x one client's throughput (target >= 1.60)\n",
                median([&](const Round &r) { return atOnceRate(r.serverSpread) / serial(r.serverSerial); }));
    if (refused > 0)
        std::printf("refused saves: %d\n", refused.load());
    return refused > 0 ? 1 : 0;
}
