// The engine seam on both engines: values in and out, transactions and savepoints, the write
// lock that queues writers, the layout's column rules, the same account set made on each, and a
// PostgreSQL password kept out of every message.
#include "common/error.h"
#include "schema/catalogue.h"
#include "server/engine/postgresconnection.h"
#include "server/engine/postgresschema.h"
#include "server/engine/sqliteconnection.h"
#include "server/engine/sqliteschema.h"
#include "server/jetsql/translator.h"
#include "server/store/accountstore.h"
#include "tests/support/pgtestcluster.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <thread>

using engine::Dialect;

namespace {

const char *engineName(Dialect d) { return d == Dialect::Sqlite ? "SQLite" : "PostgreSQL"; }

class Engine : public ::testing::TestWithParam<Dialect>
{
protected:
    // A new empty database of the engine; every call on PostgreSQL connects to the same one.
    std::unique_ptr<engine::Connection> open()
    {
        if (GetParam() == Dialect::Sqlite)
            return std::make_unique<engine::SqliteConnection>(
                m_dir.filePath(QStringLiteral("t.db")), engine::SqliteConnection::Open::CreateIfMissing);
        if (m_conninfo.isEmpty())
            m_conninfo = pgtest::createDatabase();
        return std::make_unique<engine::PostgresConnection>(m_conninfo);
    }
    // The catalogue's tables of these names, made as the engine makes an account set's.
    static void createTables(engine::Connection &c, const QStringList &names)
    {
        QList<schema::Table> tables;
        for (const QString &n : names)
            tables << *schema::Catalogue::instance().table(n);
        if (c.dialect() == Dialect::Sqlite)
            engine::createSqliteTables(c, tables);
        else
            engine::createPostgresTables(c, tables);
    }

    QTemporaryDir m_dir;
    QString m_conninfo;
};

INSTANTIATE_TEST_SUITE_P(Engines, Engine, ::testing::Values(Dialect::Sqlite, Dialect::Postgres),
                         [](const auto &info) { return std::string(engineName(info.param)); });

} // namespace

TEST_P(Engine, ValuesAndTheLayoutsColumnRules)
{
    auto c = open();
    createTables(*c, {QStringLiteral("HP"), QStringLiteral("yg_pict")});
    c->execute(QStringLiteral("insert into HP(ID, BH, PM, JQJ, SX) values (?, ?, ?, ?, ?)"),
               {qint64(1), QStringLiteral("a001"), QStringLiteral("螺丝"), 2.5, QVariant()});
    EXPECT_EQ(c->changes(), 1);
    auto rows = c->query(QStringLiteral("select ID, BH, PM, JQJ, SX from HP where BH = ?"),
                         {QStringLiteral("A001")}); // text is equal without regard to case
    ASSERT_TRUE(rows->next());
    EXPECT_EQ(rows->value(0), QVariant(qint64(1)));
    EXPECT_EQ(rows->value(1).toString(), QStringLiteral("a001"));
    EXPECT_EQ(rows->value(2).toString(), QStringLiteral("螺丝"));
    EXPECT_EQ(rows->value(3).toDouble(), 2.5);
    EXPECT_FALSE(rows->value(4).isNull()) << "a null number is stored as 0";
    EXPECT_EQ(rows->value(4).toDouble(), 0.0);
    EXPECT_EQ(rows->originTable(2), QStringLiteral("HP"));
    EXPECT_EQ(rows->originColumn(2), QStringLiteral("PM"));
    EXPECT_FALSE(rows->next());
    const QByteArray blob("\x00\x01\xff", 3);
    c->execute(QStringLiteral("insert into yg_pict(YGID, pict) values (1, ?)"), {blob});
    EXPECT_EQ(c->scalar(QStringLiteral("select pict from yg_pict")).toByteArray(), blob);

    const auto fails = [&](const QString &sql, const QVariantList &params = {}) {
        try {
            c->execute(sql, params);
        } catch (const common::Error &) {
            return true;
        }
        return false;
    };
    EXPECT_TRUE(
        fails(QStringLiteral("insert into HP(ID, BH) values (2, ?)"), {QString(21, QLatin1Char('x'))}))
        << "a text longer than its column";
    EXPECT_TRUE(fails(QStringLiteral("insert into HP(ID, BH) values (1, 'dup')"))) << "a second ID 1";
    EXPECT_TRUE(fails(QStringLiteral("select 1; select 2"))) << "two statements in one call";
    EXPECT_EQ(c->scalar(QStringLiteral("select count(*) from HP")).toLongLong(), 1);
}

