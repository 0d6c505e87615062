// Several connections post receipts and issues of the same items at once.
#include "server/module/posting.h"
#include "server/posting/numbers.h"
#include "server/posting/postings.h"
#include "tests/server/posting/ledgermodel.h"
#include "tests/support/onthreads.h"
#include "tests/support/serverfixture.h"

#include <QMutex>
#include <QSet>

#include <atomic>
#include <gtest/gtest.h>
#include <random>

namespace {

// One header posting as the server ran it. The replay of costs needs the sequence, because an
// average cost depends on the order in which receipts came in.
struct Posted {
    qint64 id;
    module::Change change;
};

class PostingConcurrency : public ::testing::TestWithParam<engine::Dialect>
{ };

INSTANTIATE_TEST_SUITE_P(Engines, PostingConcurrency,
                         ::testing::Values(engine::Dialect::Sqlite, engine::Dialect::Postgres),
                         [](const auto &i) {
                             return std::string(i.param == engine::Dialect::Sqlite ? "SQLite" : "PostgreSQL");
                         });

TEST_P(PostingConcurrency, ConcurrentSavesAddUpAndCostFollowsTheCommitOrder)
{
    constexpr int kClients = 4, kDocuments = 24;
    ServerFixture server(GetParam());
    posting::registerAll(server.postings());

    // the order in which headers posted: each apply holds the write lock (on PostgreSQL the
    // database's), so it is the commit order
    QMutex mutex;
    QList<Posted> order;
    for (const char *provider : {"pCgshzb", "pXskdzb"}) {
        // Copied before add is called for the same provider, so that the wrapper can still run the
        // original postings.
        const module::PostingHandler h = *server.postings().find(QLatin1String(provider));
        server.postings().add(
            QLatin1String(provider),
            [h, &mutex, &order](module::PostingContext &ctx, const module::RowEvent &e) {
                // The original postings run first: if they throw, nothing is recorded.
                h(ctx, e);
                // A deleted row has its ID in the old values.
                const module::RowValues &row = e.change == module::Change::Delete ? e.oldValues : e.newValues;
                QMutexLocker lock(&mutex);
                order << Posted{posting::identifier(row.value(QStringLiteral("ID"))), e.change};
            });
    }
    Figures opening;
    {
        PostingClient c(server.url());
        opening = snapshot(c);
    }

    QHash<qint64, Doc> all; // every document a client saved, by ID
    QSet<qint64> deleted;   // and those it deleted again
    std::atomic<int> failures = 0;
    auto work = [&](int client) {
        PostingClient c(server.url());
        // A fixed seed per client repeats the same choices in each run; how the clients interleave
        // still varies.
        std::mt19937 rng(client + 1);
        auto between = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
        auto check = [&](const QCborMap &r) {
            if (!r.value(QStringLiteral("applied")).toBool()
                || r.value(QStringLiteral("errorCount")).toInteger() != 0)
                ++failures;
        };
        QList<Doc> mine;
        for (int n = 0; n < kDocuments; ++n) {
            Doc d = randomDocument(client, n, between);
            const qint64 id = d.id();
            const QCborArray request =
                PostingClient::deltasFor({d.headerProvider, d.lineProvider, {}, {}}, d);
            {
                // The lock is released before the request goes out. The wrapped handler takes the
                // same mutex on the server's side, so a client holding it while waiting for the
                // reply would block both.
                QMutexLocker lock(&mutex);
                all.insert(id, d);
            }
            check(c.apply(request));
            mine << d;
            // now and then one of its earlier documents is deleted again
            if (n % 5 == 4) {
                // Reached for n = 4, 9, 14 and 19. The document just saved is in the list too, so
                // the first draw is from five.
                const Doc gone = mine.takeAt(between(0, int(mine.size()) - 1));
                {
                    QMutexLocker lock(&mutex);
                    deleted.insert(gone.id());
                }
                // Just the header's delete is sent; the stock of its lines has to come back
                // through the server's postings.
                check(c.apply({delta(gone.headerProvider, {deleteRow(gone.header)})}));
            }
        }
    };

    onThreads(kClients, work);

    EXPECT_EQ(failures.load(), 0) << "requests refused";
    // 4 × (24 + 24 / 5) = 4 × 28 = 112 header postings. The replay below means nothing if one is
    // absent, hence the assert.
    ASSERT_EQ(order.size(), kClients * (kDocuments + kDocuments / 5));

    // stock and balances: the sum of the documents left; costs: a serial replay in commit order
    CostReplay replay(opening);
    for (const Posted &p : std::as_const(order)) {
        const Doc &d = all.value(p.id);
        if (p.change == module::Change::Insert)
            replay.save({d.headerProvider, d.lineProvider, {}, {}}, d);
        else
            replay.remove(d);
    }
    // Sums do not depend on the order of the documents, so they are added up straight from the
    // map; a deleted document leaves no trace in them.
    Figures expected = opening;
    for (auto it = all.begin(); it != all.end(); ++it)
        if (!deleted.contains(it.key()))
            addDocumentFigures(it.value(), expected);
    replay.writeInto(expected);
    PostingClient c(server.url());
    const Figures actual = snapshot(c);
    for (auto it = actual.begin(); it != actual.end(); ++it)
        EXPECT_NEAR(it.value(), expected.value(it.key()), 1e-6) << qPrintable(it.key());
}

} // namespace
