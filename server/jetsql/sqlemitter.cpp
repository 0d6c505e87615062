/*
 * Turns an analysed Jet SQL statement into SQL text for the storage engine. write() chooses by
 * statement kind, and the clause writers build strings from the tree by recursion, a derived table
 * or subquery leading back into query(). Expressions pass through the value() and condition()
 * hooks, whose defaults lead to raw(), and raw() calls the hooks again for each operand, so an
 * engine's subclass can step in at every level. The only state held here is the dialect given at
 * construction. The tree must already carry types, resolved columns and output names, since the
 * choices between date, text, yes/no and number forms rest on them.
 */
#include "server/jetsql/sqlemitter.h"

#include "common/error.h"
#include "schema/catalogue.h"
#include "server/jetsql/jetdate.h"
#include "server/jetsql/jetfunctions.h"

#include <QStringList>

#include <optional>

namespace jetsql {

using namespace ast;

namespace {

// Makes a quoted SQL literal, doubling inner quotes so that the value cannot end the literal
// early: O'Neil becomes 'O''Neil'. Text, ISO dates and LIKE patterns all go through here, so they
// must arrive unquoted.
QString text(const QString &value)
{
    QString v = value;
    v.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

// Spells the six comparisons alone; any other operator gives an empty string. binary() therefore
// tests isComparison() before it calls comparison().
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

// a op b read as b op' a
BinaryOp mirror(BinaryOp op)
{
    switch (op) {
    case BinaryOp::Lt: return BinaryOp::Gt;
    case BinaryOp::Le: return BinaryOp::Ge;
    case BinaryOp::Gt: return BinaryOp::Lt;
    case BinaryOp::Ge: return BinaryOp::Le;
    // = and <> read the same from both sides. The others turn round: 5 < x is x > 5.
    default: return op;
    }
}

bool isLiteral(const Expr &e, LiteralKind k) { return e.kind == ExprKind::Literal && e.literal == k; }

// Bill numbers are made by the system (a prefix of capitals, then digits), which both orders put
// alike; they keep the column's own order so that their indexes serve a register's ORDER BY.
bool billNumber(const Expr &e)
{
    // A column that was not resolved against the catalogue has no entry here and counts as
    // ordinary text, which then gets the Chinese order.
    return e.kind == ExprKind::Column && e.column && QLatin1String(e.column->name) == QLatin1String("DJBH");
}

bool isOrdering(BinaryOp op)
{
    return op == BinaryOp::Lt || op == BinaryOp::Le || op == BinaryOp::Gt || op == BinaryOp::Ge;
}

// A date literal without time stands for midnight. Stored values carry no time ('2008-01-31') or
// one ('2008-01-31 00:00:00', '2008-01-31 10:00:00'); comparing the text with the right one of
// 'D' and 'D 00:00:00' gives Jet's answer for both forms and keeps indexes usable.
QString dateComparison(const QString &x, BinaryOp op, const QString &iso, bool hasTime)
{
    // A literal with a time has one stored form to meet, so one text comparison is enough; ISO
    // text sorts in the order of time.
    if (hasTime)
        return QStringLiteral("(%1 %2 %3)").arg(x, QLatin1String(opText(op)), text(iso));
    const QString midnight = text(iso + QLatin1String(" 00:00:00"));
    // Take D = 2008-01-31. The bare date sorts before its own midnight form, so x < D tests
    // against '2008-01-31' and keeps both midnight forms out, while x <= D tests against
    // '2008-01-31 00:00:00' and lets both in, yet not 10:00 of that day. >= and > are the exact
    // opposites of these two.
    switch (op) {
    case BinaryOp::Eq: return QStringLiteral("(%1 IN (%2, %3))").arg(x, text(iso), midnight);
    case BinaryOp::Ne: return QStringLiteral("(%1 NOT IN (%2, %3))").arg(x, text(iso), midnight);
    case BinaryOp::Lt:
    case BinaryOp::Ge: return QStringLiteral("(%1 %2 %3)").arg(x, QLatin1String(opText(op)), text(iso));
    default: // <= and >
        return QStringLiteral("(%1 %2 %3)").arg(x, QLatin1String(opText(op)), midnight);
    }
}

// The date a literal compared with a date stands for: a #date# literal, or text Jet would convert.
std::optional<JetDate> dateOf(const Expr &e, const Expr &other)
{
    if (e.kind != ExprKind::Literal)
        return std::nullopt;
    if (e.literal == LiteralKind::Date)
        return JetDate::parse(e.text);
    // Text counts as a date only beside an operand typed as a date; beside a text column
    // '2008-01-31' stays plain text. An empty result sends the caller on to its next way of
    // comparing.
    if (e.literal == LiteralKind::Text && other.type == ValueType::Date)
        return JetDate::parse(e.text);
    return std::nullopt;
}

// Tells whether e is a yes/no constant, and sets value only when it returns true. True and False
// count beside any operand, but -1 only beside a yes/no one, since elsewhere it is an ordinary
// number. It arrives as a negation over the integer 1, not as a literal of its own.
bool truthLiteral(const Expr &e, const Expr &other, bool &value)
{
    if (isLiteral(e, LiteralKind::Boolean)) {
        value = e.boolean;
        return true;
    }
    // Jet stores true as -1, and clients compare with it.
    if (other.type == ValueType::Boolean && e.kind == ExprKind::Unary && e.unary == UnaryOp::Neg
        && isLiteral(*e.args[0], LiteralKind::Integer) && e.args[0]->integer == 1) {
        value = true;
        return true;
    }
    return false;
}

// Tells whether an expression may depend on the joined row. Any subquery counts as if it did,
// without a look inside. joinedUpdate() uses the answer to write constants straight into SET.
bool hasColumns(const Expr &e)
{
    if (e.kind == ExprKind::Column || e.query)
        return true;
    for (const ExprPtr &a : e.args)
        if (hasColumns(*a))
            return true;
    return false;
}

// Searches joins depth first, left before right, for the first stored table not exposed under the
// target's name. Names are compared as exposed, so the target's own table joined again under
// another alias does count. Derived tables are passed over, and nullptr means that no such table
// was found.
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
} // namespace

SqlEmitter::SqlEmitter(Dialect dialect)
    : m_dialect(std::move(dialect))
{ }

QString SqlEmitter::write(const Statement &st)
{
    switch (st.kind) {
    case StatementKind::Select: return query(*st.select);
    case StatementKind::Insert: return insert(*st.insert);
    case StatementKind::Update: return update(*st.update);
    case StatementKind::Delete: return remove(*st.remove);
    case StatementKind::Other: break;
    }
    // StatementKind::Other ends here, so a statement without a translation raises an error instead
    // of giving empty SQL.
    throw common::Error(QStringLiteral("Nothing to translate"));
}

// ---- queries ------------------------------------------------------------------------------------

QString SqlEmitter::query(const Query &q)
{
    // A lone SELECT writes its own ORDER BY, because its LIMIT has to come after it.
    if (q.parts.size() == 1)
        return select(q.parts.front(), &q.orderBy);
    QString out;
    for (size_t i = 0; i < q.parts.size(); ++i) {
        // unionAll[i - 1] belongs to the joint between parts i - 1 and i, so the vector needs one
        // entry fewer than there are parts.
        if (i > 0)
            out += q.unionAll[i - 1] ? QLatin1String(" UNION ALL ") : QLatin1String(" UNION ");
        const QString part = select(q.parts[i], nullptr);
        // A LIMIT left bare inside a union would not belong to its own part alone, so a part with
        // TOP goes through the engine's own wrapping.
        out += q.parts[i].top >= 0 ? limitedPart(part) : part;
    }
    QStringList order;
    // The sort of a union is written by output position, counted from 1: ORDER BY 2 DESC sorts by
    // the second column. An item without a position adds nothing, and with none left the clause is
    // omitted.
    for (const OrderItem &o : q.orderBy)
        if (o.ordinal > 0)
            order << QString::number(o.ordinal) + (o.descending ? QLatin1String(" DESC") : QLatin1String(""));
    if (!order.isEmpty())
        out += QLatin1String(" ORDER BY ") + order.join(QLatin1String(", "));
    return out;
}

QString SqlEmitter::select(const Select &s, const std::vector<OrderItem> *orderBy)
{
    // LIMIT takes a number of rows, not a share of them, so a percentage is refused before any
    // text is built.
    if (s.topPercent)
        throw common::Error(QStringLiteral("TOP %1 PERCENT is not supported").arg(s.top));
    QString out = QStringLiteral("SELECT ");
    if (s.distinct)
        out += QLatin1String("DISTINCT ");
    for (size_t i = 0; i < s.items.size(); ++i) {
        const SelectItem &item = s.items[i];
        if (i > 0)
            out += QLatin1String(", ");
        // A star is no single value, so it bypasses the value() hook, and it takes no alias
        // either.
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
            // A computed text key needs the case-blind collation spelled out, or 'ab' and 'AB'
            // would form two groups. A plain column is left bare and groups by its own collation.
            if (e->type == ValueType::Text && e->kind != ExprKind::Column)
                t += m_dialect.noCase;
            g << t;
        }
        out += QLatin1String(" GROUP BY ") + g.join(QLatin1String(", "));
    }
    if (s.having)
        out += QLatin1String(" HAVING ") + condition(*s.having);
    if (orderBy && !orderBy->empty()) {
        QStringList o;
        for (const OrderItem &item : *orderBy)
            if (item.expr->kind != ExprKind::Literal) // Jet sorts by a constant, which changes nothing
                o << orderTerm(item);
        // Constants may have been the only keys, and ORDER BY with nothing after it would be a
        // syntax error.
        if (!o.isEmpty())
            out += QLatin1String(" ORDER BY ") + o.join(QLatin1String(", "));
    }
    // A negative top means that no TOP was given. TOP 0 is a real limit and gives LIMIT 0, hence
    // no rows.
    if (s.top >= 0)
        out += QLatin1String(" LIMIT ") + QString::number(s.top);
    return out;
}

QString SqlEmitter::orderTerm(const OrderItem &o)
{
    QString t = value(*o.expr);
    // The collation belongs to the expression, so it must be added before the direction, which
    // ends the term.
    if (o.expr->type == ValueType::Text && !billNumber(*o.expr))
        t = collated(t, m_dialect.chineseOrder);
    return t + direction(o.descending);
}

QString SqlEmitter::fromList(const std::vector<FromPtr> &items)
{
    QString out;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            out += QLatin1String(", ");
        // A join after a comma gets parentheses, as in A, (B LEFT JOIN C ON ...), so that it is
        // joined within itself and its ON does not take in what stands before the comma. The first
        // item has nothing before it and needs none.
        const bool wrap = i > 0 && items[i]->kind == FromItem::Kind::Join;
        out += wrap ? QLatin1Char('(') + fromItem(*items[i]) + QLatin1Char(')') : fromItem(*items[i]);
    }
    return out;
}

