#pragma once

#include <initializer_list>
#include <span>

namespace schema {

// What keeps a row of base data from being deleted: the documents and data that refer to it. The
// lists ask before a delete (to tell the user why not), and the server refuses the delete itself,
// whatever the client saw (an operator limited to some departments sees only their documents).
struct ReferenceQuery {
    const char *sql; // a count, ending in "= ": the key follows
    bool quoted;     // the key as a text literal, else as a number
};

struct ReferenceKind {
    const char *name;      // the list's data kind ("CUST", "DEPT", ...), in any case
    const char *provider;  // the provider the list deletes through
    const char *keyColumn; // the column of the deleted row whose value the queries look for
    std::initializer_list<ReferenceQuery> queries;
    const char *message; // shown when one of the counts is above 0
};

std::span<const ReferenceKind> referenceKinds();

} // namespace schema
