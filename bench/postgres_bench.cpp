// Account sets in PostgreSQL: a 10-line purchase receipt saved through the server (lines and header
// in one Apply, postings included) against the same rows and posting statements run directly
// through libpq; then 8 clients on one appserver and 8 clients spread over 2 appservers on one
// database; each beside the same run on SQLite. Prints documents per second and the ratios,
// measured in this run, on a throwaway cluster (fsync off: the figures compare the programs, not
// the disks).
#include "bench/receiptload.h"
#include "server/app/appserver.h"
#include "server/engine/postgresconnection.h"
#include "server/posting/averagecost.h"
#include "server/store/accountstore.h"
#include "tests/support/pgtestcluster.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QTemporaryDir>

#include <atomic>
#include <barrier>
#include <cstdio>
#include <libpq-fe.h>

using namespace bench;

namespace {

// The serial figure rests on 200 documents and each concurrent figure on 8 x 40 = 320, so the
// rates are worked out with different counts.
constexpr int kSerialDocuments = 200;
constexpr int kClients = 8;
constexpr int kDocumentsPerClient = 40;

// The same statements straight through libpq, as a well-written program does it: prepared once,
// run with values, one transaction per document that queues on the same database lock.
class Direct
{
public:
    // PQconnectdb returns only when the connection attempt is over. The connection belongs to this
    // object and is used by one thread at a time, which is why each client thread builds its own
    // Direct.
    explicit Direct(const QString &conninfo)
        : m_pg(PQconnectdb(conninfo.toUtf8().constData()))
    { }
    ~Direct() { PQfinish(m_pg); }

    // Saves one receipt in one transaction and tells whether it was committed. Once a write fails,
    // the short-circuit on ok skips the writes after it and the transaction ends in ROLLBACK.
    bool save(const Receipt &r)
    {
        const QByteArray number = QByteArray("CS") + QByteArray::number(r.id);
        // The advisory lock is held until the transaction ends, so concurrent saves take turns.
        // Without it two clients could read the same stock and cost below, and the later update
        // would overwrite the average the earlier one had worked out.
        bool ok = run("BEGIN", {}) && run("select pg_advisory_xact_lock(5647426)", {});
        for (int i = 0; i < r.lines.size(); ++i) {
            const Line &l = r.lines[i];
            const QByteArray item = QByteArray::number(l.item);
            ok = ok
                && run("insert into CGSH (ZBID, HH, CKID, HPID, SL, DJ, DJBH) values (?, ?, ?, ?, ?, ?, ?)",
                       {QByteArray::number(r.id), QByteArray::number(i + 1), QByteArray::number(r.warehouse),
                        item, QByteArray::number(l.quantity), QByteArray::number(l.price, 'g', 17), number});
            // The result is dropped; the query is run only because it is part of the work being
            // compared.
            value("select CKID from CGSHZB where ID = ?", {QByteArray::number(r.id)});
            // Stock and average cost are read before this line's quantity is added to HPKC further
            // down, because the new average weighs the old stock against the incoming quantity. An
            // item that occurs in several lines sees the effect of the earlier ones.
            const double s = value("select sum(JCS) from HPKC where HPID = ?", {item});
            const double c = value("select JQJ from HP where ID = ?", {item});
            const double cost =
                posting::movingAverageCost(s, c, posting::CostDirection::Add, l.quantity, l.price);
            // Seventeen significant digits carry a double through text and back without changing
            // it.
            ok = ok && run("update HP set JQJ = ? where ID = ?", {QByteArray::number(cost, 'g', 17), item});
            ok = ok
                && run("update HPKC set JCS = JCS + ? where HPID = ? and CKID = ?",
                       {QByteArray::number(l.quantity), item, QByteArray::number(r.warehouse)});
            // The price appears twice but is passed once, as parameter 1. A price that is already
            // the same matches no row, which still counts as success.
            ok = ok
                && run("update HP set JJ = ?1 where ID = ?2 and JJ <> ?1",
                       {QByteArray::number(l.price, 'g', 17), item});
        }
        ok = ok
            && run("insert into CGSHZB (ID, DJBH, GYSID, CKID, CGLX, ZHID, JE) values (?, ?, ?, ?, ?, ?, ?)",
                   {QByteArray::number(r.id), number, QByteArray::number(r.supplier),
                    QByteArray::number(r.warehouse), QByteArray::number(r.kind),
                    QByteArray::number(r.account), QByteArray::number(r.amount, 'g', 17)});
        // Kind 2 adds the amount to the supplier's balance; the other kind takes it out of the
        // account's balance.
        ok = ok
            && (r.kind == 2 ? run("update GYS set QMJE = QMJE + ? where ID = ?",
                                  {QByteArray::number(r.amount, 'g', 17), QByteArray::number(r.supplier)})
                            : run("update ZH set QMJE = QMJE - ? where ID = ?",
                                  {QByteArray::number(r.amount, 'g', 17), QByteArray::number(r.account)}));
        value("select HPID, SL, CKID from CGSH where ZBID = ? order by HH", {QByteArray::number(r.id)});
        // The statement that ends the transaction can succeed after a failed write too, since a
        // ROLLBACK also reports success, so ok has to be part of the answer.
        return run(ok ? "COMMIT" : "ROLLBACK", {}) && ok;
    }

private:
    // Runs a statement by its text, preparing it on first use. The caller owns the result and must
    // clear it.
    PGresult *exec(const char *sql, const QList<QByteArray> &values)
    {
        // The lookup inserts an empty name for a new text, and that marks it as not yet prepared.
        // The new entry is already counted in the size, so the first statement is named s1 and the
        // second s2.
        QByteArray &name = m_names[sql];
        if (name.isEmpty()) {
            name = "s" + QByteArray::number(m_names.size());
            // the tables' spelling of the names, as the server's own statements get it
            const QByteArray text = engine::PostgresConnection::prepareText(QString::fromUtf8(sql)).toUtf8();
            PQclear(PQprepare(m_pg, name.constData(), text.constData(), 0, nullptr));
        }
        // These pointers borrow the bytes of values, which outlives the call below.
        std::vector<const char *> v;
        for (const QByteArray &b : values)
            v.push_back(b.constData());
        // With no lengths or formats given, the parameters go as zero-terminated text, and the
        // final 0 asks for text results, which value() relies on when it parses a number.
        return PQexecPrepared(m_pg, name.constData(), int(v.size()), v.data(), nullptr, nullptr, 0);
    }
    // Accepts both statuses because the lock query returns a row while the inserts and updates
    // return none.
    bool run(const char *sql, const QList<QByteArray> &values)
    {
        PGresult *r = exec(sql, values);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
        PQclear(r);
        return ok;
    }
    // Gives the first column of the first row as a number. No row gives 0, and so does a NULL such
    // as the sum over no stock rows, because libpq hands out NULL as an empty string.
    double value(const char *sql, const QList<QByteArray> &values)
    {
        PGresult *r = exec(sql, values);
        const double v = PQntuples(r) > 0 ? QByteArray(PQgetvalue(r, 0, 0)).toDouble() : 0;
        PQclear(r);
        return v;
    }