QString SqlEmitter::fromItem(const FromItem &f)
{
    switch (f.kind) {
    case FromItem::Kind::Table:
        // The engine's check may throw, and it runs here for every stored table in a FROM, nested
        // queries included.
        checkTable(f);
        return f.alias.isEmpty() ? quote(f.table) : quote(f.table) + QLatin1String(" AS ") + quote(f.alias);
    case FromItem::Kind::Derived: {
        QString out = QLatin1Char('(') + query(*f.query) + QLatin1Char(')');
        const QString name = f.alias.isEmpty() ? unnamedDerived(f) : quote(f.alias);
        if (!name.isEmpty())
            out += QLatin1String(" AS ") + name;
        return out;
    }
    case FromItem::Kind::Join: {
        const char *kw = f.join == JoinType::Inner ? " JOIN "
            : f.join == JoinType::Left             ? " LEFT JOIN "
                                                   : " RIGHT JOIN ";
        // Joins chain from the left, so a left operand that is itself a join can be written as it
        // is. One on the right needs parentheses, A JOIN (B JOIN C ON ...) ON ..., to keep its own
        // ON apart from the outer one.
        QString right = fromItem(*f.right);
        if (f.right->kind == FromItem::Kind::Join)
            right = QLatin1Char('(') + right + QLatin1Char(')');
        return fromItem(*f.left) + QLatin1String(kw) + right + QLatin1String(" ON ") + condition(*f.on);
    }
    }
    return {};
}

