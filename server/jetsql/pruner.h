#pragma once

#include "server/jetsql/ast.h"

namespace jetsql {

// Takes out of an analysed SELECT what cannot change its rows, so that the engine does not
// compute it for every row: the columns of a derived table (or of every branch of its UNION ALL)
// that the query around it never reads, and then the LEFT JOINs to a stored table joined on a
// unique key (its ID, or its unique code) whose columns nothing reads any more. Reports written as unions of wide, joined
// sub-queries and summed outside pay for none of what they drop. The rows and their values stay
// exactly as they were: a derived table is left whole where dropping a column could change its
// rows (DISTINCT, UNION without ALL, an aggregate without GROUP BY, ORDER BY by position).
class Pruner
{
public:
    void prune(ast::Query &query);
};

} // namespace jetsql
