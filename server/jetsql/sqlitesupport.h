#pragma once

struct sqlite3;

namespace jetsql {

// Installs the jet_* SQL functions the SQLite emitter relies on (Val, Format, CStr, Round, the
// date functions, First/Last, ...) on one database handle. registerSqliteSupport() does this for
// every connection the engine opens.
void installSqliteFunctions(sqlite3 *db);

} // namespace jetsql