// ---- writes -------------------------------------------------------------------------------------

// A value written into a column: yes/no as 0/1 and dates as ISO text whatever form Jet accepted.
QString SqlEmitter::assignedValue(const Expr &value, const schema::Column *target)
{
    // Text written into a date column is brought to ISO form so that later comparisons, which work
    // on text, find it. Text that does not parse as a date falls through and is written as given.
    if (target && target->isDate() && isLiteral(value, LiteralKind::Text)) {
        if (const auto d = JetDate::parse(value.text))
            return text(d->iso());
    }
    // A computed truth goes through storedTruth(), as an engine's own form of a condition need not
    // be the number the column holds. A literal already comes out of raw() as 1 or 0, and a column
    // is passed on as it stands.
    if (target && target->type == schema::FieldType::Boolean && value.type == ValueType::Boolean
        && value.kind != ExprKind::Literal && value.kind != ExprKind::Column)
        return storedTruth(value);
    return this->value(value);
}

QString SqlEmitter::insert(const Insert &ins)
{
    checkInsert(ins);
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
        // Without a column list the values follow the table's columns in catalogue order, so
        // targets is filled in that same order to match each value with its column's type.
        for (const schema::Column *c : ins.catalogueTable->columns)
            targets.push_back(c);
    }
    if (ins.query)
        return out + QLatin1Char(' ') + query(*ins.query);
    QStringList values;
    // A value with no known target gets nullptr, which makes assignedValue() write it as a plain
    // expression.
    for (size_t i = 0; i < ins.values.size(); ++i)
        values << assignedValue(*ins.values[i], i < targets.size() ? targets[i] : nullptr);
    return out + QLatin1String(" VALUES (") + values.join(QLatin1String(", ")) + QLatin1Char(')');
}

