#pragma once

#include "server/jetsql/readscope.h"
#include "server/engine/connection.h"
#include "server/jetsql/statementkind.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace jetsql {

struct Translation {
    QString sql; // the statement in the engine's dialect
    StatementKind kind = StatementKind::Other;
    QString
        firstTable; // the first table named after FROM (or the target of INSERT/UPDATE/DELETE), as written
    int parameters = 0;                // values the statement takes, bound in the order of its `?` marks
    bool changesPasswordTable = false; // an UPDATE or DELETE of a table that holds passwords
};

// Translates the Jet SQL the client builds into the engine's dialect, with the effect the
// original engine had. Translations are kept in a bounded cache keyed by the statement text,
// shared by the copies of a translator; one translator may serve many threads at once.
class Translator
{
public:
    struct Options {
        // Nesting of expressions, sub-queries and joins a statement may have; deeper ones are
        // refused with a clear error before anything recurses that far.
        int maxDepth = 256;
        // Memory of the cache: statements and their translations, counted by characters.
        qint64 cacheBytes = 32 * 1024 * 1024;
        // Whether a SELECT drops the derived columns and joins nothing reads (see Pruner).
        bool prune = true;
    };
    explicit Translator(engine::Dialect dialect = engine::Dialect::Sqlite);
    Translator(engine::Dialect dialect, const Options &options);
    ~Translator();

    // One statement per call. Throws common::Error naming the position and the token where the
    // statement cannot be read, or what the engine cannot do.
    Translation translate(const QString &jetSql) const;
    // The same for another engine than the translator's own (an account set on PostgreSQL served
    // by a server whose others are on SQLite).
    Translation translate(const QString &jetSql, engine::Dialect dialect) const;
    // The same, a SELECT seeing only the rows of the scope (none: every row).
    Translation translate(const QString &jetSql, engine::Dialect dialect, const ReadScope *scope) const;

private:
    struct Impl;
    std::shared_ptr<Impl> m_impl;
};

// Registers the SQL functions the SQLite emitter relies on; call once at start (uses
// SqliteConnection::addSetup, so every connection opened afterwards has them).
void registerSqliteSupport();

// The functions the PostgreSQL emitter relies on, as a script that every account-set database on
// PostgreSQL gets (engine::setPostgresSupport). registerSqliteSupport() sets it too.
QString postgresSupportScript();

} // namespace jetsql
