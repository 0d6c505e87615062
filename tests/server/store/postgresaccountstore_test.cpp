// An account set made in PostgreSQL that fails at any step, from the empty-database check to its
// listing in the system database, leaves the target database as it was and lists nothing.
#include "common/error.h"
#include "schema/catalogue.h"
#include "server/engine/postgresconnection.h"
#include "server/engine/postgresschema.h"
#include "server/engine/sqliteconnection.h"
#include "server/store/accountstore.h"
#include "tests/support/pgtestcluster.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Every object a creation could leave behind: relations, functions, collations and triggers.
QString objects(engine::Connection &c)
{
    return c
        .scalar(QStringLiteral(
            "SELECT string_agg(o, ' ' ORDER BY o) FROM ("
            "SELECT 'rel:' || relname || ':' || CAST(relkind AS text) AS o FROM pg_class "
            "WHERE relnamespace = 'public'::regnamespace "
            "UNION ALL SELECT 'fn:' || proname FROM pg_proc WHERE pronamespace = 'public'::regnamespace "
            "UNION ALL SELECT 'coll:' || collname FROM pg_collation "
            "WHERE collnamespace = 'public'::regnamespace "
            "UNION ALL SELECT 'trg:' || tgname FROM pg_trigger WHERE NOT tgisinternal) AS every_object"))
        .toString();
}

// The last table whose DDL makes a function: its name taken beforehand fails the DDL midway.
QString lastTableWithFunction()
{
    QString name;
    for (const schema::Table &t : schema::Catalogue::instance().tables())
        if (engine::postgresTableDdl(t).join(u' ').contains(QLatin1String("CREATE FUNCTION")))
            name = t.name;
    return name;
}

struct FailingCreation {
    const char *name;
    const char *database; // run on the target database first (%1: lastTableWithFunction())
    const char *system;   // run on the system database first
    const char *cause;    // in the error
};

void PrintTo(const FailingCreation &c, std::ostream *os) { *os << c.name; }

class PostgresCreation : public ::testing::TestWithParam<FailingCreation>
{ };

} // namespace

TEST_P(PostgresCreation, LeavesTheDatabaseAsItWas)
{
    const FailingCreation &f = GetParam();
    const QString conninfo = pgtest::createDatabase();
    engine::PostgresConnection pg(conninfo);
    QString setup = QString::fromUtf8(f.database);
    setup.replace(QLatin1String("%1"), lastTableWithFunction());
    if (!setup.isEmpty())
        pg.executeScript(setup);
    const QString before = objects(pg);

    QTemporaryDir tmp;
    store::AccountStore accounts(tmp.path() + QStringLiteral("/data"));
    accounts.init();
    if (*f.system) {
        engine::SqliteConnection sys(accounts.systemDbPath(), engine::SqliteConnection::Open::ExistingOnly);
        sys.execute(QString::fromUtf8(f.system));
    }
    QString error;
    try {
        accounts.create(QStringLiteral("pg1"), QStringLiteral("帐套"), QString(), true, conninfo);
    } catch (const common::Error &e) {
        error = e.message();
    }
    ASSERT_FALSE(error.isEmpty()) << "the creation should have failed";
    EXPECT_TRUE(error.contains(QString::fromUtf8(f.cause))) << qPrintable(error);
    EXPECT_FALSE(error.contains(QStringLiteral("password="))) << qPrintable(error);
    EXPECT_EQ(objects(pg).toStdString(), before.toStdString());
    EXPECT_FALSE(accounts.isListed(QStringLiteral("pg1")));
    EXPECT_FALSE(QDir(accounts.dataDir() + QStringLiteral("/pg1")).exists());
}

INSTANTIATE_TEST_SUITE_P(
    AccountStore, PostgresCreation,
    ::testing::Values(
        // a relation the old check (tables only) did not see
        FailingCreation{"ViewNamedAsATable", "CREATE VIEW \"HP\" AS SELECT 1 AS k", "", "不是空的"},
        // the table DDL fails after most tables are made
        FailingCreation{
            "TableDdlFailsMidway",
            "CREATE FUNCTION \"zero_%1\"() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN RETURN NEW; "
            "END $f$",
            "", "zero_"},
        // every table made, the seed refused at its last statement (the SYS user)
        FailingCreation{
            "SeedFails",
            "CREATE FUNCTION refuse_users() RETURNS event_trigger LANGUAGE plpgsql AS $f$ BEGIN "
            "IF EXISTS (SELECT 1 FROM pg_event_trigger_ddl_commands() "
            "WHERE object_identity = 'public.\"AppUser\"') THEN "
            "EXECUTE 'CREATE FUNCTION public.refuse() RETURNS trigger LANGUAGE plpgsql AS $g$ BEGIN "
            "RAISE EXCEPTION ''no users here''; END $g$'; "
            "EXECUTE 'CREATE TRIGGER refuse BEFORE INSERT ON public.\"AppUser\" FOR EACH ROW "
            "EXECUTE FUNCTION public.refuse()'; "
            "END IF; END $f$; "
            "CREATE EVENT TRIGGER refuse_users ON ddl_command_end WHEN TAG IN ('CREATE TABLE') "
            "EXECUTE FUNCTION refuse_users()",
            "", "no users here"},
        // the database filled, then its listing in the system database refused
        FailingCreation{"ListingFails", "",
                        "create trigger refuse before insert on Act_QXSys begin "
                        "select raise(abort, 'system database refused'); end",
                        "system database refused"}),
    [](const auto &info) { return std::string(info.param.name); });
