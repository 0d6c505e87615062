/*
 * Binds a parsed Jet SQL statement to the catalogue, changing its tree in place: names get their
 * source, stored column and value type, and Jet's own forms of FROM lists, select aliases and
 * joined updates are rewritten into explicit ones. analyze() chooses the path by statement kind.
 * Selects, updates and deletes first normalize FROM, then collect its tables in a Scope, then
 * resolve join conditions and the remaining expressions against that Scope. A subquery's Scope
 * points to the enclosing one, so names can be looked up outward. The read scope and the alias
 * counters are members shared by the whole recursion, so an Analyzer works on one statement at a
 * time.
 */
#include "server/jetsql/analyzer.h"
#include "server/jetsql/parser.h"

#include "common/error.h"
#include "schema/catalogue.h"
#include "server/jetsql/jetfunctions.h"

#include <QMutex>

#include <algorithm>
#include <climits>
#include <functional>

namespace jetsql {

using namespace ast;

struct Analyzer::Source {
    QString exposed; // the alias, or the table name when there is none
    QString table;   // the stored table as written; empty for a derived table
    bool known = false;
    std::shared_ptr<const ColumnList> columns;

    // Null means either that the table has no such column or that its columns are not known.
    // Callers that must tell the two apart look at known first.
    const SourceColumn *find(QStringView name) const
    {
        if (!columns)
            return nullptr;
        for (const SourceColumn &c : *columns)
            if (c.name.compare(name, Qt::CaseInsensitive) == 0)
                return &c;
        return nullptr;
    }
};

// The names visible in one query. Pointers to its sources are handed out during resolution, so the
// vector must be complete before the first lookup; another push_back could move its elements.
struct Analyzer::Scope {
    Scope *parent = nullptr;
    std::vector<Source> sources;
    Select *select = nullptr;
    QHash<QString, int> aliases; // lower-case alias -> select item
    std::vector<quint8> state;   // per item: 0 not resolved, 1 resolving, 2 resolved