    PGconn *m_pg;
    // Statement text to prepared name. Prepared statements belong to one connection, so the map
    // lives and dies with it.
    QHash<QByteArray, QByteArray> m_names;
};

// Elapsed nanoseconds of each phase, not rates; twoServers stays 0 when the spread phase is not
// run.
struct Run {
    qint64 serial = 0, oneServer = 0, twoServers = 0;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    ServerSettings settings;
    settings.dataDir = dir.path() + QStringLiteral("/one");
    // Port 0 lets the system choose a free port, so the URLs can be built only after listen().
    settings.port = 0;
    AppServer one(settings);
    settings.dataDir = dir.path() + QStringLiteral("/two");
    AppServer two(settings);
    const QString pg = pgtest::createDatabase();
    one.accounts().create(QStringLiteral("pg"), QStringLiteral("PostgreSQL"), QString(), true, pg);
    // Both servers know the same database under the name pg while keeping separate data
    // directories; this is what the spread phase needs.
    two.accounts().attach(QStringLiteral("pg"), QStringLiteral("PostgreSQL"), pg);
    one.accounts().create(QStringLiteral("lite"), QStringLiteral("SQLite"), QString(), true);
    const QString direct = pgtest::createDatabase();
    {
        // The libpq runs get a database of their own, so they can use the same receipt ids as the
        // server runs without colliding.
        engine::PostgresConnection c(direct);
        store::buildAccountSet(c, QStringLiteral("直接"), true);
    }
    one.listen();
    two.listen();
    const QUrl urlOne(QStringLiteral("ws://127.0.0.1:%1/datas").arg(one.port()));
    const QUrl urlTwo(QStringLiteral("ws://127.0.0.1:%1/datas").arg(two.port()));
    // Atomic because the client threads all add to it.
    std::atomic<int> refused = 0;
    QElapsedTimer timer;
    const int concurrent = kClients * kDocumentsPerClient;
    // The last of the 8 clients to arrive starts the clock, before any of them is released, so
    // connecting and logging in are not timed. The barrier is used again in each concurrent phase,
    // and each must bring exactly kClients arrivals or the waiting threads would never go on.
    std::barrier ready(kClients, [&]() noexcept { timer.start(); });

