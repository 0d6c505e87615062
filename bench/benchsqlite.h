#pragma once

#include <QFile>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>

// The benches' direct side stops at the first SQLite error, saying what it was.
inline void check(int rc, sqlite3 *db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

// `--keep FILE` among the arguments: a copy of the bench's account set there, to try statements on.
inline void keepAccountSet(const QStringList &arguments, const QString &accountSet)
{
    if (const qsizetype keep = arguments.indexOf(QStringLiteral("--keep"));
        keep > 0 && keep + 1 < arguments.size())
        QFile::copy(accountSet, arguments.at(keep + 1));
}