QString SqlEmitter::update(const Update &u)
{
    checkUpdate(u);
    if (u.joined)
        return joinedUpdate(u);
    const FromItem &t = *u.from.front();
    QString out = QLatin1String("UPDATE ") + fromItem(t) + QLatin1String(" SET ");
    for (size_t i = 0; i < u.assignments.size(); ++i) {
        const Assignment &a = u.assignments[i];
        if (i > 0)
            out += QLatin1String(", ");
        // The column to set is written without its table, while the value may name the table or
        // its alias.
        out += quote(a.column->name) + QLatin1String(" = ") + assignedValue(*a.value, a.column->column);
    }
    if (u.where)
        out += QLatin1String(" WHERE ") + condition(*u.where);
    return out;
}

// Jet changes the target row once for every joined row; UPDATE ... FROM only once. The joined rows
// are therefore grouped per target row (by its row id) first: an additive assignment adds the sum
// of its terms over the group (two lines of one item move the stock twice); any other assignment
// takes the values of one joined row, the first line of the other table (pickedValue), which for
// "K.JQJ = J.JDJ" restores the price held before the first line changed it.
QString SqlEmitter::joinedUpdate(const Update &u)
{
    const QString target = quote(u.target);
    const QString rid = target + QLatin1Char('.') + QLatin1String(m_dialect.rowId);
    const FromItem *other = nullptr;
    for (const FromPtr &f : u.from)
        if (!other)
            other = firstOtherTable(*f, u.target);
    // The row id leads the inner SELECT under the name __rid; the GROUP BY and the outer WHERE
    // both rest on it.
    QStringList inner{rid + QLatin1String(" AS \"__rid\"")};
    QStringList sets;
    bool pick = false;
    for (size_t i = 0; i < u.assignments.size(); ++i) {
        const Assignment &a = u.assignments[i];
        const QString col = quote(a.column->name);
        if (a.kind == AssignKind::Additive) {
            // With no terms there is nothing to add, so the column is set to itself, which keeps
            // the SET list from running empty.
            if (a.terms.empty()) {
                sets << col + QLatin1String(" = ") + target + QLatin1Char('.') + col;
                continue;
            }
            QString sum;
            // The signed terms become one expression to sum: +a, -b gives a - b, and a negative
            // first term gives -a.
            for (size_t k = 0; k < a.terms.size(); ++k) {
                const QString t = value(*a.terms[k].expr);
                if (k == 0)
                    sum = a.terms[k].negative ? QLatin1String("-") + t : t;
                else
                    sum += (a.terms[k].negative ? QLatin1String(" - ") : QLatin1String(" + ")) + t;
            }
            const QString name = QStringLiteral("__d%1").arg(i);
            // A sum over nothing but NULLs is NULL and would wipe out the target's value; 0 leaves
            // it as it was. The index i in the name keeps each assignment's column apart.
            inner << QStringLiteral("coalesce(sum(%1), 0) AS \"%2\"").arg(sum, name);
            // The column is read from the target row and not from the group, so it counts once: a
            // stock of 10 with joined lines of 3 and 4 gets 10 + 7 = 17.
            sets << QStringLiteral("%1 = %2.%1 + \"__u\".\"%3\"").arg(col, target, name);
        } else if (!hasColumns(*a.value)) {
            // A value that reads no columns is the same for every joined row, so it needs no place
            // in the grouped query.
            sets << col + QLatin1String(" = ") + assignedValue(*a.value, a.column->column);
        } else {
            const QString name = QStringLiteral("__v%1").arg(i);
            inner << QStringLiteral("%1 AS \"%2\"")
                         .arg(pickedValue(assignedValue(*a.value, a.column->column), other), name);
            sets << QStringLiteral("%1 = \"__u\".\"%2\"").arg(col, name);
            pick = true;
        }
    }
    // The picker column is added only when some value is taken from one joined row; sums do not
    // depend on which row comes first.
    if (pick && other) {
        const QString picker = pickColumn(*other);
        if (!picker.isEmpty())
            inner << picker;
    }
    QString derived = QLatin1String("SELECT ") + inner.join(QLatin1String(", ")) + QLatin1String(" FROM ")
        + fromList(u.from);
    if (u.where)
        derived += QLatin1String(" WHERE ") + condition(*u.where);
    // One group per target row id means that the outer UPDATE finds at most one match for each
    // row. A target row that joins nothing, or fails the WHERE inside, has no group and stays
    // untouched.
    derived += QLatin1String(" GROUP BY ") + rid;
    return QStringLiteral("UPDATE %1 AS %2 SET %3 FROM (%4) AS \"__u\" WHERE %5 = \"__u\".\"__rid\"")
        .arg(quote(u.targetTable), target, sets.join(QLatin1String(", ")), derived, rid);
}