    // A derived table without a name can't be reached by a qualifier. When two sources expose the
    // same name, the first in FROM order is taken.
    const Source *findSource(QStringView name) const
    {
        for (const Source &s : sources)
            if (!s.exposed.isEmpty() && s.exposed.compare(name, Qt::CaseInsensitive) == 0)
                return &s;
        return nullptr;
    }
};

namespace {

// The result of looking up an unqualified name: how many known sources have it, and whether a
// source with unknown columns might have it too. Source and column are those of the last match, so
// they are meaningful only when count is 1.
struct Lookup {
    int count = 0;
    bool unknownPresent = false;
    const void *source = nullptr;
    const Analyzer::SourceColumn *column = nullptr;
};

// The left side may be null, as a missing WHERE is; the right side must not be, since its position
// is read. The node is typed here because it may be built after its operands have been resolved,
// or before.
ExprPtr makeAnd(ExprPtr a, ExprPtr b)
{
    if (!a)
        return b;
    auto e = Expr::make(ExprKind::Binary, b->pos);
    e->binary = BinaryOp::And;
    e->type = ValueType::Boolean;
    e->args.push_back(std::move(a));
    e->args.push_back(std::move(b));
    return e;
}

// The common type of values that meet in one place, such as the branches of a function or the
// parts of a union. Null and Unknown give way to the other side, Boolean with Number gives Number,
// and other mixtures such as Text with Date give Unknown.
ValueType merge(ValueType a, ValueType b)
{
    if (a == b)
        return a;
    if (a == ValueType::Null || a == ValueType::Unknown)
        return b;
    if (b == ValueType::Null || b == ValueType::Unknown)
        return a;
    if ((a == ValueType::Boolean && b == ValueType::Number)
        || (a == ValueType::Number && b == ValueType::Boolean))
        return ValueType::Number;
    return ValueType::Unknown;
}

// Whether a value may take part in arithmetic. Unknown and Null count as well, so a column missing
// from the catalogue doesn't rule out the numeric reading; Text and Date do.
bool numberish(ValueType t)
{
    return t == ValueType::Number || t == ValueType::Unknown || t == ValueType::Null
        || t == ValueType::Boolean;
}

// Declared ahead because expressions and queries contain each other: the two overloads call one
// another to reach into subqueries, derived tables and join conditions. The search stops at the
// first match.
bool anyExpr(const Expr &e, const std::function<bool(const Expr &)> &pred);

bool anyExpr(const Query &q, const std::function<bool(const Expr &)> &pred)
{
    std::function<bool(const FromItem &)> inFrom = [&](const FromItem &f) {
        if (f.on && anyExpr(*f.on, pred))
            return true;
        if (f.left && inFrom(*f.left))
            return true;
        if (f.right && inFrom(*f.right))
            return true;
        return f.query && anyExpr(*f.query, pred);
    };
    for (const Select &s : q.parts) {
        for (const SelectItem &i : s.items)
            if (anyExpr(*i.expr, pred))
                return true;
        for (const FromPtr &f : s.from)
            if (inFrom(*f))
                return true;
        if (s.where && anyExpr(*s.where, pred))
            return true;
        for (const ExprPtr &g : s.groupBy)
            if (anyExpr(*g, pred))
                return true;
        if (s.having && anyExpr(*s.having, pred))
            return true;
    }
    for (const OrderItem &o : q.orderBy)
        if (anyExpr(*o.expr, pred))
            return true;
    return false;
}

bool anyExpr(const Expr &e, const std::function<bool(const Expr &)> &pred)
{
    if (pred(e))
        return true;
    for (const ExprPtr &a : e.args)
        if (a && anyExpr(*a, pred))
            return true;
    return e.query && anyExpr(*e.query, pred);
}

// Splits a chain of + and - into its signed terms: a - (b - c) gives +a, -b, +c.
void flatten(ExprPtr e, bool negative, std::vector<SignedTerm> &out)
{
    // Text concatenation and date arithmetic with + also arrive as Add, but their type is Text or
    // Date, so they stay whole as one term. The type must therefore be computed before flattening.
    if (e->kind == ExprKind::Binary && (e->binary == BinaryOp::Add || e->binary == BinaryOp::Sub)
        && numberish(e->type)) {
        const bool sub = e->binary == BinaryOp::Sub;
        flatten(std::move(e->args[0]), negative, out);
        flatten(std::move(e->args[1]), sub ? !negative : negative, out);
        return;
    }
    if (e->kind == ExprKind::Unary && e->unary != UnaryOp::Not) {
        const bool neg = e->unary == UnaryOp::Neg;
        // A minus sign turns the sign of everything beneath it: -(a - b) gives -a, +b. A unary
        // plus just disappears.
        flatten(std::move(e->args[0]), neg ? !negative : negative, out);
        return;
    }
    out.push_back({negative, std::move(e)});
}

// Column lists shared by all analyzers of the process. They are keyed by table address and hold
// pointers to the catalogue's columns, and entries are not removed, so the tables must stay in
// place and unchanged.
struct ColumnCache {
    QMutex mutex;
    QHash<const schema::Table *, std::shared_ptr<const Analyzer::ColumnList>> map;
};

ColumnCache &columnCache()
{
    static ColumnCache c;
    return c;
}

} // namespace

Analyzer::Analyzer(const schema::Catalogue &catalogue, int maxDepth)
    : m_catalogue(catalogue)
    , m_maxDepth(maxDepth)
{ }
Analyzer::~Analyzer() = default;

// The catalogue's ordinary tables come before its system tables, so an ordinary table wins when
// both have the name. Null means neither does, and the table's columns then count as unknown.
const schema::Table *Analyzer::lookupTable(const QString &name) const
{
    if (const schema::Table *t = m_catalogue.table(name))
        return t;
    return m_catalogue.systemTable(name);
}

std::shared_ptr<const Analyzer::ColumnList> Analyzer::tableColumns(const schema::Table *t) const
{
    ColumnCache &cache = columnCache();
    // Held while the list is built too, so two threads asking for the same table can't both insert
    // it. The returned shared pointer is used after the lock is gone, which works because the list
    // is const.
    QMutexLocker lock(&cache.mutex);
    auto it = cache.map.constFind(t);
    if (it != cache.map.constEnd())
        return *it;
    auto list = std::make_shared<ColumnList>();
    list->reserve(size_t(t->columns.size()));
    for (const schema::Column *c : t->columns)
        list->push_back({c->qname(), valueTypeOf(*c), c});
    cache.map.insert(t, list);
    return list;
}

void Analyzer::analyze(Statement &st)
{
    // Set for SELECT statements with at least one condition, and null otherwise, in which case
    // addSources() leaves the table references as they are.
    m_scope = st.kind == StatementKind::Select && m_readScope && !m_readScope->conditions.isEmpty()
        ? m_readScope
        : nullptr;
    switch (st.kind) {
    case StatementKind::Select: analyzeQuery(*st.select, nullptr); break;
    case StatementKind::Insert: analyzeInsert(*st.insert); break;
    case StatementKind::Update: analyzeUpdate(*st.update); break;
    case StatementKind::Delete: analyzeDelete(*st.remove); break;
    case StatementKind::Other: break;
    }
}

// ---- FROM ---------------------------------------------------------------------------------------

// Jet reads "from A Z, B K, C S, Z inner join K on ..., Z left join S on ..." as the joins the list
// names: the plain items declare the tables and their aliases, the join items that name only
// declared tables join them. Each join item takes the groups of tables its two sides belong to
// and joins them; what remains unjoined stays a cross join filtered by WHERE.
void Analyzer::normalizeFrom(std::vector<FromPtr> &items, ExprPtr &where)
{
    if (items.size() < 2)
        return;
    // The item that declares each name, by position. The first item exposing a name owns it, so a
    // join item naming tables of its own is found to be their owner and is left as an ordinary
    // join.
    QHash<QString, int> declaredBy;
    std::function<void(const FromItem &, int)> declare = [&](const FromItem &f, int i) {
        if (f.kind == FromItem::Kind::Join) {
            declare(*f.left, i);
            declare(*f.right, i);
            return;
        }
        const QString n = f.exposedName().toLower();
        if (!n.isEmpty() && !declaredBy.contains(n))
            declaredBy.insert(n, i);
    };
    for (size_t i = 0; i < items.size(); ++i)
        declare(*items[i], int(i));

    // True when every table under the join is a plain name without alias that another item
    // declared. One derived table, one alias or one table of its own makes the join an ordinary
    // item.
    std::function<bool(const FromItem &, int)> namesOthers = [&](const FromItem &f, int i) -> bool {
        if (f.kind == FromItem::Kind::Join)
            return namesOthers(*f.left, i) && namesOthers(*f.right, i);
        if (f.kind != FromItem::Kind::Table || !f.alias.isEmpty())
            return false;
        const auto it = declaredBy.constFind(f.table.toLower());
        return it != declaredBy.constEnd() && *it != i;
    };
    std::vector<bool> idiom(items.size(), false);
    bool any = false;
    for (size_t i = 0; i < items.size(); ++i) {
        idiom[i] = items[i]->kind == FromItem::Kind::Join && namesOthers(*items[i], int(i));
        any = any || idiom[i];
    }
    if (!any)
        return;

    // A set of tables already joined into one tree, with the position of its earliest item. Groups
    // are merged as in a union-find: parent leads to the group that took over the tree, and a
    // group that is its own parent still holds one.
    struct Group {
        FromPtr tree;
        size_t order;
    };
    std::vector<Group> groups;
    std::vector<int> parent;
    QHash<QString, int> groupOf;
    std::function<void(const FromItem &, int)> member = [&](const FromItem &f, int g) {
        if (f.kind == FromItem::Kind::Join) {
            member(*f.left, g);
            member(*f.right, g);
            return;
        }
        const QString n = f.exposedName().toLower();
        if (!n.isEmpty() && !groupOf.contains(n))
            groupOf.insert(n, g);
    };
    for (size_t i = 0; i < items.size(); ++i) {
        if (idiom[i])
            continue;
        const int g = int(groups.size());
        member(*items[i], g);
        groups.push_back({std::move(items[i]), i});
        parent.push_back(g);
    }
    const auto find = [&parent](int g) {
        while (parent[size_t(g)] != g)
            g = parent[size_t(g)];
        return g;
    };
    // Works through one join item from the leaves up and returns the group that holds the result.
    // For "A Z, B K, C S, Z inner join K, Z left join S" the groups start as 0, 1 and 2; the first
    // join puts K's tree under group 0, the second finds Z in group 0 and adds S, leaving a single
    // tree.
    std::function<int(FromItem &)> place = [&](FromItem &node) -> int {
        if (node.kind == FromItem::Kind::Table) {
            const auto it = groupOf.constFind(node.table.toLower());
            if (it == groupOf.constEnd())
                throw common::Error(
                    QStringLiteral("The join at position %1 names \"%2\", which the FROM list "
                                   "does not declare")
                        .arg(node.pos)
                        .arg(node.table));
            return find(*it);
        }
        const int gl = place(*node.left);
        const int gr = place(*node.right);
        // Both sides are in one tree already, so there is nothing left to join. An inner condition
        // means the same as a filter and moves to WHERE; an outer join can't be expressed that way
        // and is refused.
        if (gl == gr) {
            if (node.join != JoinType::Inner)
                throw common::Error(
                    QStringLiteral("The outer join at position %1 joins tables that are joined already")
                        .arg(node.pos));
            where = makeAnd(std::move(where), std::move(node.on));
            return gl;
        }
        auto j = std::make_unique<FromItem>();
        j->kind = FromItem::Kind::Join;
        j->pos = node.pos;
        j->join = node.join;
        j->left = std::move(groups[size_t(gl)].tree);
        j->right = std::move(groups[size_t(gr)].tree);
        j->on = std::move(node.on);
        groups[size_t(gl)].tree = std::move(j);
        // The merged group keeps the earlier position, so the rebuilt list follows the order in
        // which the tables were first written. The order of sources decides the column order of
        // "select *".
        groups[size_t(gl)].order = std::min(groups[size_t(gl)].order, groups[size_t(gr)].order);
        parent[size_t(gr)] = gl;
        return gl;
    };
    // Join items are applied in the order written, so a later one meets the trees that earlier
    // ones have built.
    for (size_t i = 0; i < items.size(); ++i)
        if (idiom[i])
            place(*items[i]);

    std::vector<Group *> alive;
    // Groups that were merged into another have given their tree away and must not reach the new
    // list.
    for (size_t g = 0; g < groups.size(); ++g)
        if (parent[g] == int(g))
            alive.push_back(&groups[g]);
    std::sort(alive.begin(), alive.end(), [](const Group *a, const Group *b) { return a->order < b->order; });
    std::vector<FromPtr> out;
    out.reserve(alive.size());
    for (Group *g : alive)
        out.push_back(std::move(g->tree));
    items = std::move(out);
}

// Adds the tables below one FROM item to the scope, left before right. The outer scope is passed
// on to derived tables instead of the scope being filled, so a derived table sees the enclosing
// query but not its neighbours in the same FROM.
void Analyzer::addSources(FromItem &f, Scope &scope, Scope *outer)
{
    switch (f.kind) {
    case FromItem::Kind::Table: {
        if (m_scope) {
            const auto it = m_scope->conditions.constFind(f.table.toUpper());
            if (it != m_scope->conditions.cend()) {
                // read as a derived table of the rows in scope, under the name it was given;
                // the condition itself reads its tables in full
                Statement inner =
                    Parser(QStringLiteral("select * from ") + f.table + QStringLiteral(" where ") + *it,
                           m_maxDepth)
                        .parse();
                // Columns qualified with the table's name or alias must still find it after the
                // rewrite, so the exposed name becomes the derived table's alias.
                f.alias = f.exposedName();
                f.kind = FromItem::Kind::Derived;
                f.query = std::move(inner.select);
                // The inner select names the same table again. With the read scope still set, that
                // reference would be replaced in turn, without end. It is put back afterwards so
                // that the neighbouring tables are scoped as well.
                const ReadScope *held = std::exchange(m_scope, nullptr);
                addSources(f, scope, outer);
                m_scope = held;
                return;
            }
        }
        Source s;
        s.exposed = f.exposedName();
        s.table = f.table;
        f.catalogueTable = lookupTable(f.table);
        // A table that isn't in the catalogue is no error here. It stays as a source with unknown
        // columns, and lookups then avoid conclusions that its columns could overturn.
        s.known = f.catalogueTable != nullptr;
        if (s.known)
            s.columns = tableColumns(f.catalogueTable);
        scope.sources.push_back(std::move(s));
        break;
    }
    case FromItem::Kind::Derived: {
        // The inner query must be analyzed first, because its result columns become this source's
        // columns.
        analyzeQuery(*f.query, outer);
        Source s;
        s.exposed = f.alias;
        s.known = f.query->columnsKnown;
        auto cols = std::make_shared<ColumnList>();
        for (const OutputColumn &c : f.query->columns)
            cols->push_back({c.name, c.type, c.column});
        s.columns = std::move(cols);
        scope.sources.push_back(std::move(s));
        break;
    }
    case FromItem::Kind::Join:
        addSources(*f.left, scope, outer);
        addSources(*f.right, scope, outer);
        break;
    }
}

// Runs after addSources() has handled the whole FROM list, so a condition is looked up among all
// tables of the query. Inner joins of the tree come before the join that contains them.
void Analyzer::resolveJoinConditions(FromItem &f, Scope &scope)
{
    if (f.kind != FromItem::Kind::Join)
        return;
    resolveJoinConditions(*f.left, scope);
    resolveJoinConditions(*f.right, scope);
    resolve(f.on, scope, false);
}

// ---- queries ------------------------------------------------------------------------------------

void Analyzer::analyzeQuery(Query &q, Scope *outer)
{
    // Assumed until expandStars() meets a star over a table with unknown columns and clears it, so
    // it must be set before the parts are analyzed.
    q.columnsKnown = true;
    // ORDER BY is resolved inside the select only when there is a single part. For a union it
    // refers to the combined result and is matched further down.
    for (Select &s : q.parts)
        analyzeSelect(s, outer, q.parts.size() == 1 ? &q.orderBy : nullptr, q);

    q.columns.clear();
    for (const SelectItem &i : q.parts.front().items) {
        if (i.expr->kind == ExprKind::Star)
            continue;
        q.columns.push_back(
            {i.outputName, i.expr->type, i.expr->kind == ExprKind::Column ? i.expr->column : nullptr});
    }
    // The first part gives a union its column names; later parts contribute only their types. A
    // Number column above a Null one stays Number, and Number above Text becomes Unknown. Extra
    // columns on either side are passed over.
    for (size_t p = 1; p < q.parts.size(); ++p) {
        const auto &items = q.parts[p].items;
        for (size_t c = 0; c < q.columns.size() && c < items.size(); ++c)
            q.columns[c].type = merge(q.columns[c].type, items[c].expr->type);
    }
    if (q.parts.size() > 1) {
        // The order of a union names its result columns.
        for (OrderItem &o : q.orderBy) {
            const Expr &e = *o.expr;
            if (e.kind == ExprKind::Literal) {
                o.ordinal = -1; // Jet sorts by a constant, which changes nothing
                continue;
            }
            // A column name is turned into its position counted from 1: ordering "select Id, Name
            // ... union ..." by NAME gives 2. Since 0 stands for no match, anything else, such as
            // a computed expression, ends in the error.
            if (e.kind == ExprKind::Column) {
                for (size_t c = 0; c < q.columns.size(); ++c) {
                    if (q.columns[c].name.compare(e.name, Qt::CaseInsensitive) == 0) {
                        o.ordinal = int(c) + 1;
                        break;
                    }
                }
            }
            if (o.ordinal == 0)
                throw common::Error(
                    QStringLiteral("The ORDER BY of a UNION at position %1 must name a column of its result")
                        .arg(e.pos));
        }
    }
}

void Analyzer::analyzeSelect(Select &s, Scope *outer, std::vector<OrderItem> *orderBy, Query &q)
{
    normalizeFrom(s.from, s.where);
    Scope scope;
    scope.parent = outer;
    scope.select = &s;
    for (FromPtr &f : s.from)
        addSources(*f, scope, outer);
    for (FromPtr &f : s.from)
        resolveJoinConditions(*f, scope);
    // Must come before the aliases are collected: they and the resolution states refer to items by
    // index, and expansion shifts those indexes.
    expandStars(s, scope, q);

    std::vector<bool> bareColumn(s.items.size(), false);
    int unnamed = 0;
    for (size_t i = 0; i < s.items.size(); ++i) {
        SelectItem &item = s.items[i];
        if (!item.alias.isEmpty()) {
            item.outputName = item.alias;
            const QString key = item.alias.toLower();
            // When an alias is given twice, the first item keeps it for lookups. The second still
            // has it as its output name.
            if (!scope.aliases.contains(key))
                scope.aliases.insert(key, int(i));
        } else if (item.expr->kind == ExprKind::Column) {
            item.outputName = item.expr->name;
            // Marks columns that were written out and not yet bound. Those that came from a star
            // already have a source and the right name.
            bareColumn[i] = item.expr->source.isEmpty();
        } else if (item.expr->kind != ExprKind::Star) {
            // Jet names a computed column without alias Expr1000, Expr1001, ...
            item.outputName = QStringLiteral("Expr%1").arg(1000 + unnamed++);
        }
    }
    scope.state.assign(s.items.size(), 0);
    for (size_t i = 0; i < s.items.size(); ++i)
        resolveAliasedItem(scope, int(i));
    // Binding may have corrected the spelling, so "select NAME" over a column Name is output as
    // Name. Items that turned into something other than a column keep the name they had.
    for (size_t i = 0; i < s.items.size(); ++i)
        if (bareColumn[i] && s.items[i].expr->kind == ExprKind::Column)
            s.items[i].outputName = s.items[i].expr->name;

    if (s.where)
        resolve(s.where, scope, true);
    for (ExprPtr &g : s.groupBy)
        resolve(g, scope, true);
    if (s.having)
        resolve(s.having, scope, true);
    // Resolved last and in the select's own scope, so it can use aliases as well as source columns
    // that aren't selected.
    if (orderBy)
        for (OrderItem &o : *orderBy)
            resolve(o.expr, scope, true);
}

// Replaces * and T.* by the columns of the sources, in FROM order. The new columns are already
// bound and carry the position of the star, so a later error still points into the written text.
void Analyzer::expandStars(Select &s, Scope &scope, Query &q)
{
    bool anyStar = false;
    for (const SelectItem &i : s.items)
        anyStar = anyStar || i.expr->kind == ExprKind::Star;
    if (!anyStar)
        return;
    std::vector<SelectItem> out;
    const auto append = [&](const Source &src, int pos) {
        // Without a column list the star can't be spelled out. It stays, qualified with this one
        // source, so that "select *" over a known and an unknown table still expands the known
        // one.
        if (!src.known) {
            auto star = Expr::make(ExprKind::Star, pos);
            star->qualifier = src.exposed;
            out.push_back({std::move(star), {}, {}});
            q.columnsKnown = false;
            return;
        }
        for (const SourceColumn &c : *src.columns) {
            auto e = Expr::make(ExprKind::Column, pos);
            e->qualifier = src.exposed;
            e->source = src.exposed;
            e->name = c.name;
            e->column = c.column;
            e->type = c.type;
            out.push_back({std::move(e), {}, c.name});
        }
    };
    for (SelectItem &item : s.items) {
        if (item.expr->kind != ExprKind::Star) {
            out.push_back(std::move(item));
            continue;
        }
        const int pos = item.expr->pos;
        if (item.expr->qualifier.isEmpty()) {
            for (const Source &src : scope.sources)
                append(src, pos);
        } else if (const Source *src = scope.findSource(item.expr->qualifier)) {
            append(*src, pos);
        } else {
            throw common::Error(
                QStringLiteral("Unknown table \"%1\" at position %2").arg(item.expr->qualifier).arg(pos));
        }
    }
    s.items = std::move(out);
}

// ---- expressions --------------------------------------------------------------------------------

namespace {

// Counts matches over all sources instead of stopping at the first, since a name found in two
// tables must be recognized as ambiguous.
template <typename ScopeT, typename SourceT> Lookup lookupIn(const ScopeT &scope, QStringView name)
{
    Lookup r;
    for (const SourceT &s : scope.sources) {
        if (!s.known) {
            r.unknownPresent = true;
            continue;
        }
        if (const auto *c = s.find(name)) {
            ++r.count;
            r.source = &s;
            r.column = c;
        }
    }
    return r;
}

} // namespace

namespace {

// Aliases put in place copy expressions into one another: a statement may not grow past these.
constexpr qint64 kMaxAliasNodes = 100000;

[[noreturn]] void tooComplex(const QString &alias)
{
    throw common::Error(
        QStringLiteral("The statement is too complex: the alias \"%1\" makes its expressions too deep or too "
                       "large")
            .arg(alias));
}

// A leaf has height 1, so x + 1 has 2. Subqueries are not descended into.
int height(const Expr &e)
{
    int h = 0;
    for (const ExprPtr &a : e.args)
        h = std::max(h, height(*a));
    return h + 1;
}

qint64 nodes(const Expr &e)
{
    qint64 n = 1;
    for (const ExprPtr &a : e.args)
        n += nodes(*a);
    return n;
}

} // namespace

// Resolves a select item once, on demand, so an item may use the alias of a later one. In "b + 1
// as a, a + 1 as b", with no such columns in the sources, item 0 asks for item 1, which asks for
// item 0 while its state is still 1, and that is reported as circular.
void Analyzer::resolveAliasedItem(Scope &scope, int index)
{
    quint8 &st = scope.state[size_t(index)];
    if (st == 2)
        return;
    SelectItem &item = scope.select->items[size_t(index)];
    if (st == 1)
        throw common::Error(
            QStringLiteral("Circular reference caused by alias \"%1\" in the select list").arg(item.alias));
    st = 1;
    if (item.expr->kind != ExprKind::Star) {
        // aliases naming aliases recurse here: as deep as the parser lets expressions be
        if (++m_aliasDepth > m_maxDepth)
            tooComplex(item.alias);
        resolve(item.expr, scope, true, index);
        --m_aliasDepth;
        // its own depth and those of the aliases in it: at most twice the limit, safe to measure
        if (height(*item.expr) > m_maxDepth)
            tooComplex(item.alias);
    }
    scope.state[size_t(index)] = 2;
}

// Binds the names in an expression and computes its type, operands first. The pointer is taken by
// reference because an alias replaces the whole node. With aliases false, select aliases are not
// considered; self is the item being resolved, or a value that matches no item.
void Analyzer::resolve(ExprPtr &ptr, Scope &scope, bool aliases, int self)
{
    Expr &e = *ptr;
    const auto bind = [&e](const Source &src, const SourceColumn *col, bool outer) {
        e.source = src.exposed;
        e.outer = outer;
        if (col) {
            e.name = col->name;
            e.column = col->column;
            e.type = col->type;
        }
    };
    switch (e.kind) {
    case ExprKind::Column: {
        if (!e.qualifier.isEmpty()) {
            bool outer = false;
            // The innermost source with that name wins, even when it lacks the column. Then only
            // the source and the outer flag are set, while name and type stay as they were.
            for (Scope *s = &scope; s; s = s->parent, outer = true) {
                if (const Source *src = s->findSource(e.qualifier)) {
                    bind(*src, src->find(e.name), outer);
                    return;
                }
            }
            return; // left as written: the engine reports the unknown table
        }
        // Source columns take precedence over aliases: in "select Price * 2 as Price ... where
        // Price > 10" the filter uses the stored Price.
        const Lookup r = lookupIn<Scope, Source>(scope, e.name);
        if (r.count == 1) {
            bind(*static_cast<const Source *>(r.source), r.column, false);
            return;
        }
        if (r.count > 1)
            return; // ambiguous in Jet as in the engine, which reports it
        if (aliases && scope.select) {
            const auto it = scope.aliases.constFind(e.name.toLower());
            // An item doesn't see its own alias. In "Total + 1 as Total", with no Total among the
            // sources, the inner name is looked for in the enclosing queries instead of being
            // reported as circular.
            if (it != scope.aliases.constEnd() && *it != self) {
                resolveAliasedItem(scope, *it);
                const SelectItem &item = scope.select->items[size_t(*it)];
                // The total runs over all copies, because growth comes from repetition: with x + x
                // as a, a + a as b, b + b as c the copies count 3 + 3 + 7 + 7 = 20 nodes, and each
                // further alias of this kind doubles the size.
                m_aliasNodes += nodes(*item.expr);
                if (m_aliasNodes > kMaxAliasNodes)
                    tooComplex(item.alias);
                // This destroys the node that e refers to, so the function must return without
                // touching e again. The copy is already resolved and typed.
                ptr = item.expr->clone();
                return;
            }
        }
        // The name may belong to the table whose columns are unknown. Binding it to an enclosing
        // query could pick the wrong column, so it stays as written. The same reasoning ends the
        // outward search below.
        if (r.unknownPresent)
            return;
        for (Scope *s = scope.parent; s; s = s->parent) {
            const Lookup o = lookupIn<Scope, Source>(*s, e.name);
            if (o.count == 1) {
                bind(*static_cast<const Source *>(o.source), o.column, true);
                // The engine looks outward as Jet does; qualifying could hit a same-named inner table.
                e.source.clear();
                return;
            }
            if (o.count > 1 || o.unknownPresent)
                return;
        }
        return;
    }
    case ExprKind::Star:
    case ExprKind::Literal: break;
    default:
        for (ExprPtr &a : e.args)
            resolve(a, scope, aliases, self);
        // The present scope becomes the parent of the subquery, which lets it refer to this
        // query's tables.
        if (e.query)
            analyzeQuery(*e.query, &scope);
        break;
    }
    computeType(e);
}

// Derives a node's type from operands that are typed already. Columns and stars are left alone,
// since a column gets its type when it is bound.
void Analyzer::computeType(Expr &e)
{
    const auto argType = [&e](size_t i) { return i < e.args.size() ? e.args[i]->type : ValueType::Unknown; };
    switch (e.kind) {
    case ExprKind::Literal:
        switch (e.literal) {
        case LiteralKind::Null: e.type = ValueType::Null; break;
        case LiteralKind::Integer:
        case LiteralKind::Float:
        case LiteralKind::Parameter: e.type = ValueType::Number; break;
        case LiteralKind::Text: e.type = ValueType::Text; break;
        case LiteralKind::Date: e.type = ValueType::Date; break;
        case LiteralKind::Boolean: e.type = ValueType::Boolean; break;
        }
        return;
    case ExprKind::Column:
    case ExprKind::Star: return;
    case ExprKind::Unary: e.type = e.unary == UnaryOp::Not ? ValueType::Boolean : ValueType::Number; return;
    case ExprKind::Binary: {
        const ValueType l = argType(0), r = argType(1);
        switch (e.binary) {
        case BinaryOp::Add:
            // The date case is tested first, so a Date plus a Number or an Unknown stays a Date.
            // Text with Text, Null or Unknown is concatenation, while Text with a Number counts as
            // Number.
            if ((l == ValueType::Date && numberish(r)) || (r == ValueType::Date && numberish(l)))
                e.type = ValueType::Date;
            else if ((l == ValueType::Text || r == ValueType::Text)
                     && !(l == ValueType::Number || r == ValueType::Number) && l != ValueType::Date
                     && r != ValueType::Date && l != ValueType::Boolean && r != ValueType::Boolean)
                e.type = ValueType::Text;
            else
                e.type = ValueType::Number;
            return;
        case BinaryOp::Sub:
            // The difference of two dates is a number; a date less a number is again a date.
            if (l == ValueType::Date && r == ValueType::Date)
                e.type = ValueType::Number;
            else if (l == ValueType::Date && numberish(r))
                e.type = ValueType::Date;
            else
                e.type = ValueType::Number;
            return;
        case BinaryOp::Mul:
        case BinaryOp::Div:
        case BinaryOp::IntDiv:
        case BinaryOp::Mod:
        case BinaryOp::Pow: e.type = ValueType::Number; return;
        case BinaryOp::Concat: e.type = ValueType::Text; return;
        default: e.type = ValueType::Boolean; return;
        }
    }
    case ExprKind::IsNull:
    case ExprKind::Between:
    case ExprKind::InList:
    case ExprKind::InQuery:
    case ExprKind::Exists: e.type = ValueType::Boolean; return;
    case ExprKind::Subquery:
        // A subquery used as a value has the type of its first result column, which is known here
        // because resolve() has analyzed the query already.
        e.type = e.query && !e.query->columns.empty() ? e.query->columns.front().type : ValueType::Unknown;
        return;
    case ExprKind::Call: break;
    }

    const JetFunction *f = findJetFunction(e.function);
    if (!f)
        throw common::Error(
            QStringLiteral("Unknown function %1() at position %2").arg(e.function).arg(e.pos));
    const int n = int(e.args.size());
    // A call written with * has no argument list to count, so the function must allow the star,
    // and the check on the number of arguments is skipped.
    if (e.star && !f->star)
        argumentError(e, "no *");
    if (!e.star && (n < f->minArgs || n > f->maxArgs)) {
        // INT_MAX marks a function without an upper limit. The other texts read "1 argument", "2
        // arguments" or "2 to 3 arguments".
        const QString expected = f->maxArgs == INT_MAX
            ? QStringLiteral("at least %1 arguments").arg(f->minArgs)
            : f->minArgs == f->maxArgs
            ? QStringLiteral("%1 argument%2").arg(f->minArgs).arg(f->minArgs == 1 ? "" : "s")
            : QStringLiteral("%1 to %2 arguments").arg(f->minArgs).arg(f->maxArgs);
        argumentError(e, expected.toLatin1().constData());
    }
    switch (f->result) {
    case ResultType::Text: e.type = ValueType::Text; break;
    case ResultType::Number: e.type = ValueType::Number; break;
    case ResultType::Date: e.type = ValueType::Date; break;
    case ResultType::Boolean: e.type = ValueType::Boolean; break;
    case ResultType::FirstArgument: e.type = argType(0); break;
    // The first argument doesn't contribute to the result. With a condition followed by 'a' and
    // Null, the type is Text.
    case ResultType::FromSecond: {
        ValueType t = ValueType::Null;
        for (size_t i = 1; i < e.args.size(); ++i)
            t = merge(t, e.args[i]->type);
        e.type = t;
        break;
    }
    case ResultType::SwitchValues: {
        ValueType t = ValueType::Null;
        // Conditions and values alternate, so the values are at indexes 1, 3, 5 and so on.
        for (size_t i = 1; i < e.args.size(); i += 2)
            t = merge(t, e.args[i]->type);
        e.type = t;
        break;
    }
    case ResultType::AllArguments: {
        ValueType t = ValueType::Null;
        for (const ExprPtr &a : e.args)
            t = merge(t, a->type);
        e.type = t;
        break;
    }
    }
}

// ---- writes -------------------------------------------------------------------------------------

void Analyzer::analyzeInsert(Insert &ins)
{
    ins.catalogueTable = lookupTable(ins.table);
    // An empty scope: a bare name among the values finds nothing and stays as written, while
    // constants, calls and subqueries are resolved as usual.
    Scope none;
    for (ExprPtr &v : ins.values)
        resolve(v, none, false);
    if (ins.query)
        analyzeQuery(*ins.query, nullptr);
}

void Analyzer::analyzeUpdate(Update &u)
{
    normalizeFrom(u.from, u.where);
    Scope scope;
    for (FromPtr &f : u.from)
        addSources(*f, scope, nullptr);
    for (FromPtr &f : u.from)
        resolveJoinConditions(*f, scope);

    const Source *target = nullptr;
    // Finds the one source that the assignments write to. The sources are complete by now, so
    // comparing their addresses tells whether two assignments mean the same table, even when a
    // table is joined to itself under two aliases.
    for (Assignment &a : u.assignments) {
        Expr &c = *a.column;
        const Source *src = nullptr;
        if (!c.qualifier.isEmpty()) {
            src = scope.findSource(c.qualifier);
            if (!src)
                throw common::Error(
                    QStringLiteral("Unknown table \"%1\" in SET at position %2").arg(c.qualifier).arg(c.pos));
        } else {
            const Lookup r = lookupIn<Scope, Source>(scope, c.name);
            if (r.count == 1)
                src = static_cast<const Source *>(r.source);
            else if (scope.sources.size() == 1)
                src = &scope.sources.front();
            else
                throw common::Error(
                    QStringLiteral(
                        "The column \"%1\" in SET at position %2 could belong to more than one table")
                        .arg(c.name)
                        .arg(c.pos));
        }
        c.source = src->exposed;
        if (const SourceColumn *col = src->find(c.name)) {
            c.name = col->name;
            c.column = col->column;
            c.type = col->type;
        }
        if (target && target != src)
            throw common::Error(
                QStringLiteral("An UPDATE may set the columns of one table only (\"%1\" and \"%2\")")
                    .arg(target->exposed, src->exposed));
        target = src;
        // Aliases are off, as an UPDATE has no select list. The value must be resolved before
        // classifyAssignment(), which relies on its types and bound sources.
        resolve(a.value, scope, false);
    }
    if (u.where)
        resolve(u.where, scope, false);
    if (target->table.isEmpty())
        throw common::Error(QStringLiteral("A derived table cannot be updated"));
    u.target = target->exposed;
    u.targetTable = target->table;
    // With one source a target row occurs once, so the assignments keep their ordinary kind and
    // need no classification.
    u.joined = scope.sources.size() > 1;
    if (u.joined)
        for (Assignment &a : u.assignments)
            classifyAssignment(a, u.target);
}

// Jet applies a joined update once per joined row. "K.X = K.X ± terms" thus adds the terms of
// every row; the emitters sum them per target row. Anything else is applied with one row's values.
void Analyzer::classifyAssignment(Assignment &a, const QString &target)
{
    const Expr &col = *a.column;
    if (col.type != ValueType::Number && col.type != ValueType::Unknown)
        return;
    if (!numberish(a.value->type))
        return;
    const auto isSelf = [&](const Expr &x) {
        return x.kind == ExprKind::Column && x.source.compare(target, Qt::CaseInsensitive) == 0
            && x.name.compare(col.name, Qt::CaseInsensitive) == 0;
    };
    std::vector<SignedTerm> terms;
    // Flattening takes its input apart, so it works on a copy; the value itself must survive for
    // the cases that turn out not to be additive.
    flatten(a.value->clone(), false, terms);
    int self = -1;
    // The column must occur exactly once, as a positive term of its own. K.X = K.X + S.A - S.B
    // qualifies and leaves +S.A and -S.B; K.X = 5 - K.X, K.X = K.X + K.X and K.X = K.X * 2 do not.
    for (size_t i = 0; i < terms.size(); ++i) {
        if (isSelf(*terms[i].expr)) {
            if (self >= 0 || terms[i].negative)
                return;
            self = int(i);
        } else if (anyExpr(*terms[i].expr, isSelf)) {
            return;
        }
    }
    if (self < 0)
        return;
    terms.erase(terms.begin() + self);
    // From here on the terms alone describe the change, without the column itself. For K.X = K.X
    // the list is empty.
    a.kind = AssignKind::Additive;
    a.terms = std::move(terms);
}

void Analyzer::analyzeDelete(Delete &d)
{
    normalizeFrom(d.from, d.where);
    Scope scope;
    for (FromPtr &f : d.from)
        addSources(*f, scope, nullptr);
    for (FromPtr &f : d.from)
        resolveJoinConditions(*f, scope);
    if (d.where)
        resolve(d.where, scope, false);

    const Source *target = nullptr;
    // A table named by the DELETE is looked up by its exposed name, so an alias in FROM must be
    // used. Without a name, the first source that is a stored table is the target, and derived
    // tables before it are passed over.
    if (!d.target.isEmpty()) {
        target = scope.findSource(d.target);
        if (!target)
            throw common::Error(
                QStringLiteral("DELETE names \"%1\", which is not in its FROM").arg(d.target));
    } else {
        for (const Source &s : scope.sources) {
            if (!s.table.isEmpty()) {
                target = &s;
                break;
            }
        }
    }
    if (!target || target->table.isEmpty())
        throw common::Error(QStringLiteral("A derived table cannot be deleted from"));
    // Both names are kept because they differ under an alias: for "delete K from Stock K" the
    // table is Stock and the exposed name K.
    d.targetTable = target->table;
    d.targetExposed = target->exposed;
    d.joined = scope.sources.size() > 1;
}

} // namespace jetsql
