#include "server/jetsql/pruner.h"

#include "schema/catalogue.h"

#include <QSet>

#include <functional>
#include <optional>

namespace jetsql {

using namespace ast;

namespace {

using Names = QSet<QString>; // lower case

bool isAggregate(const QString &function)
{
    static const QSet<QString> names{
        QStringLiteral("sum"),    QStringLiteral("count"), QStringLiteral("avg"),  QStringLiteral("min"),
        QStringLiteral("max"),    QStringLiteral("first"), QStringLiteral("last"), QStringLiteral("stdev"),
        QStringLiteral("stdevp"), QStringLiteral("var"),   QStringLiteral("varp")};
    return names.contains(function);
}

void forEachExpr(const Query &q, const std::function<void(const Expr &)> &visit);

// Every expression node below e, and every node of the queries nested in it.
void walk(const Expr &e, const std::function<void(const Expr &)> &visit)
{
    visit(e);
    for (const ExprPtr &a : e.args)
        if (a)
            walk(*a, visit);
    if (e.query)
        forEachExpr(*e.query, visit);
}

// The expressions of one select, its FROM with its join conditions included; `skip` (a join
// condition) is left out. The derived tables of its FROM are walked only when `derived` is set:
// they cannot read the other tables of the same FROM, only queries around it can.
void forEachExpr(const Select &s, const std::function<void(const Expr &)> &visit, const Expr *skip = nullptr,
                 bool derived = true)
{
    for (const SelectItem &i : s.items)
        if (i.expr)
            walk(*i.expr, visit);
    for (const FromPtr &f : s.from) {
        std::function<void(const FromItem &)> from = [&](const FromItem &item) {
            if (item.kind == FromItem::Kind::Join) {
                from(*item.left);
                from(*item.right);
                if (item.on && item.on.get() != skip)
                    walk(*item.on, visit);
            } else if (item.kind == FromItem::Kind::Derived && derived) {
                forEachExpr(*item.query, visit);
            }
        };
        from(*f);
    }
    if (s.where)
        walk(*s.where, visit);
    for (const ExprPtr &g : s.groupBy)
        if (g)
            walk(*g, visit);
    if (s.having)
        walk(*s.having, visit);
}

void forEachExpr(const Query &q, const std::function<void(const Expr &)> &visit)
{
    for (const Select &s : q.parts)
        forEachExpr(s, visit);
    for (const OrderItem &o : q.orderBy)
        if (o.expr)
            walk(*o.expr, visit);
}

bool hasAggregate(const Expr &e)
{
    bool found = false;
    // the aggregates of a nested query are its own
    std::function<void(const Expr &)> look = [&](const Expr &x) {
        if (x.kind == ExprKind::Call && isAggregate(x.function))
            found = true;
        for (const ExprPtr &a : x.args)
            if (a)
                look(*a);
    };
    look(e);
    return found;
}

// Whether dropping result columns of q keeps its rows as they are.
bool columnsMayGo(const Query &q)
{
    if (!q.columnsKnown)
        return false;
    for (bool all : q.unionAll)
        if (!all)
            return false;
    for (const OrderItem &o : q.orderBy)
        if (o.ordinal > 0)
            return false;
    for (const Select &s : q.parts) {
        if (s.distinct || s.items.size() != q.columns.size())
            return false;
        if (s.groupBy.empty()) {
            bool aggregate = s.having != nullptr;
            for (const SelectItem &i : s.items)
                aggregate = aggregate || (i.expr && hasAggregate(*i.expr));
            if (aggregate)
                return false; // one row of totals, whatever is dropped: unless all the totals go
        }
        for (const SelectItem &i : s.items)
            if (!i.expr || i.expr->kind == ExprKind::Star)
                return false;
    }
    return true;
}

// The columns of the source named `exposed` that the select (and the ORDER BY of its query)
// reads; nullopt when it reads them all (a star over it).
std::optional<Names> readOf(const Query &q, const Select &s, const QString &exposed)
{
    Names names;
    bool all = false;
    const auto visit = [&](const Expr &e) {
        if (e.kind == ExprKind::Star
            && (e.qualifier.isEmpty() || e.qualifier.compare(exposed, Qt::CaseInsensitive) == 0))
            all = true;
        if (e.kind == ExprKind::Column && e.source.compare(exposed, Qt::CaseInsensitive) == 0)
            names.insert(e.name.toLower());
        // a name that could not be resolved may be any source's
        if (e.kind == ExprKind::Column && e.source.isEmpty())
            names.insert(e.name.toLower());
    };
    forEachExpr(s, visit, nullptr, false);
    for (const OrderItem &o : q.orderBy)
        if (o.expr)
            walk(*o.expr, visit);
    if (all)
        return std::nullopt;
    return names;
}

bool references(const Expr &e, const QString &exposed)
{
    bool found = false;
    walk(e, [&](const Expr &x) {
        if ((x.kind == ExprKind::Column || x.kind == ExprKind::Star)
            && (x.source.compare(exposed, Qt::CaseInsensitive) == 0
                || x.qualifier.compare(exposed, Qt::CaseInsensitive) == 0
                || (x.kind == ExprKind::Column && x.source.isEmpty())))
            found = true;
    });
    return found;
}

// A join condition "T.K = expression without T" (either way round) where K is unique in T (the ID
// of base data and documents, a unique code): the left row finds at most one row of T.
bool joinsOnUniqueKey(const FromItem &join)
{
    const FromItem &t = *join.right;
    if (t.kind != FromItem::Kind::Table || !t.catalogueTable || !join.on)
        return false;
    const schema::TableRole role = t.catalogueTable->role;
    const bool uniqueId = role == schema::TableRole::Base || role == schema::TableRole::Header;
    const QString &code = t.catalogueTable->uniqueCode;
    const Expr &on = *join.on;
    if (on.kind != ExprKind::Binary || on.binary != BinaryOp::Eq || on.args.size() != 2)
        return false;
    const QString exposed = t.exposedName();
    for (int side = 0; side < 2; ++side) {
        const Expr &key = *on.args[size_t(side)];
        const Expr &other = *on.args[size_t(1 - side)];
        if (key.kind == ExprKind::Column && !key.outer
            && key.source.compare(exposed, Qt::CaseInsensitive) == 0
            && ((uniqueId && key.name.compare(u"ID", Qt::CaseInsensitive) == 0)
                || (!code.isEmpty() && key.name.compare(code, Qt::CaseInsensitive) == 0))
            && !references(other, exposed))
            return true;
    }
    return false;
}

// Whether anything of the query other than `on` reads the source named `exposed`.
bool readElsewhere(const Query &q, const Select &s, const QString &exposed, const Expr *on)
{
    bool found = false;
    const auto visit = [&](const Expr &x) {
        if ((x.kind == ExprKind::Column || x.kind == ExprKind::Star)
            && (x.source.compare(exposed, Qt::CaseInsensitive) == 0
                || (x.kind == ExprKind::Star && x.qualifier.isEmpty())
                || x.qualifier.compare(exposed, Qt::CaseInsensitive) == 0
                || (x.kind == ExprKind::Column && x.source.isEmpty())))
            found = true;
    };
    forEachExpr(s, visit, on, false);
    for (const OrderItem &o : q.orderBy)
        if (o.expr)
            walk(*o.expr, visit);
    return found;
}

// Drops the LEFT JOINs of s that only join a unique row nothing reads; true when one went.
bool dropUnreadJoin(const Query &q, Select &s)
{
    std::function<bool(FromPtr &)> visit = [&](FromPtr &f) -> bool {
        if (f->kind != FromItem::Kind::Join)
            return false;
        if (f->join == JoinType::Left && joinsOnUniqueKey(*f)
            && !readElsewhere(q, s, f->right->exposedName(), f->on.get())) {
            f = std::move(f->left);
            return true;
        }
        return visit(f->left) || visit(f->right);
    };
    for (FromPtr &f : s.from)
        if (visit(f))
            return true;
    return false;
}

void pruneQuery(Query &q, const std::optional<Names> &needed);

void pruneSelect(Query &q, Select &s)
{
    // the inner queries first learn what this one reads of them
    std::function<void(FromItem &)> from = [&](FromItem &f) {
        switch (f.kind) {
        case FromItem::Kind::Table: break;
        case FromItem::Kind::Derived: pruneQuery(*f.query, readOf(q, s, f.exposedName())); break;
        case FromItem::Kind::Join:
            from(*f.left);
            from(*f.right);
            break;
        }
    };
    for (FromPtr &f : s.from)
        from(*f);
    while (dropUnreadJoin(q, s)) { }
}

void pruneQuery(Query &q, const std::optional<Names> &needed)
{
    if (needed && columnsMayGo(q)) {
        std::vector<size_t> keep;
        for (size_t i = 0; i < q.columns.size(); ++i)
            if (needed->contains(q.columns[i].name.toLower()))
                keep.push_back(i);
        if (keep.empty())
            keep.push_back(0); // a select lists something
        if (keep.size() < q.columns.size()) {
            for (Select &s : q.parts) {
                std::vector<SelectItem> items;
                for (size_t i : keep)
                    items.push_back(std::move(s.items[i]));
                s.items = std::move(items);
            }
            std::vector<OutputColumn> columns;
            for (size_t i : keep)
                columns.push_back(q.columns[i]);
            q.columns = std::move(columns);
        }
    }
    for (Select &s : q.parts)
        pruneSelect(q, s);
}

} // namespace

void Pruner::prune(Query &query) { pruneQuery(query, std::nullopt); }

} // namespace jetsql