QString SqlEmitter::remove(const Delete &d)
{
    if (!d.joined) {
        QString out = QLatin1String("DELETE FROM ") + fromItem(*d.from.front());
        if (d.where)
            out += QLatin1String(" WHERE ") + condition(*d.where);
        return out;
    }
    // The join runs inside the subquery and hands out only row ids of the target. A row joined to
    // three others appears there three times, but IN deletes it once.
    const QLatin1String rowId(m_dialect.rowId);
    QString out = QStringLiteral("DELETE FROM %1 WHERE %2 IN (SELECT %3.%2 FROM %4")
                      .arg(quote(d.targetTable), rowId, quote(d.targetExposed), fromList(d.from));
    if (d.where)
        out += QLatin1String(" WHERE ") + condition(*d.where);
    return out + QLatin1Char(')');
}

// ---- expressions --------------------------------------------------------------------------------

QString SqlEmitter::column(const Expr &e)
{
    // The resolved source wins over the qualifier as written. A qualifier marked outer is not
    // repeated, and the name then stands alone.
    if (!e.source.isEmpty())
        return quote(e.source) + QLatin1Char('.') + quote(e.name);
    if (!e.qualifier.isEmpty() && !e.outer)
        return quote(e.qualifier) + QLatin1Char('.') + quote(e.name);
    return quote(e.name);
}

