#include "server/jetsql/sqlitesupport.h"

#include "server/engine/postgresschema.h"
#include "server/engine/sqliteconnection.h"
#include "server/jetsql/jetfunctions.h"
#include "server/jetsql/translator.h"

#include <mutex>
#include <sqlite3.h>

namespace jetsql {

void installSqliteFunctions(sqlite3 *db)
{
    const auto install = [db](const SqliteFunction &f) {
        if (!f.name)
            return;
        // First() and Last() depend on the order of the rows, so they are not deterministic.
        const int flags = SQLITE_UTF8 | SQLITE_INNOCUOUS | (f.step ? 0 : SQLITE_DETERMINISTIC);
        sqlite3_create_function_v2(db, f.name, f.args, flags, nullptr, f.scalar, f.step, f.final, nullptr);
    };
    for (const JetFunction &f : jetFunctions())
        for (const SqliteFunction &impl : f.implementation)
            install(impl);
    for (const SqliteFunction &f : sqliteOperatorFunctions())
        install(f);
}

void registerSqliteSupport()
{
    static std::once_flag once;
    std::call_once(once, [] {
        engine::SqliteConnection::addSetup(
            [](engine::SqliteConnection &c) { installSqliteFunctions(c.handle()); });
        // account sets on PostgreSQL keep the same functions in their database
        engine::setPostgresSupport(postgresSupportScript());
    });
}

} // namespace jetsql
