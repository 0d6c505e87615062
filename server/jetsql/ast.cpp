/*
 * Maps catalogue columns to value types, tells comparisons from other operators, and deep-copies
 * syntax trees. The clone methods call one another down the tree: an expression copies its
 * arguments and subquery, a query its selects, a select its expressions and table references. A
 * copy owns its own nodes, so it can be rewritten freely. Pointers into the catalogue are copied
 * as they are, so both trees depend on the same catalogue entries staying alive.
 */
#include "server/jetsql/ast.h"

#include "schema/catalogue.h"

namespace jetsql::ast {

ValueType valueTypeOf(const schema::Column &column)
{
    using schema::FieldType;
    switch (column.type) {
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::Float:
    case FieldType::Decimal: return ValueType::Number;
    case FieldType::Text:
    case FieldType::Memo: return ValueType::Text;
    case FieldType::Date:
    case FieldType::DateTime: return ValueType::Date;
    case FieldType::Boolean: return ValueType::Boolean;
    case FieldType::Blob: return ValueType::Unknown;
    }
    return ValueType::Unknown;
}

// Like falls under the default along with arithmetic and And/Or, so it does not count as a
// comparison here.
bool isComparison(BinaryOp op)
{
    switch (op) {
    case BinaryOp::Eq:
    case BinaryOp::Ne:
    case BinaryOp::Lt:
    case BinaryOp::Le:
    case BinaryOp::Gt:
    case BinaryOp::Ge: return true;
    default: return false;
    }
}

ExprPtr Expr::make(ExprKind kind, int pos)
{
    auto e = std::make_unique<Expr>();
    e->kind = kind;
    e->pos = pos;
    return e;
}

// Fields are copied by hand: one added to Expr but not here would silently take its default value
// in copies.
ExprPtr Expr::clone() const
{
    auto e = std::make_unique<Expr>();
    e->kind = kind;
    e->pos = pos;
    e->type = type;
    e->literal = literal;
    e->text = text;
    e->integer = integer;
    e->number = number;
    e->boolean = boolean;
    e->dateHasTime = dateHasTime;
    e->qualifier = qualifier;
    e->name = name;
    e->source = source;
    e->column = column;
    e->outer = outer;
    e->unary = unary;
    e->binary = binary;
    e->negated = negated;
    e->function = function;
    e->star = star;
    e->args.reserve(args.size());
    // A null argument stays a null entry, because the position in args carries the operand's
    // meaning.
    for (const auto &a : args)
        e->args.push_back(a ? a->clone() : nullptr);
    if (query)
        e->query = query->clone();
    return e;
}

FromPtr FromItem::clone() const
{
    auto f = std::make_unique<FromItem>();
    f->kind = kind;
    f->pos = pos;
    f->table = table;
    f->alias = alias;
    if (query)
        f->query = query->clone();
    f->join = join;
    if (left)
        f->left = left->clone();
    if (right)
        f->right = right->clone();
    if (on)
        f->on = on->clone();
    f->catalogueTable = catalogueTable;
    return f;
}

// Only where and having may be null; list entries are dereferenced unchecked.
Select Select::clone() const
{
    Select s;
    s.distinct = distinct;
    s.top = top;
    s.topPercent = topPercent;
    s.items.reserve(items.size());
    for (const auto &i : items)
        s.items.push_back({i.expr->clone(), i.alias, i.outputName});
    for (const auto &f : from)
        s.from.push_back(f->clone());
    if (where)
        s.where = where->clone();
    for (const auto &g : groupBy)
        s.groupBy.push_back(g->clone());
    if (having)
        s.having = having->clone();
    return s;
}

QueryPtr Query::clone() const
{
    auto q = std::make_unique<Query>();
    for (const auto &p : parts)
        q->parts.push_back(p.clone());
    q->unionAll = unionAll;
    for (const auto &o : orderBy)
        q->orderBy.push_back({o.expr->clone(), o.descending, o.ordinal});
    // The analyzer's results are copied too, so a copied query keeps its known columns.
    q->columns = columns;
    q->columnsKnown = columnsKnown;
    return q;
}

} // namespace jetsql::ast