QString SqlEmitter::raw(const Expr &e)
{
    switch (e.kind) {
    case ExprKind::Literal:
        switch (e.literal) {
        case LiteralKind::Null: return QStringLiteral("NULL");
        case LiteralKind::Integer: return QString::number(e.integer);
        case LiteralKind::Float: return e.text;
        case LiteralKind::Parameter: return m_dialect.parameterMark + QString::number(e.integer);
        case LiteralKind::Text:
        case LiteralKind::Date: return text(e.text);
        case LiteralKind::Boolean: return e.boolean ? QStringLiteral("1") : QStringLiteral("0");
        }
        break;
    case ExprKind::Column: return column(e);
    case ExprKind::Star:
        return e.qualifier.isEmpty() ? QStringLiteral("*") : quote(e.qualifier) + QLatin1String(".*");
    case ExprKind::Unary:
        switch (e.unary) {
        // The parentheses keep two minus signs apart: a - (-b) without them could give a--b, where
        // -- starts a comment.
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
        // args[0] is the value looked for, so the list starts at 1. Each item is tried as a date
        // first, then made text beside a text subject, and otherwise written as a plain value.
        for (size_t i = 1; i < e.args.size(); ++i) {
            const auto d = dateOf(*e.args[i], *e.args[0]);
            items << (d ? text(d->iso()) : isText ? asText(*e.args[i]) : value(*e.args[i]));
        }
        QString l = value(*e.args[0]);
        if (isText)
            l = collated(l, m_dialect.noCase);
        return QStringLiteral("(%1 %2IN (%3))")
            .arg(l, e.negated ? QLatin1String("NOT ") : QLatin1String(""), items.join(QLatin1String(", ")));
    }
    case ExprKind::InQuery: {
        QString l = value(*e.args[0]);
        if (e.args[0]->type == ValueType::Text)
            l = collated(l, m_dialect.noCase);
        return QStringLiteral("(%1 %2IN (%3))")
            .arg(l, e.negated ? QLatin1String("NOT ") : QLatin1String(""), query(*e.query));
    }
    case ExprKind::Exists: return QStringLiteral("EXISTS (%1)").arg(query(*e.query));
    case ExprKind::Subquery: return QStringLiteral("(%1)").arg(query(*e.query));
    case ExprKind::Call: return call(e);
    }
    return {};
}

// Jet's & reads Null as empty text, whereas || gives NULL as soon as one side is NULL, so 'A' &
// Null has to become 'A' || ''. A text literal cannot be NULL and goes bare. Dates are stored as
// text already; other types pass through jet_str() first.
QString SqlEmitter::concatOperand(const Expr &e)
{
    if (isLiteral(e, LiteralKind::Null))
        return QStringLiteral("''");
    if (isLiteral(e, LiteralKind::Text))
        return raw(e);
    if (e.type == ValueType::Text || e.type == ValueType::Date)
        return QStringLiteral("coalesce(%1, '')").arg(value(e));
    return QStringLiteral("coalesce(jet_str(%1), '')").arg(argument(e));
}

