#pragma once

#include "schema/catalogue.h"

#include <QHash>
#include <QStringList>

namespace engine {

class Connection;

// The collations Jet compared and ordered text with, as PostgreSQL's ICU collations: text
// equal without regard to case, and the Chinese order (pinyin, Latin letters first, case
// ignored). Columns of text carry the first; the translator asks for the second where Jet ordered
// text.
inline constexpr const char *kPostgresNoCase = "jet_ci";
inline constexpr const char *kPostgresChinese = "jet_zh";

// Every table and column name of the catalogue by its lower-case form, in the catalogue's
// spelling (the first one met when two tables spell a column differently): PostgreSQL keeps the
// case of quoted names only, so each name is always written in this one spelling.
const QHash<QString, QString> &postgresNames();
// The spelling of a name in PostgreSQL tables: the catalogue's, or the name itself.
QString postgresName(const QString &name);

// CREATE TABLE, its indexes and the trigger that turns a null written into a number column into
// 0, as SQLite's columns do.
QStringList postgresTableDdl(const schema::Table &table);

// Creates the collations and every table of the list in an empty database (the schema "public").
void createPostgresTables(Connection &c, const QList<schema::Table> &tables);

// What other layers keep in every account-set database besides its tables (the translator's
// functions): a script run when a database is made and once per run when it is opened, so it
// must be safe to run again. Set at start, before any account set is opened.
void setPostgresSupport(QString script);
void installPostgresSupport(Connection &c);

// Creates the indexes of the tables that a database made by an earlier version lacks.
void ensurePostgresIndexes(Connection &c, const QList<schema::Table> &tables);

} // namespace engine
