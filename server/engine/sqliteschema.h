#pragma once

#include "schema/catalogue.h"

#include <QStringList>
#include <QVariant>

#include <optional>

namespace engine {

class Connection;

// CREATE TABLE and CREATE INDEX statements of one table for SQLite. Numbers and yes/no columns
// are never null (a null written becomes 0), text(n) holds at most n characters and compares
// without regard to case, dates are ISO text.
QStringList sqliteTableDdl(const schema::Table &table);

// What a column of such a table holds after an insert bound `bound` to it (null: left out), as
// the column's type and default make it; nothing where the engine's own conversion would decide.
std::optional<QVariant> sqliteInsertedValue(const schema::Column &column, const QVariant &bound);

// Creates every table of the list on an empty database.
void createSqliteTables(Connection &c, const QList<schema::Table> &tables);

// Creates the indexes of the tables that a database made by an earlier version lacks, and drops
// the indexes it has that newer ones replaced.
void ensureSqliteIndexes(Connection &c, const QList<schema::Table> &tables);

// The unique index of a table's code column (schema::Table::uniqueCode), which an account set of
// an earlier version gets only when its codes are unique already: whether a statement makes one,
// and making it where the rows allow.
bool isUniqueCodeIndex(const QString &ddl);
void tryUniqueCodeIndex(Connection &c, const QString &ddl);

} // namespace engine