QString SqlEmitter::binary(const Expr &e)
{
    const Expr &l = *e.args[0];
    const Expr &r = *e.args[1];
    if (isComparison(e.binary))
        return comparison(e.binary, l, r);
    const auto v = [this](const Expr &x) { return value(x); };
    const auto c = [this](const Expr &x) { return condition(x); };
    const auto a = [this](const Expr &x) { return argument(x); };
    switch (e.binary) {
    case BinaryOp::Add:
        // jet_date_add() takes the date first, so 1 + d is turned round to jet_date_add(d, 1).
        if (e.type == ValueType::Date)
            return l.type == ValueType::Date ? QStringLiteral("jet_date_add(%1, %2)").arg(a(l), a(r))
                                             : QStringLiteral("jet_date_add(%1, %2)").arg(a(r), a(l));
        // Unlike &, + on text has no coalesce around its operands, so a Null on either side makes
        // the whole result Null.
        if (e.type == ValueType::Text)
            return QStringLiteral("(%1 || %2)").arg(asText(l), asText(r));
        return QStringLiteral("(%1 + %2)").arg(v(l), v(r));
    case BinaryOp::Sub:
        // Two dates must be caught first, as their difference is a number of its own kind; only a
        // date less a number goes on to jet_date_add() with the number negated.
        if (l.type == ValueType::Date && r.type == ValueType::Date)
            return QStringLiteral("jet_date_diff(%1, %2)").arg(a(l), a(r));
        if (e.type == ValueType::Date)
            return QStringLiteral("jet_date_add(%1, -(%2))").arg(a(l), v(r));
        return QStringLiteral("(%1 - %2)").arg(v(l), v(r));
    case BinaryOp::Mul: return QStringLiteral("(%1 * %2)").arg(v(l), v(r));
    case BinaryOp::Div:
        // Jet's '/' always divides as floating point; '\' is its integer division.
        return QStringLiteral("(CAST(%1 AS %2) / %3)")
            .arg(v(l), QLatin1String(m_dialect.floatType), divisor(v(r)));
    // Both operands are converted before the division, not the quotient after it. divisor() wraps
    // the converted operand, so the engine's hook sees the very number that is divided by.
    case BinaryOp::IntDiv:
        return QStringLiteral("(jet_cint(%1) / %2)")
            .arg(a(l), divisor(QStringLiteral("jet_cint(%1)").arg(a(r))));
    case BinaryOp::Mod:
        return QStringLiteral("(jet_cint(%1) % %2)")
            .arg(a(l), divisor(QStringLiteral("jet_cint(%1)").arg(a(r))));
    case BinaryOp::Pow: return QStringLiteral("jet_pow(%1, %2)").arg(a(l), a(r));
    case BinaryOp::Concat: return QStringLiteral("(%1 || %2)").arg(concatOperand(l), concatOperand(r));
    case BinaryOp::Like: return like(e);
    case BinaryOp::And: return QStringLiteral("(%1 AND %2)").arg(c(l), c(r));
    case BinaryOp::Or: return QStringLiteral("(%1 OR %2)").arg(c(l), c(r));
    // Both sides are brought to one form of truth first, or a stored 1 and Jet's -1, both true,
    // would count as different.
    case BinaryOp::Xor: return QStringLiteral("(%1 <> %2)").arg(truth(l), truth(r));
    case BinaryOp::Eqv: return QStringLiteral("(%1 = %2)").arg(truth(l), truth(r));
    case BinaryOp::Imp: return QStringLiteral("((NOT %1) OR %2)").arg(c(l), c(r));
    default: break;
    }
    return {};
}

