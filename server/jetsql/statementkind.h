/*
 * Sorts statements by whether they read rows or change them.
 */
#pragma once

namespace jetsql {

enum class StatementKind { Select, Insert, Update, Delete, Other };

} // namespace jetsql