TEST_P(Engine, TransactionsAndSavepointsKeepOnlyWhatIsCommitted)
{
    auto c = open();
    createTables(*c, {QStringLiteral("DQ")});
    {
        engine::Transaction t(*c);
        c->execute(QStringLiteral("insert into DQ(ID, MC) values (1, 'a')"));
        {
            engine::Savepoint sp(*c, QStringLiteral("row"));
            c->execute(QStringLiteral("insert into DQ(ID, MC) values (2, 'b')"));
        } // not released: rolled back to
        {
            engine::Savepoint sp(*c, QStringLiteral("row"));
            c->execute(QStringLiteral("insert into DQ(ID, MC) values (3, 'c')"));
            sp.release();
        }
        EXPECT_TRUE(c->inTransaction());
        t.commit();
    }
    EXPECT_FALSE(c->inTransaction());
    {
        engine::Transaction t(*c);
        c->execute(QStringLiteral("delete from DQ"));
    } // not committed: rolled back
    auto rows = c->query(QStringLiteral("select ID from DQ order by ID"));
    QStringList ids;
    while (rows->next())
        ids << rows->value(0).toString();
    EXPECT_EQ(ids.join(u','), QStringLiteral("1,3"));
}

// Read-then-write figures (a moving average cost, a bill number counter) must not lose an update
// when two connections write at once: begin() queues writers.
TEST_P(Engine, WritersOfTwoConnectionsNeverLoseAnUpdate)
{
    {
        auto c = open();
        createTables(*c, {QStringLiteral("MaxBillNo")});
        c->execute(QStringLiteral("insert into MaxBillNo(TableName, MaxNo) values ('K', 0)"));
    }
    constexpr int kEach = 40;
    const auto writer = [&](engine::Connection *c) {
        for (int i = 0; i < kEach; ++i) {
            engine::Transaction t(*c);
            const qint64 n =
                c->scalar(QStringLiteral("select MaxNo from MaxBillNo where TableName = 'K'")).toLongLong();
            c->execute(QStringLiteral("update MaxBillNo set MaxNo = ? where TableName = 'K'"), {n + 1});
            t.commit();
        }
    };
    auto a = open();
    auto b = open();
    std::thread ta(writer, a.get());
    std::thread tb(writer, b.get());
    ta.join();
    tb.join();
    EXPECT_EQ(a->scalar(QStringLiteral("select MaxNo from MaxBillNo")).toLongLong(), 2 * kEach);
}

// The same account set, row for row, whichever engine holds it.
TEST(EngineAccountSet, BothEnginesMakeTheSameRows)
{
    jetsql::registerSqliteSupport();
    QTemporaryDir dir;
    engine::SqliteConnection lite(dir.filePath(QStringLiteral("a.db")),
                                  engine::SqliteConnection::Open::CreateIfMissing);
    store::buildAccountSet(lite, QStringLiteral("公司"), true);
    engine::PostgresConnection pg(pgtest::createDatabase());
    store::buildAccountSet(pg, QStringLiteral("公司"), true);
    for (const schema::Table &t : schema::Catalogue::instance().tables()) {
        const QString count = QStringLiteral("select count(*) from \"%1\"").arg(t.name);
        EXPECT_EQ(lite.scalar(count).toLongLong(),
                  pg.scalar(QStringLiteral("select count(*) from \"%1\"").arg(engine::postgresName(t.name)))
                      .toLongLong())
            << qPrintable(t.name);
    }
    EXPECT_EQ(pg.scalar(QStringLiteral("select gName from AppUser where uCode = 'SYS'")).toString(),
              QStringLiteral("系统管理组"));
}

