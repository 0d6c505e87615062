#include "server/jetsql/postgresemitter.h"

#include "common/error.h"
#include "schema/catalogue.h"
#include "server/engine/postgresschema.h"
#include "server/jetsql/jetdate.h"
#include "server/jetsql/jetfunctions.h"

#include <QRegularExpression>
#include <QStringList>

#include <optional>

namespace jetsql {

using namespace ast;

namespace {

// Names take the one spelling the tables were made with (PostgreSQL keeps the case of quoted
// names), so a table written "hp" and its column "id" still meet "HP" and "ID".
QString quote(const QString &name)
{
    QString n = engine::postgresName(name);
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

QString text(const QString &value)
{
    QString v = value;
    v.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

const char *opText(BinaryOp op)
{
    switch (op) {
    case BinaryOp::Eq: return "=";
    case BinaryOp::Ne: return "<>";
    case BinaryOp::Lt: return "<";
    case BinaryOp::Le: return "<=";
    case BinaryOp::Gt: return ">";
    case BinaryOp::Ge: return ">=";
    default: return "";
    }
}

BinaryOp mirror(BinaryOp op)
{
    switch (op) {
    case BinaryOp::Lt: return BinaryOp::Gt;
    case BinaryOp::Le: return BinaryOp::Ge;
    case BinaryOp::Gt: return BinaryOp::Lt;
    case BinaryOp::Ge: return BinaryOp::Le;
    default: return op;
    }
}

bool isLiteral(const Expr &e, LiteralKind k) { return e.kind == ExprKind::Literal && e.literal == k; }

QString collate(const char *name) { return QStringLiteral(" COLLATE \"%1\"").arg(QLatin1String(name)); }
QString noCase() { return collate(engine::kPostgresNoCase); }
QString chineseOrder() { return collate(engine::kPostgresChinese); }

bool billNumber(const Expr &e)
{
    return e.kind == ExprKind::Column && e.column && QLatin1String(e.column->name) == QLatin1String("DJBH");
}

bool isOrdering(BinaryOp op)
{
    return op == BinaryOp::Lt || op == BinaryOp::Le || op == BinaryOp::Gt || op == BinaryOp::Ge;
}

bool secret(const Expr &e) { return e.kind == ExprKind::Column && e.column && e.column->secret(); }

QString dateComparison(const QString &x, BinaryOp op, const QString &iso, bool hasTime)
{
    if (hasTime)
        return QStringLiteral("(%1 %2 %3)").arg(x, QLatin1String(opText(op)), text(iso));
    const QString midnight = text(iso + QLatin1String(" 00:00:00"));
    switch (op) {
    case BinaryOp::Eq: return QStringLiteral("(%1 IN (%2, %3))").arg(x, text(iso), midnight);
    case BinaryOp::Ne: return QStringLiteral("(%1 NOT IN (%2, %3))").arg(x, text(iso), midnight);
    case BinaryOp::Lt:
    case BinaryOp::Ge: return QStringLiteral("(%1 %2 %3)").arg(x, QLatin1String(opText(op)), text(iso));
    default: return QStringLiteral("(%1 %2 %3)").arg(x, QLatin1String(opText(op)), midnight);
    }
}

std::optional<JetDate> dateOf(const Expr &e, const Expr &other)
{
    if (e.kind != ExprKind::Literal)
        return std::nullopt;
    if (e.literal == LiteralKind::Date)
        return JetDate::parse(e.text);
    if (e.literal == LiteralKind::Text && other.type == ValueType::Date)
        return JetDate::parse(e.text);
    return std::nullopt;
}

bool truthLiteral(const Expr &e, const Expr &other, bool &value)
{
    if (isLiteral(e, LiteralKind::Boolean)) {
        value = e.boolean;
        return true;
    }
    if (other.type == ValueType::Boolean && e.kind == ExprKind::Unary && e.unary == UnaryOp::Neg
        && isLiteral(*e.args[0], LiteralKind::Integer) && e.args[0]->integer == 1) {
        value = true;
        return true;
    }
    return false;
}

bool hasColumns(const Expr &e)
{
    if (e.kind == ExprKind::Column || e.query)
        return true;
    for (const ExprPtr &a : e.args)
        if (hasColumns(*a))
            return true;
    return false;
}

const FromItem *firstOtherTable(const FromItem &f, const QString &target)
{
    if (f.kind == FromItem::Kind::Join) {
        if (const FromItem *l = firstOtherTable(*f.left, target))
            return l;
        return firstOtherTable(*f.right, target);
    }
    if (f.kind == FromItem::Kind::Table && f.exposedName().compare(target, Qt::CaseInsensitive) != 0)
        return &f;
    return nullptr;
}

bool hasSecret(const schema::Table *t)
{
    if (t)
        for (const schema::Column *c : t->columns)
            if (c->secret())
                return true;
    return false;
}

[[noreturn]] void refuseSecret()
{
    throw common::Error(QStringLiteral("not authorized: password columns are written by the server only"));
}

// Only the account set's own tables: PostgreSQL's catalogue (other sessions' statements, its
// settings, its roles) is no business of a client, as SQLite's pragmas are not.
[[noreturn]] void unknownTable(const QString &name, int pos)
{
    throw common::Error(QStringLiteral("Unknown table \"%1\" at position %2").arg(name).arg(pos));
}

QString plain(const char *name, const QStringList &args)
{
    return QLatin1String(name) + QLatin1Char('(') + args.join(QLatin1String(", ")) + QLatin1Char(')');
}

} // namespace

bool isCondition(const Expr &e)
{
    switch (e.kind) {
    case ExprKind::Binary:
        switch (e.binary) {
        case BinaryOp::Eq:
        case BinaryOp::Ne:
        case BinaryOp::Lt:
        case BinaryOp::Le:
        case BinaryOp::Gt:
        case BinaryOp::Ge:
        case BinaryOp::Like:
        case BinaryOp::And:
        case BinaryOp::Or:
        case BinaryOp::Xor:
        case BinaryOp::Eqv:
        case BinaryOp::Imp: return true;
        default: return false;
        }
    case ExprKind::Unary: return e.unary == UnaryOp::Not;
    case ExprKind::IsNull:
    case ExprKind::Between:
    case ExprKind::InList:
    case ExprKind::InQuery:
    case ExprKind::Exists: return true;
    case ExprKind::Call:
        return e.function == QLatin1String("isnull") || e.function == QLatin1String("cbool")
            || e.function == QLatin1String("isdate") || e.function == QLatin1String("isnumeric");
    default: return false;
    }
}

QString PostgresEmitter::write(const Statement &st)
{
    switch (st.kind) {
    case StatementKind::Select: return query(*st.select);
    case StatementKind::Insert: return insert(*st.insert);
    case StatementKind::Update: return update(*st.update);
    case StatementKind::Delete: return remove(*st.remove);
    case StatementKind::Other: break;
    }
    throw common::Error(QStringLiteral("Nothing to translate"));
}

// ---- queries ------------------------------------------------------------------------------------

QString PostgresEmitter::query(const Query &q)
{
    if (q.parts.size() == 1)
        return select(q.parts.front(), &q.orderBy);
    QString out;
    for (size_t i = 0; i < q.parts.size(); ++i) {
        if (i > 0)
            out += q.unionAll[i - 1] ? QLatin1String(" UNION ALL ") : QLatin1String(" UNION ");
        const QString part = select(q.parts[i], nullptr);
        out += q.parts[i].top >= 0 ? QStringLiteral("(%1)").arg(part) : part;
    }
    QStringList order;
    for (const OrderItem &o : q.orderBy)
        if (o.ordinal > 0)
            order << QString::number(o.ordinal) + (o.descending ? QLatin1String(" DESC") : QLatin1String(""));
    if (!order.isEmpty())
        out += QLatin1String(" ORDER BY ") + order.join(QLatin1String(", "));
    return out;
}

QString PostgresEmitter::select(const Select &s, const std::vector<OrderItem> *orderBy)
{
    if (s.topPercent)
        throw common::Error(QStringLiteral("TOP %1 PERCENT is not supported").arg(s.top));
    QString out = QStringLiteral("SELECT ");
    if (s.distinct)
        out += QLatin1String("DISTINCT ");
    for (size_t i = 0; i < s.items.size(); ++i) {
        const SelectItem &item = s.items[i];
        if (i > 0)
            out += QLatin1String(", ");
        out += item.expr->kind == ExprKind::Star ? raw(*item.expr) : value(*item.expr);
        if (item.expr->kind != ExprKind::Star && !item.outputName.isEmpty())
            out += QLatin1String(" AS ") + quote(item.outputName);
    }
    if (!s.from.empty())
        out += QLatin1String(" FROM ") + fromList(s.from);
    if (s.where)
        out += QLatin1String(" WHERE ") + condition(*s.where);
    if (!s.groupBy.empty()) {
        QStringList g;
        for (const ExprPtr &e : s.groupBy) {
            QString t = value(*e);
            if (e->type == ValueType::Text && e->kind != ExprKind::Column)
                t += noCase();
            g << t;
        }
        out += QLatin1String(" GROUP BY ") + g.join(QLatin1String(", "));
    }
    if (s.having)
        out += QLatin1String(" HAVING ") + condition(*s.having);
    if (orderBy && !orderBy->empty()) {
        QStringList o;
        for (const OrderItem &item : *orderBy)
            if (item.expr->kind != ExprKind::Literal)
                o << orderTerm(item);
        if (!o.isEmpty())
            out += QLatin1String(" ORDER BY ") + o.join(QLatin1String(", "));
    }
    if (s.top >= 0)
        out += QLatin1String(" LIMIT ") + QString::number(s.top);
    return out;
}

QString PostgresEmitter::orderTerm(const OrderItem &o)
{
    QString t = value(*o.expr);
    if (o.expr->type == ValueType::Text && !billNumber(*o.expr))
        t = QLatin1Char('(') + t + QLatin1Char(')') + chineseOrder();
    // Jet, like SQLite, puts nulls first going up and last going down.
    t += o.descending ? QLatin1String(" DESC NULLS LAST") : QLatin1String(" NULLS FIRST");
    return t;
}

QString PostgresEmitter::fromList(const std::vector<FromPtr> &items)
{
    QString out;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            out += QLatin1String(", ");
        const bool wrap = i > 0 && items[i]->kind == FromItem::Kind::Join;
        out += wrap ? QLatin1Char('(') + fromItem(*items[i]) + QLatin1Char(')') : fromItem(*items[i]);
    }
    return out;
}

QString PostgresEmitter::fromItem(const FromItem &f)
{
    switch (f.kind) {
    case FromItem::Kind::Table:
        if (!f.catalogueTable)
            unknownTable(f.table, f.pos);
        return f.alias.isEmpty() ? quote(f.table) : quote(f.table) + QLatin1String(" AS ") + quote(f.alias);
    case FromItem::Kind::Derived: {
        // PostgreSQL wants a name for every derived table
        return QLatin1Char('(') + query(*f.query) + QLatin1String(") AS ")
            + (f.alias.isEmpty() ? QStringLiteral("\"__d%1\"").arg(f.pos) : quote(f.alias));
    }
    case FromItem::Kind::Join: {
        const char *kw = f.join == JoinType::Inner ? " JOIN "
            : f.join == JoinType::Left             ? " LEFT JOIN "
                                                   : " RIGHT JOIN ";
        QString right = fromItem(*f.right);
        if (f.right->kind == FromItem::Kind::Join)
            right = QLatin1Char('(') + right + QLatin1Char(')');
        return fromItem(*f.left) + QLatin1String(kw) + right + QLatin1String(" ON ") + condition(*f.on);
    }
    }
    return {};
}

// ---- writes -------------------------------------------------------------------------------------

QString PostgresEmitter::assignedValue(const Expr &value, const schema::Column *target)
{
    if (target && target->isDate() && isLiteral(value, LiteralKind::Text)) {
        if (const auto d = JetDate::parse(value.text))
            return text(d->iso());
    }
    if (target && target->type == schema::FieldType::Boolean && value.type == ValueType::Boolean
        && value.kind != ExprKind::Literal && value.kind != ExprKind::Column)
        return QStringLiteral("CAST(%1 AS integer)").arg(condition(value));
    return this->value(value);
}

QString PostgresEmitter::insert(const Insert &ins)
{
    if (!ins.catalogueTable)
        unknownTable(ins.table, ins.tablePos);
    if (hasSecret(ins.catalogueTable))
        refuseSecret();
    QString out = QLatin1String("INSERT INTO ") + quote(ins.table);
    std::vector<const schema::Column *> targets;
    if (!ins.columns.empty()) {
        QStringList cols;
        for (const QString &c : ins.columns) {
            cols << quote(c);
            targets.push_back(ins.catalogueTable ? ins.catalogueTable->column(c) : nullptr);
        }
        out += QLatin1String(" (") + cols.join(QLatin1String(", ")) + QLatin1Char(')');
    } else if (ins.catalogueTable) {
        for (const schema::Column *c : ins.catalogueTable->columns)
            targets.push_back(c);
    }
    if (ins.query)
        return out + QLatin1Char(' ') + query(*ins.query);
    QStringList values;
    for (size_t i = 0; i < ins.values.size(); ++i)
        values << assignedValue(*ins.values[i], i < targets.size() ? targets[i] : nullptr);
    return out + QLatin1String(" VALUES (") + values.join(QLatin1String(", ")) + QLatin1Char(')');
}

QString PostgresEmitter::update(const Update &u)
{
    for (const Assignment &a : u.assignments)
        if (secret(*a.column))
            refuseSecret();
    if (u.joined)
        return joinedUpdate(u);
    const FromItem &t = *u.from.front();
    QString out = QLatin1String("UPDATE ") + fromItem(t) + QLatin1String(" SET ");
    for (size_t i = 0; i < u.assignments.size(); ++i) {
        const Assignment &a = u.assignments[i];
        if (i > 0)
            out += QLatin1String(", ");
        out += quote(a.column->name) + QLatin1String(" = ") + assignedValue(*a.value, a.column->column);
    }
    if (u.where)
        out += QLatin1String(" WHERE ") + condition(*u.where);
    return out;
}

// Jet changes the target row once for every joined row; PostgreSQL's UPDATE ... FROM only once.
// As on SQLite the joined rows are grouped per target row (by its ctid): an additive assignment
// adds the sum of its terms over the group, any other takes the value of the first row of the
// other table (lowest ctid, the row inserted first while the table is not rewritten).
QString PostgresEmitter::joinedUpdate(const Update &u)
{
    const QString target = quote(u.target);
    const QString rid = target + QLatin1String(".ctid");
    const FromItem *other = nullptr;
    for (const FromPtr &f : u.from)
        if (!other)
            other = firstOtherTable(*f, u.target);
    const QString pickOrder =
        other ? QStringLiteral(" ORDER BY %1.ctid").arg(quote(other->exposedName())) : QString();
    QStringList inner{rid + QLatin1String(" AS \"__rid\"")};
    QStringList sets;
    for (size_t i = 0; i < u.assignments.size(); ++i) {
        const Assignment &a = u.assignments[i];
        const QString col = quote(a.column->name);
        if (a.kind == AssignKind::Additive) {
            if (a.terms.empty()) {
                sets << col + QLatin1String(" = ") + target + QLatin1Char('.') + col;
                continue;
            }
            QString sum;
            for (size_t k = 0; k < a.terms.size(); ++k) {
                const QString t = value(*a.terms[k].expr);
                if (k == 0)
                    sum = a.terms[k].negative ? QLatin1String("-") + t : t;
                else
                    sum += (a.terms[k].negative ? QLatin1String(" - ") : QLatin1String(" + ")) + t;
            }
            const QString name = QStringLiteral("__d%1").arg(i);
            inner << QStringLiteral("coalesce(sum(%1), 0) AS \"%2\"").arg(sum, name);
            sets << QStringLiteral("%1 = %2.%1 + \"__u\".\"%3\"").arg(col, target, name);
        } else if (!hasColumns(*a.value)) {
            sets << col + QLatin1String(" = ") + assignedValue(*a.value, a.column->column);
        } else {
            const QString name = QStringLiteral("__v%1").arg(i);
            inner << QStringLiteral("(array_agg(%1%2))[1] AS \"%3\"")
                         .arg(assignedValue(*a.value, a.column->column), pickOrder, name);
            sets << QStringLiteral("%1 = \"__u\".\"%2\"").arg(col, name);
        }
    }
    QString derived = QLatin1String("SELECT ") + inner.join(QLatin1String(", ")) + QLatin1String(" FROM ")
        + fromList(u.from);
    if (u.where)
        derived += QLatin1String(" WHERE ") + condition(*u.where);
    derived += QLatin1String(" GROUP BY ") + rid;
    return QStringLiteral("UPDATE %1 AS %2 SET %3 FROM (%4) AS \"__u\" WHERE %5 = \"__u\".\"__rid\"")
        .arg(quote(u.targetTable), target, sets.join(QLatin1String(", ")), derived, rid);
}

QString PostgresEmitter::remove(const Delete &d)
{
    if (!d.joined) {
        QString out = QLatin1String("DELETE FROM ") + fromItem(*d.from.front());
        if (d.where)
            out += QLatin1String(" WHERE ") + condition(*d.where);
        return out;
    }
    QString out = QStringLiteral("DELETE FROM %1 WHERE ctid IN (SELECT %2.ctid FROM %3")
                      .arg(quote(d.targetTable), quote(d.targetExposed), fromList(d.from));
    if (d.where)
        out += QLatin1String(" WHERE ") + condition(*d.where);
    return out + QLatin1Char(')');
}

// ---- expressions --------------------------------------------------------------------------------

QString PostgresEmitter::value(const Expr &e)
{
    if (isCondition(e))
        return QStringLiteral("CAST(%1 AS integer)").arg(raw(e));
    return raw(e);
}

QString PostgresEmitter::condition(const Expr &e)
{
    if (isCondition(e))
        return raw(e);
    if (isLiteral(e, LiteralKind::Boolean))
        return e.boolean ? QStringLiteral("true") : QStringLiteral("false");
    return QStringLiteral("(%1 <> 0)").arg(raw(e));
}

// An argument of a jet_* function. Text comes in the default collation: PostgreSQL searches
// and matches patterns only in deterministic ones, and the columns' case-blind one is not.
QString PostgresEmitter::argument(const Expr &x)
{
    const bool untyped = x.kind == ExprKind::Literal
        && (x.literal == LiteralKind::Text || x.literal == LiteralKind::Date || x.literal == LiteralKind::Null
            || x.literal == LiteralKind::Parameter);
    if (untyped)
        return QStringLiteral("CAST(%1 AS text)").arg(raw(x));
    if (x.type == ValueType::Text || x.type == ValueType::Date)
        return QStringLiteral("(%1) COLLATE \"default\"").arg(value(x));
    return value(x);
}

QString PostgresEmitter::asText(const Expr &e)
{
    if (e.type == ValueType::Text || e.type == ValueType::Date || e.kind == ExprKind::Literal)
        return value(e);
    return QStringLiteral("CAST(%1 AS text)").arg(value(e));
}

QString PostgresEmitter::raw(const Expr &e)
{
    switch (e.kind) {
    case ExprKind::Literal:
        switch (e.literal) {
        case LiteralKind::Null: return QStringLiteral("NULL");
        case LiteralKind::Integer: return QString::number(e.integer);
        case LiteralKind::Float: return e.text;
        case LiteralKind::Parameter: return QLatin1Char('$') + QString::number(e.integer);
        case LiteralKind::Text:
        case LiteralKind::Date: return text(e.text);
        case LiteralKind::Boolean: return e.boolean ? QStringLiteral("1") : QStringLiteral("0");
        }
        break;
    case ExprKind::Column:
        if (secret(e))
            return QStringLiteral("CAST(NULL AS text)");
        if (!e.source.isEmpty())
            return quote(e.source) + QLatin1Char('.') + quote(e.name);
        if (!e.qualifier.isEmpty() && !e.outer)
            return quote(e.qualifier) + QLatin1Char('.') + quote(e.name);
        return quote(e.name);
    case ExprKind::Star:
        return e.qualifier.isEmpty() ? QStringLiteral("*") : quote(e.qualifier) + QLatin1String(".*");
    case ExprKind::Unary:
        switch (e.unary) {
        case UnaryOp::Neg: return QStringLiteral("(-%1)").arg(value(*e.args[0]));
        case UnaryOp::Plus: return value(*e.args[0]);
        case UnaryOp::Not: return QStringLiteral("(NOT %1)").arg(condition(*e.args[0]));
        }
        break;
    case ExprKind::Binary: return binary(e);
    case ExprKind::IsNull:
        return QStringLiteral("(%1 IS %2NULL)")
            .arg(value(*e.args[0]), e.negated ? QLatin1String("NOT ") : QLatin1String(""));
    case ExprKind::Between: return between(e);
    case ExprKind::InList: {
        const bool isText = e.args[0]->type == ValueType::Text;
        QStringList items;
        for (size_t i = 1; i < e.args.size(); ++i) {
            const auto d = dateOf(*e.args[i], *e.args[0]);
            items << (d ? text(d->iso()) : isText ? asText(*e.args[i]) : value(*e.args[i]));
        }
        QString l = value(*e.args[0]);
        if (isText)
            l = QLatin1Char('(') + l + QLatin1Char(')') + noCase();
        return QStringLiteral("(%1 %2IN (%3))")
            .arg(l, e.negated ? QLatin1String("NOT ") : QLatin1String(""), items.join(QLatin1String(", ")));
    }
    case ExprKind::InQuery: {
        QString l = value(*e.args[0]);
        if (e.args[0]->type == ValueType::Text)
            l = QLatin1Char('(') + l + QLatin1Char(')') + noCase();
        return QStringLiteral("(%1 %2IN (%3))")
            .arg(l, e.negated ? QLatin1String("NOT ") : QLatin1String(""), query(*e.query));
    }
    case ExprKind::Exists: return QStringLiteral("EXISTS (%1)").arg(query(*e.query));
    case ExprKind::Subquery: return QStringLiteral("(%1)").arg(query(*e.query));
    case ExprKind::Call: return call(e);
    }
    return {};
}

QString PostgresEmitter::concatOperand(const Expr &e)
{
    if (isLiteral(e, LiteralKind::Null))
        return QStringLiteral("''");
    if (isLiteral(e, LiteralKind::Text))
        return raw(e);
    if (e.type == ValueType::Text || e.type == ValueType::Date)
        return QStringLiteral("coalesce(%1, '')").arg(value(e));
    return QStringLiteral("coalesce(jet_str(%1), '')").arg(argument(e));
}

QString PostgresEmitter::binary(const Expr &e)
{
    const Expr &l = *e.args[0];
    const Expr &r = *e.args[1];
    if (isComparison(e.binary))
        return comparison(e.binary, l, r);
    const auto v = [this](const Expr &x) { return value(x); };
    const auto c = [this](const Expr &x) { return condition(x); };
    switch (e.binary) {
    case BinaryOp::Add:
        if (e.type == ValueType::Date)
            return l.type == ValueType::Date
                ? QStringLiteral("jet_date_add(%1, %2)").arg(argument(l), argument(r))
                : QStringLiteral("jet_date_add(%1, %2)").arg(argument(r), argument(l));
        if (e.type == ValueType::Text)
            return QStringLiteral("(%1 || %2)").arg(asText(l), asText(r));
        return QStringLiteral("(%1 + %2)").arg(v(l), v(r));
    case BinaryOp::Sub:
        if (l.type == ValueType::Date && r.type == ValueType::Date)
            return QStringLiteral("jet_date_diff(%1, %2)").arg(argument(l), argument(r));
        if (e.type == ValueType::Date)
            return QStringLiteral("jet_date_add(%1, -(%2))").arg(argument(l), v(r));
        return QStringLiteral("(%1 - %2)").arg(v(l), v(r));
    case BinaryOp::Mul: return QStringLiteral("(%1 * %2)").arg(v(l), v(r));
    case BinaryOp::Div:
        // Jet's '/' always divides as floating point; a division by zero gives null, as on SQLite.
        return QStringLiteral("(CAST(%1 AS double precision) / NULLIF(%2, 0))").arg(v(l), v(r));
    case BinaryOp::IntDiv:
        return QStringLiteral("(jet_cint(%1) / NULLIF(jet_cint(%2), 0))").arg(argument(l), argument(r));
    case BinaryOp::Mod:
        return QStringLiteral("(jet_cint(%1) % NULLIF(jet_cint(%2), 0))").arg(argument(l), argument(r));
    case BinaryOp::Pow: return QStringLiteral("jet_pow(%1, %2)").arg(argument(l), argument(r));
    case BinaryOp::Concat: return QStringLiteral("(%1 || %2)").arg(concatOperand(l), concatOperand(r));
    case BinaryOp::Like: return like(e);
    case BinaryOp::And: return QStringLiteral("(%1 AND %2)").arg(c(l), c(r));
    case BinaryOp::Or: return QStringLiteral("(%1 OR %2)").arg(c(l), c(r));
    case BinaryOp::Xor: return QStringLiteral("(%1 <> %2)").arg(c(l), c(r));
    case BinaryOp::Eqv: return QStringLiteral("(%1 = %2)").arg(c(l), c(r));
    case BinaryOp::Imp: return QStringLiteral("((NOT %1) OR %2)").arg(c(l), c(r));
    default: break;
    }
    return {};
}

QString PostgresEmitter::comparison(BinaryOp op, const Expr &l, const Expr &r)
{
    bool truth = false;
    const bool lTruth = truthLiteral(l, r, truth);
    if (lTruth || truthLiteral(r, l, truth)) {
        const Expr &other = lTruth ? r : l;
        if (op == BinaryOp::Eq || op == BinaryOp::Ne) {
            const bool wantTrue = (op == BinaryOp::Eq) == truth;
            return QStringLiteral("(%1 %2 0)")
                .arg(value(other), wantTrue ? QLatin1String("<>") : QLatin1String("="));
        }
        const QString t = truth ? QStringLiteral("-1") : QStringLiteral("0");
        return lTruth ? QStringLiteral("(%1 %2 %3)").arg(t, QLatin1String(opText(op)), value(r))
                      : QStringLiteral("(%1 %2 %3)").arg(value(l), QLatin1String(opText(op)), t);
    }
    if (const auto d = dateOf(r, l))
        return dateComparison(value(l), op, d->iso(), d->hasTime());
    if (const auto d = dateOf(l, r))
        return dateComparison(value(r), mirror(op), d->iso(), d->hasTime());
    if (l.type == ValueType::Text || r.type == ValueType::Text) {
        // text against a number compares as text, as SQLite's text columns do
        const QString how = isOrdering(op) && !billNumber(l) && !billNumber(r) ? chineseOrder() : noCase();
        return QStringLiteral("((%1)%2 %3 %4)").arg(asText(l), how, QLatin1String(opText(op)), asText(r));
    }
    return QStringLiteral("(%1 %2 %3)").arg(value(l), QLatin1String(opText(op)), value(r));
}

QString PostgresEmitter::between(const Expr &e)
{
    const Expr &x = *e.args[0];
    const Expr &lo = *e.args[1];
    const Expr &hi = *e.args[2];
    QString low, high;
    if (const auto d = dateOf(lo, x))
        low = text(d->iso());
    else
        low = value(lo);
    if (const auto d = dateOf(hi, x))
        high = text(d->hasTime() ? d->iso() : d->iso() + QLatin1String(" 00:00:00"));
    else
        high = value(hi);
    QString v = value(x);
    if (x.type == ValueType::Text || lo.type == ValueType::Text)
        v = QLatin1Char('(') + asText(x) + QLatin1Char(')') + chineseOrder();
    return QStringLiteral("(%1 %2BETWEEN %3 AND %4)")
        .arg(v, e.negated ? QLatin1String("NOT ") : QLatin1String(""), low, high);
}

// ILIKE ignores case; PostgreSQL's LIKE cannot use the columns' case-blind collation, so the text
// is compared in the default one. No escape character: Jet has none.
QString PostgresEmitter::like(const Expr &e)
{
    const Expr &l = *e.args[0];
    const Expr &r = *e.args[1];
    const QString no = e.negated ? QStringLiteral("NOT ") : QString();
    const QString subject = QStringLiteral("(%1) COLLATE \"default\"").arg(asText(l));
    if (isLiteral(r, LiteralKind::Text) && !r.text.contains(QLatin1Char('['))) {
        QString p = r.text;
        p.replace(QLatin1Char('*'), QLatin1Char('%'));
        return QStringLiteral("(%1 %2ILIKE %3 ESCAPE '')").arg(subject, no, text(p));
    }
    return QStringLiteral("(%1jet_like(%2, %3))").arg(no, argument(l), argument(r));
}

QString PostgresEmitter::call(const Expr &e)
{
    const JetFunction *f = findJetFunction(e.function);
    if (!f)
        throw common::Error(
            QStringLiteral("Unknown function %1() at position %2").arg(e.function).arg(e.pos));
    // The jet_* functions take any type; PostgreSQL must know it, and a quoted literal, a null or a
    // value bound later has none yet: they go in as text, which the functions read as Jet does.
    QStringList a;
    for (const ExprPtr &x : e.args)
        a << argument(*x);
    const QString &fn = e.function;
    const auto is = [&fn](const char *name) { return fn == QLatin1String(name); };
    QStringList plainArgs;
    for (const ExprPtr &x : e.args)
        plainArgs << value(*x);
    if (is("iif"))
        return QStringLiteral("(CASE WHEN %1 THEN %2 ELSE %3 END)")
            .arg(condition(*e.args[0]), plainArgs[1], plainArgs[2]);
    if (is("switch")) {
        if (a.size() % 2)
            argumentError(e, "pairs of condition and value");
        QString out = QStringLiteral("(CASE");
        for (qsizetype i = 0; i < a.size(); i += 2)
            out += QStringLiteral(" WHEN %1 THEN %2").arg(condition(*e.args[size_t(i)]), plainArgs[i + 1]);
        return out + QLatin1String(" END)");
    }
    if (is("choose")) {
        QString out = QStringLiteral("(CASE jet_cint(%1)").arg(a[0]);
        for (qsizetype i = 1; i < a.size(); ++i)
            out += QStringLiteral(" WHEN %1 THEN %2").arg(i).arg(plainArgs[i]);
        return out + QLatin1String(" END)");
    }
    if (is("isnull"))
        return QStringLiteral("(%1 IS NULL)").arg(plainArgs[0]);
    if (is("nz")) {
        if (a.size() == 2)
            return QStringLiteral("coalesce(%1, %2)").arg(plainArgs[0], plainArgs[1]);
        const bool isText = e.args[0]->type == ValueType::Text;
        return QStringLiteral("coalesce(%1, %2)")
            .arg(plainArgs[0], isText ? QStringLiteral("''") : QStringLiteral("0"));
    }
    if (is("val")) {
        const Expr &inner = *e.args[0];
        if (inner.kind == ExprKind::Call && inner.function == QLatin1String("format")
            && inner.args.size() == 2 && inner.args[1]->kind == ExprKind::Literal
            && inner.args[1]->literal == LiteralKind::Text) {
            static const QRegularExpression plainDecimals(QStringLiteral("^[0#]*(\\.[0#]*)?$"));
            const QString &pattern = inner.args[1]->text;
            if (!pattern.isEmpty() && plainDecimals.match(pattern).hasMatch()) {
                const qsizetype point = pattern.indexOf(QLatin1Char('.'));
                const qsizetype places = point < 0 ? 0 : pattern.size() - point - 1;
                return QStringLiteral("jet_valround(%1, %2)").arg(value(*inner.args[0])).arg(places);
            }
        }
        return plain("jet_val", a);
    }
    if (is("cstr"))
        return plain("jet_str", a);
    if (is("str"))
        return QStringLiteral("jet_str(%1, 1)").arg(a[0]);
    if (is("format"))
        return a.size() == 1 ? plain("jet_str", a) : plain("jet_format", a);
    if (is("cint") || is("clng"))
        return plain("jet_cint", a);
    if (is("cdbl") || is("csng") || is("ccur"))
        return QStringLiteral("CAST(%1 AS double precision)").arg(a[0]);
    if (is("cbool"))
        return QStringLiteral("(%1 <> 0)").arg(a[0]);
    if (is("cdate") || is("datevalue"))
        return plain("jet_cdate", a);
    if (is("isdate"))
        return QStringLiteral("(jet_cdate(%1) IS NOT NULL)").arg(a[0]);
    if (is("isnumeric"))
        return QStringLiteral("(jet_isnumeric(%1) <> 0)").arg(a[0]);
    if (is("left"))
        return QStringLiteral("substr(%1, 1, greatest(%2, 0))").arg(asText(*e.args[0]), a[1]);
    if (is("mid"))
        return a.size() == 2
            ? QStringLiteral("substr(%1, %2)").arg(asText(*e.args[0]), a[1])
            : QStringLiteral("substr(%1, %2, greatest(%3, 0))").arg(asText(*e.args[0]), a[1], a[2]);
    if (is("len"))
        return QStringLiteral("length(%1)").arg(asText(*e.args[0]));
    if (is("instr"))
        return a.size() == 2 ? QStringLiteral("jet_instr(1, %1, %2)").arg(a[0], a[1])
                             : QStringLiteral("jet_instr(%1, %2, %3)").arg(a[0], a[1], a[2]);
    if (is("trim") || is("ltrim") || is("rtrim"))
        return QStringLiteral("%1(%2)").arg(fn, asText(*e.args[0]));
    if (is("ucase") || is("lcase"))
        return QStringLiteral("%1(%2)").arg(is("ucase") ? QLatin1String("upper") : QLatin1String("lower"),
                                            asText(*e.args[0]));
    if (is("chr"))
        return QStringLiteral("chr(CAST(%1 AS integer))").arg(a[0]);
    if (is("asc"))
        return QStringLiteral("ascii(%1)").arg(asText(*e.args[0]));
    if (is("abs"))
        return plain("abs", plainArgs);
    if (is("now"))
        return QStringLiteral("to_char(localtimestamp, 'YYYY-MM-DD HH24:MI:SS')");
    if (is("date"))
        return QStringLiteral("to_char(localtimestamp, 'YYYY-MM-DD')");
    if (is("time"))
        return QStringLiteral("('1899-12-30 ' || to_char(localtimestamp, 'HH24:MI:SS'))");
    static const struct {
        const char *name, *code;
    } parts[] = {{"year", "yyyy"}, {"month", "m"},  {"day", "d"},    {"hour", "h"},
                 {"minute", "n"},  {"second", "s"}, {"weekday", "w"}};
    for (const auto &p : parts)
        if (is(p.name))
            return QStringLiteral("jet_datepart('%1', %2)").arg(QLatin1String(p.code), a[0]);
    if (is("count"))
        return e.star ? QStringLiteral("count(*)") : plain("count", plainArgs);
    if (is("sum") || is("avg") || is("min") || is("max"))
        return QStringLiteral("%1(%2)").arg(fn, plainArgs[0]);
    // The rest keep their names: jet_<name>, installed by the support script.
    return QStringLiteral("jet_%1(%2)").arg(fn, a.join(QLatin1String(", ")));
}

} // namespace jetsql
