// Two appserver processes on one PostgreSQL database post receipts and issues of the same items
// at once. The in-process writer lock cannot order them; the database does: every write
// transaction queues on one lock taken when it begins, so the transaction ids of the documents'
// headers follow the commit order, in which a serial replay must give the costs the servers kept.
#include "server/engine/postgresconnection.h"
#include "server/jetsql/translator.h"
#include "server/store/accountstore.h"
#include "tests/server/posting/ledgermodel.h"
#include "tests/support/appserverprocess.h"
#include "tests/support/onthreads.h"
#include "tests/support/pgtestcluster.h"

#include <QMutex>

#include <atomic>
#include <gtest/gtest.h>
#include <random>

namespace {

QUrl urlOf(const AppServerProcess &s)
{
    return QUrl(QStringLiteral("ws://127.0.0.1:%1/datas").arg(s.serverPort()));
}

TEST(PostingOnPostgres, TwoServersOnOneDatabaseNeverLoseAnUpdate)
{
    constexpr int kClients = 4, kDocuments = 16;
    // the demo's base data, as the in-process fixtures have it; both servers list it
    const QString conninfo = pgtest::createDatabase();
    {
        jetsql::registerSqliteSupport();
        engine::PostgresConnection c(conninfo);
        store::buildAccountSet(c, QStringLiteral("演示公司"), true);
    }
    const QStringList attach{QStringLiteral("--new-account-set"),
                             QStringLiteral("demo"),
                             QStringLiteral("演示帐套"),
                             QStringLiteral("--postgres"),
                             conninfo,
                             QStringLiteral("--attach")};
    AppServerProcess first({}, {}, {}, attach);
    AppServerProcess second({}, {}, {}, attach);
    ASSERT_NE(first.serverPort(), 0);
    ASSERT_NE(second.serverPort(), 0);

    Figures opening;
    {
        PostingClient c(urlOf(first));
        opening = snapshot(c);
    }
    QMutex mutex;
    QHash<qint64, Doc> all;
    std::atomic<int> failures = 0;
    auto work = [&](int client) {
        PostingClient c(urlOf(client % 2 ? second : first));
        std::mt19937 rng(client + 1);
        auto between = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
        for (int n = 0; n < kDocuments; ++n) {
            Doc d = randomDocument(client, n, between);
            const qint64 id = d.id();
            // deltasFor sets the header's total from its lines, as the client does
            const QCborArray request =
                PostingClient::deltasFor({d.headerProvider, d.lineProvider, {}, {}}, d);
            {
                QMutexLocker lock(&mutex);
                all.insert(id, d);
            }
            const QCborMap r = c.apply(request);
            if (!r.value(QStringLiteral("applied")).toBool()
                || r.value(QStringLiteral("errorCount")).toInteger() != 0)
                ++failures;
        }
    };
    onThreads(kClients, work);
    EXPECT_EQ(failures.load(), 0) << "requests refused";

    // the commit order, from the database
    QList<qint64> order;
    {
        engine::PostgresConnection db(conninfo);
        auto rows =
            db.query(QStringLiteral("select ID, xmin::text::bigint as x from CGSHZB where ID >= 10000 "
                                    "union all select ID, xmin::text::bigint from XSKDZB where ID >= 10000 "
                                    "order by 2"));
        while (rows->next())
            order << rows->value(0).toLongLong();
    }
    ASSERT_EQ(order.size(), kClients * kDocuments);
    CostReplay replay(opening);
    Figures expected = opening;
    for (qint64 id : std::as_const(order)) {
        const Doc &d = all.value(id);
        replay.save({d.headerProvider, d.lineProvider, {}, {}}, d);
        addDocumentFigures(d, expected);
    }
    replay.writeInto(expected);
    PostingClient c(urlOf(second));
    const Figures actual = snapshot(c);
    for (auto it = actual.begin(); it != actual.end(); ++it)
        EXPECT_NEAR(it.value(), expected.value(it.key()), 1e-6) << qPrintable(it.key());
}

} // namespace