    // Runs the phases on one account set. Their ids must not overlap, as the rows stay in the
    // database: 1 to 200 serially, 100000 to 800039 on one server, 1000000 to 8000039 when spread.
    const auto measure = [&](const QString &account, bool spread) {
        Run r;
        {
            Client c(urlOne, account);
            timer.start();
            for (int n = 1; n <= kSerialDocuments; ++n)
                refused += !c.save(makeReceipt(n));
            r.serial = timer.nsecsElapsed();
        }
        onThreads(kClients, [&](int k) {
            Client c(urlOne, account);
            ready.arrive_and_wait();
            for (int n = 0; n < kDocumentsPerClient; ++n)
                refused += !c.save(makeReceipt(100000 * (k + 1) + n));
        });
        r.oneServer = timer.nsecsElapsed();
        if (spread) {
            onThreads(kClients, [&](int k) {
                // Odd clients go to the second server and even ones to the first, four on each.
                Client c(k % 2 ? urlTwo : urlOne, account);
                ready.arrive_and_wait();
                for (int n = 0; n < kDocumentsPerClient; ++n)
                    refused += !c.save(makeReceipt(1000000 * (k + 1) + n));
            });
            r.twoServers = timer.nsecsElapsed();
        }
        return r;
    };
    const Run onPostgres = measure(QStringLiteral("pg"), true);
    const Run onSqlite = measure(QStringLiteral("lite"), false);
    qint64 directSerial = 0, directConcurrent = 0;
    {
        // The same ids as in the server's serial and one-server phases give the same receipts, so
        // the two sides do equal work.
        Direct d(direct);
        timer.start();
        for (int n = 1; n <= kSerialDocuments; ++n)
            refused += !d.save(makeReceipt(n));
        directSerial = timer.nsecsElapsed();
    }
    onThreads(kClients, [&](int k) {
        Direct d(direct);
        ready.arrive_and_wait();
        for (int n = 0; n < kDocumentsPerClient; ++n)
            refused += !d.save(makeReceipt(100000 * (k + 1) + n));
    });
    directConcurrent = timer.nsecsElapsed();
    one.shutdown();
    two.shutdown();

    std::printf("10-line purchase receipts saved, postings included (documents per second)\n");
    std::printf("%-40s %12s %12s %12s %10s\n", "", "PostgreSQL", "libpq", "SQLite", "PG/libpq");
    // The last column divides times, so 1.50 means the server took half as long again as libpq.
    std::printf("%-40s %12.1f %12.1f %12.1f %10.2f\n", "1 client, one after another",
                perSecond(kSerialDocuments, onPostgres.serial), perSecond(kSerialDocuments, directSerial),
                perSecond(kSerialDocuments, onSqlite.serial),
                double(onPostgres.serial) / double(directSerial));
    std::printf("%-40s %12.1f %12.1f %12.1f %10.2f\n", "8 clients, one appserver",
                perSecond(concurrent, onPostgres.oneServer), perSecond(concurrent, directConcurrent),
                perSecond(concurrent, onSqlite.oneServer),
                double(onPostgres.oneServer) / double(directConcurrent));
    std::printf("%-40s %12.1f\n", "8 clients over 2 appservers, one database",
                perSecond(concurrent, onPostgres.twoServers));
    std::printf(
        "PG/libpq = time through the server on PostgreSQL / time of the same statements through libpq\n");
    std::printf("PostgreSQL through the server against SQLite through the server: %.2f (1 client), %.2f (8 "
                "clients)\n",
                double(onPostgres.serial) / double(onSqlite.serial),
                double(onPostgres.oneServer) / double(onSqlite.oneServer));
    // Both phases save 320 documents, so the inverted time ratio is the throughput ratio: 4 s on
    // one server and 2 s on two print 2.00.
    std::printf("2 appservers against 1 on PostgreSQL, 8 clients: %.2f x the throughput\n",
                double(onPostgres.oneServer) / double(onPostgres.twoServers));
    if (refused > 0)
        std::printf("refused saves: %d\n", refused.load());
    return refused > 0 ? 1 : 0;
}