TEST(PostgresPassword, NeverInMessagesOrNames)
{
    struct Case {
        const char *conninfo, *redacted;
    };
    const Case cases[] = {
        {"host=/tmp dbname=a user=u password=s3cret", "host=/tmp dbname=a user=u password=***"},
        {"password = 's3 cr\\'et' dbname=a", "password = *** dbname=a"},
        {"postgresql://u:s3cret@db.example/a?sslmode=require",
         "postgresql://u:***@db.example/a?sslmode=require"},
        {"postgresql://db.example/a?user=u&password=s3cret", "postgresql://db.example/a?user=u&password=***"},
        {"host=/tmp dbname=a", "host=/tmp dbname=a"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(engine::PostgresConnection::redacted(QString::fromLatin1(c.conninfo)),
                  QString::fromLatin1(c.redacted));

    // a wrong password: the error says so without repeating it
    QString wrong = pgtest::conninfo();
    wrong.replace(QRegularExpression(QStringLiteral("password=\\S+")),
                  QStringLiteral("password=Wr0ngSecret"));
    try {
        engine::PostgresConnection c(wrong);
        ADD_FAILURE() << "connected with a wrong password";
    } catch (const common::Error &e) {
        EXPECT_FALSE(e.message().contains(QLatin1String("Wr0ngSecret"))) << qPrintable(e.message());
    }
    engine::PostgresConnection c(pgtest::conninfo());
    EXPECT_FALSE(c.path().contains(QLatin1String("password"))) << qPrintable(c.path());
}

// A query's rows arrive as its cursor reads them. A statement run on the connection meanwhile (a
// second cursor, a transaction) first receives the rest, which the cursor then reads in order; a
// cursor let go early and a query that fails after some rows leave the connection as usual.
TEST(PostgresCursor, StreamsItsRowsAndStaysOpenAcrossStatements)
{
    engine::PostgresConnection c(pgtest::conninfo());
    constexpr int kRows = 200000;
    const QString series =
        QStringLiteral("SELECT n, repeat('-', 100) AS filler FROM generate_series(1, %1) AS n").arg(kRows);
    auto rows = c.query(series);
    for (int i = 1; i <= 1000; ++i) {
        ASSERT_TRUE(rows->next());
        ASSERT_EQ(rows->value(0).toLongLong(), i);
        ASSERT_EQ(c.rowsHeld(), 0) << "row " << i; // nothing received beyond the row being read
    }
    {
        engine::Transaction t(c);
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT 41 + 1")).toInt(), 42);
        t.commit();
    }
    EXPECT_EQ(c.rowsHeld(), kRows - 1000);
    qint64 expected = 1001;
    while (rows->next())
        ASSERT_EQ(rows->value(0).toLongLong(), expected++);
    EXPECT_EQ(expected, kRows + 1);
    EXPECT_EQ(c.rowsHeld(), 0);

    {
        auto early = c.query(series);
        ASSERT_TRUE(early->next());
        // a query sent while a cursor streams: as in the transaction it was sent in
        EXPECT_FALSE(c.inTransaction());
    }
    EXPECT_EQ(c.rowsHeld(), 0);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT 7")).toInt(), 7);
    {
        engine::Transaction t(c);
        auto inside = c.query(series);
        ASSERT_TRUE(inside->next());
        EXPECT_TRUE(c.inTransaction());
    }

    auto failing = c.query(QStringLiteral("SELECT 1 / (5000 - n) FROM generate_series(1, 10000) AS n"));
    int read = 0;
    const auto readAll = [&] {
        while (failing->next())
            ++read;
    };
    EXPECT_THROW(readAll(), common::Error);
    EXPECT_EQ(read, 4999);
    EXPECT_FALSE(failing->next());
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT 8")).toInt(), 8);
    // a statement that fails at once still throws from query()
    EXPECT_THROW(c.query(QStringLiteral("SELECT * FROM no_such_table")), common::Error);
    EXPECT_EQ(c.rowsHeld(), 0);
}

// A SQLite connection maps as much of its file as the server's setting says, from the next one
// opened on; 0 maps none.
TEST(SqliteMemoryMap, ConnectionsMapWhatTheSettingSays)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("m.db"));
    const auto mapped = [&](qint64 bytes) {
        engine::SqliteConnection::setMemoryMap(bytes);
        engine::SqliteConnection c(path, engine::SqliteConnection::Open::CreateIfMissing);
        return c.scalar(QStringLiteral("PRAGMA mmap_size")).toLongLong();
    };
    EXPECT_EQ(mapped(qint64(64) << 20), qint64(64) << 20);
    EXPECT_EQ(mapped(0), 0);
}

