#pragma once

#include <QString>

// The throwaway PostgreSQL cluster of the tests. Under ctest every test that needs it shares the
// one the pgcluster fixture starts (scripts/pgcluster.sh; its connection string in the file named
// by VELTOR_PG_STATE); a test program run by hand starts one of its own, stopped when it ends.
namespace pgtest {

// The connection string of a database of the cluster (with the superuser's password).
QString conninfo(const QString &database = QStringLiteral("postgres"));

// Makes a new, empty database with a name no other test program uses and returns its connection
// string.
// With a template, the new database is a copy of that one (which nobody may be connected to).
QString createDatabase(const QString &templateName = QStringLiteral("template0"));

} // namespace pgtest
