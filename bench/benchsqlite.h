#pragma once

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