// A client's query is kept prepared for its next run; the guard still holds for it however often
// it runs, also after the schema changed (SQLite then prepares it again, at its first step, which
// a kept statement takes under the guard), and it reads the rows as they are now.
TEST(SqliteClientStatements, KeptOnesStayGuardedAndReadTheRowsOfNow)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("g.db"));
    engine::SqliteConnection c(path, engine::SqliteConnection::Open::CreateIfMissing);
    engine::createSqliteTables(c, {*schema::Catalogue::instance().table(QStringLiteral("AppUser"))});
    c.execute(
        QStringLiteral("insert into AppUser (ID, uCode, uName, uPassword) values (1, 'SYS', 'a', 'secret')"));
    const QString sql = QStringLiteral("select uName, uPassword from AppUser where ID = 1");
    const auto asClient = [&](const QString &text) {
        c.setClientGuard(true);
        std::unique_ptr<engine::Cursor> rows;
        try {
            rows = c.query(text);
        } catch (...) {
            c.setClientGuard(false);
            throw;
        }
        c.setClientGuard(false);
        EXPECT_TRUE(rows->next());
        return std::pair{rows->value(0).toString(), rows->value(1)};
    };
    const struct Step {
        const char *what;
        const char *before; // a statement of the server's own first
        const char *name;
    } steps[] = {
        {"first run", nullptr, "a"},
        {"kept", nullptr, "a"},
        {"rows changed", "update AppUser set uName = 'b' where ID = 1", "b"},
        {"schema changed", "create index AppUserName on AppUser (uName)", "b"},
        {"schema changed by another connection", nullptr, "b"},
    };
    for (const Step &s : steps) {
        if (s.before)
            c.execute(QString::fromLatin1(s.before));
        if (QLatin1String(s.what) == QLatin1String("schema changed by another connection")) {
            engine::SqliteConnection other(path, engine::SqliteConnection::Open::ExistingOnly);
            other.execute(QStringLiteral("drop index AppUserName"));
        }
        const auto [name, password] = asClient(sql);
        EXPECT_EQ(name, QString::fromLatin1(s.name)) << s.what;
        EXPECT_TRUE(password.isNull()) << s.what;
    }
    // the server's own read of the same text sees the column, and the client's still does not
    auto own = c.queryCached(sql);
    ASSERT_TRUE(own->next());
    EXPECT_EQ(own->value(1).toString(), QStringLiteral("secret"));
    own.reset();
    EXPECT_TRUE(asClient(sql).second.isNull());
    // what the guard refuses is refused every time
    for (int i = 0; i < 2; ++i)
        EXPECT_THROW(asClient(QStringLiteral("select * from pragma_table_info('AppUser')")), common::Error);
}