QString SqlEmitter::comparison(BinaryOp op, const Expr &l, const Expr &r)
{
    // The order of tests matters: yes/no constants first, then date literals, then text, and plain
    // values last. A date literal must be caught before the text branch, which would compare it in
    // one form only.
    bool truth = false;
    const bool lTruth = truthLiteral(l, r, truth);
    if (lTruth || truthLiteral(r, l, truth)) {
        const Expr &other = lTruth ? r : l;
        if (op == BinaryOp::Eq || op == BinaryOp::Ne) {
            // A yes/no value is true when it is not 0, whether it holds 1 or Jet's -1.
            const bool wantTrue = (op == BinaryOp::Eq) == truth;
            return QStringLiteral("(%1 %2 0)")
                .arg(value(other), wantTrue ? QLatin1String("<>") : QLatin1String("="));
        }
        // Ordering against True compares with Jet's -1.
        const QString t = truth ? QStringLiteral("-1") : QStringLiteral("0");
        return lTruth ? QStringLiteral("(%1 %2 %3)").arg(t, QLatin1String(opText(op)), value(r))
                      : QStringLiteral("(%1 %2 %3)").arg(value(l), QLatin1String(opText(op)), t);
    }
    if (const auto d = dateOf(r, l))
        return dateComparison(value(l), op, d->iso(), d->hasTime());
    // With the date on the left the operator is turned round: #2008-01-31# < x becomes x >
    // '2008-01-31 00:00:00'.
    if (const auto d = dateOf(l, r))
        return dateComparison(value(r), mirror(op), d->iso(), d->hasTime());
    if (l.type == ValueType::Text || r.type == ValueType::Text) {
        // Text against a number compares as text, as SQLite's text columns do. Equality needs no
        // pinyin and keeps the columns' own case-blind collation, so indexes serve it.
        const QString &how =
            isOrdering(op) && !billNumber(l) && !billNumber(r) ? m_dialect.chineseOrder : m_dialect.noCase;
        return QStringLiteral("(%1 %2 %3)")
            .arg(collated(asText(l), how), QLatin1String(opText(op)), asText(r));
    }
    return QStringLiteral("(%1 %2 %3)").arg(value(l), QLatin1String(opText(op)), value(r));
}

QString SqlEmitter::between(const Expr &e)
{
    const Expr &x = *e.args[0];
    const Expr &lo = *e.args[1];
    const Expr &hi = *e.args[2];
    QString low, high;
    // The bounds follow dateComparison(): the low one is the bare date, as for >=, and the high
    // one its midnight, as for <=. Between 1 and 31 January 2008 thus takes in both '2008-01-31'
    // and '2008-01-31 00:00:00', but not 10:00 on the 31st, just as Jet does.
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
        v = collated(asText(x), m_dialect.chineseOrder);
    return QStringLiteral("(%1 %2BETWEEN %3 AND %4)")
        .arg(v, e.negated ? QLatin1String("NOT ") : QLatin1String(""), low, high);
}

// Jet takes both '%' and '*' for any run of characters and '_' for one, and has no escape
// character. Patterns with [..] classes, or built at run time, go to jet_like().
QString SqlEmitter::like(const Expr &e)
{
    const Expr &l = *e.args[0];
    const Expr &r = *e.args[1];
    const QString no = e.negated ? QStringLiteral("NOT ") : QString();
    // A fixed pattern without [ needs only its * turned into %, so 'AB*' becomes 'AB%'; % and _
    // already mean the same in SQL. The quotes are added after the replacement.
    if (isLiteral(r, LiteralKind::Text) && !r.text.contains(QLatin1Char('['))) {
        QString p = r.text;
        p.replace(QLatin1Char('*'), QLatin1Char('%'));
        return likePattern(l, no, text(p));
    }
    return QStringLiteral("(%1jet_like(%2, %3))").arg(no, argument(l), argument(r));
}

QString SqlEmitter::call(const Expr &e)
{
    const JetFunction *f = findJetFunction(e.function);
    if (!f) // the analyzer refuses these first
        throw common::Error(
            QStringLiteral("Unknown function %1() at position %2").arg(e.function).arg(e.pos));
    return function(*f, e);
}

} // namespace jetsql
