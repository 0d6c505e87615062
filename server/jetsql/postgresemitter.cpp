/*
 * Turns the nodes of a parsed Jet SQL statement into PostgreSQL text by overriding the steps of
 * SqlEmitter. Expressions pass through value() or condition(), which ask isCondition() whether
 * raw() will give a boolean or a number and convert when the other is wanted. Calls go through
 * function(), which picks a PostgreSQL function, a CASE or a jet_* function and writes the
 * arguments with argument(), value() or asText(), whichever the target accepts. The check methods
 * throw on tables outside the catalogue and on writes to password columns, while a password column
 * that is read comes out as null.
 */
#include "server/jetsql/postgresemitter.h"

#include "common/error.h"
#include "schema/catalogue.h"
#include "server/engine/postgresschema.h"
#include "server/jetsql/jetfunctions.h"

#include <QRegularExpression>
#include <QStringList>

namespace jetsql {

using namespace ast;

namespace {

// The leading space lets the clause be appended straight to an expression, as collated() does.
QString collate(const char *name) { return QStringLiteral(" COLLATE \"%1\"").arg(QLatin1String(name)); }

bool secret(const Expr &e) { return e.kind == ExprKind::Column && e.column && e.column->secret(); }

// A null table has no secret columns; checkInsert() has already refused an unknown table by then.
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

// Must agree with the SQL that is written for each kind. A boolean missing here would be compared
// with 0 by condition(), which PostgreSQL rejects, and a number listed here would land in WHERE
// without its comparison.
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
    // These four are the calls that function() writes as a comparison or an IS NULL test. A new
    // function that yields a boolean has to be added here too.
    case ExprKind::Call:
        return e.function == QLatin1String("isnull") || e.function == QLatin1String("cbool")
            || e.function == QLatin1String("isdate") || e.function == QLatin1String("isnumeric");
    default: return false;
    }
}

// Jet, like SQLite, puts nulls first going up and last going down.
PostgresEmitter::PostgresEmitter()
    : SqlEmitter({QLatin1Char('$'), "ctid", "double precision", collate(engine::kPostgresNoCase),
                  collate(engine::kPostgresChinese)})
{ }

// Names take the one spelling the tables were made with (PostgreSQL keeps the case of quoted
// names), so a table written "hp" and its column "id" still meet "HP" and "ID".
QString PostgresEmitter::quote(const QString &name) const
{
    QString n = engine::postgresName(name);
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

// A comparison used as a number, such as the a = b in SELECT a = b, becomes 1 or 0, and stays null
// when an operand is null.
QString PostgresEmitter::value(const Expr &e)
{
    if (isCondition(e))
        return QStringLiteral("CAST(%1 AS integer)").arg(raw(e));
    return raw(e);
}

// A number counts as true when it is not zero: WHERE flag becomes (flag <> 0). A null flag gives
// null, so WHERE drops the row.
QString PostgresEmitter::condition(const Expr &e)
{
    if (isCondition(e))
        return raw(e);
    if (e.kind == ExprKind::Literal && e.literal == LiteralKind::Boolean)
        return e.boolean ? QStringLiteral("true") : QStringLiteral("false");
    return QStringLiteral("(%1 <> 0)").arg(raw(e));
}

// An argument of a jet_* function. Text comes in the default collation: PostgreSQL searches
// and matches patterns only in deterministic ones, and the columns' case-blind one is not.
QString PostgresEmitter::argument(const Expr &x)
{
    // These literals reach PostgreSQL without a type of their own, so they are cast before the
    // type test below, which would only add a collation.
    const bool untyped = x.kind == ExprKind::Literal
        && (x.literal == LiteralKind::Text || x.literal == LiteralKind::Date || x.literal == LiteralKind::Null
            || x.literal == LiteralKind::Parameter);
    if (untyped)
        return QStringLiteral("CAST(%1 AS text)").arg(raw(x));
    if (x.type == ValueType::Text || x.type == ValueType::Date)
        return QStringLiteral("(%1) COLLATE \"default\"").arg(value(x));
    return value(x);
}

// For PostgreSQL functions that take text, such as substr and length. Date expressions need no
// cast because dates are handled as text here; a numeric column n becomes CAST(n AS text).
QString PostgresEmitter::asText(const Expr &e)
{
    if (e.type == ValueType::Text || e.type == ValueType::Date || e.kind == ExprKind::Literal)
        return value(e);
    return QStringLiteral("CAST(%1 AS text)").arg(value(e));
}

QString PostgresEmitter::truth(const Expr &e) { return condition(e); }

// Unlike truth(), which leaves a PostgreSQL boolean, this gives the integer 1 or 0, or null for an
// unknown result.
QString PostgresEmitter::storedTruth(const Expr &e)
{
    return QStringLiteral("CAST(%1 AS integer)").arg(condition(e));
}

// Password columns read as null.
QString PostgresEmitter::column(const Expr &e)
{
    // The null is typed as text so that the expression around it can be resolved. Comparing the
    // column with anything gives null, so a filter on it matches no row.
    if (secret(e))
        return QStringLiteral("CAST(NULL AS text)");
    return SqlEmitter::column(e);
}

QString PostgresEmitter::collated(const QString &sql, const QString &collation) const
{
    // COLLATE binds tighter than operators such as ||; without the parentheses it would apply to
    // the last operand alone.
    return QLatin1Char('(') + sql + QLatin1Char(')') + collation;
}

QString PostgresEmitter::direction(bool descending) const
{
    // Both null orders are spelled out because PostgreSQL's defaults are the reverse: nulls last
    // when ascending, first when descending.
    return descending ? QStringLiteral(" DESC NULLS LAST") : QStringLiteral(" NULLS FIRST");
}

QString PostgresEmitter::limitedPart(const QString &select) const
{
    // PostgreSQL accepts ORDER BY or LIMIT on a single branch of a UNION only when that branch is
    // in parentheses.
    return QStringLiteral("(%1)").arg(select);
}

// PostgreSQL wants a name for every derived table.
QString PostgresEmitter::unnamedDerived(const FromItem &f) const
{
    // The position in the statement tells the derived tables apart: one at position 15 is named
    // "__d15".
    return QStringLiteral("\"__d%1\"").arg(f.pos);
}

// A division by zero gives null, as on SQLite.
QString PostgresEmitter::divisor(const QString &sql) const
{
    return QStringLiteral("NULLIF(%1, 0)").arg(sql);
}

// ILIKE ignores case; PostgreSQL's LIKE cannot use the columns' case-blind collation, so the text
// is compared in the default one. No escape character: Jet has none.
QString PostgresEmitter::likePattern(const Expr &subject, const QString &negation, const QString &pattern)
{
    // The negation has to bring its own trailing space, since %2 touches ILIKE. Passing the three
    // texts to one arg() call matters: they are filled in together, so a % followed by a digit
    // inside the pattern is not taken for a place marker.
    return QStringLiteral("(%1 %2ILIKE %3 ESCAPE '')")
        .arg(QStringLiteral("(%1) COLLATE \"default\"").arg(asText(subject)), negation, pattern);
}

// The first row of the other table: lowest ctid, the row inserted first while the table is not
// rewritten.
QString PostgresEmitter::pickedValue(const QString &value, const FromItem *other)
{
    const QString pickOrder =
        other ? QStringLiteral(" ORDER BY %1.ctid").arg(quote(other->exposedName())) : QString();
    // Array subscripts start at 1 in PostgreSQL. array_agg keeps nulls, so a null in the first row
    // is returned as it is instead of being passed over for a later value. Without another table
    // no order is given and the row picked is unspecified.
    return QStringLiteral("(array_agg(%1%2))[1]").arg(value, pickOrder);
}

QString PostgresEmitter::pickColumn(const FromItem &) { return {}; }

void PostgresEmitter::checkTable(const FromItem &f) const
{
    if (!f.catalogueTable)
        unknownTable(f.table, f.pos);
}

void PostgresEmitter::checkInsert(const Insert &ins) const
{
    if (!ins.catalogueTable)
        unknownTable(ins.table, ins.tablePos);
    // The whole table is refused, even when the statement does not list the password column.
    // checkUpdate() is narrower and looks at the assigned columns, so other columns of the same
    // table can still be updated.
    if (hasSecret(ins.catalogueTable))
        refuseSecret();
}

void PostgresEmitter::checkUpdate(const Update &u) const
{
    // Each assignment's column must already be set, as it is dereferenced without a test.
    for (const Assignment &a : u.assignments)
        if (secret(*a.column))
            refuseSecret();
}

QString PostgresEmitter::function(const JetFunction &, const Expr &e)
{
    // The jet_* functions take any type; PostgreSQL must know it, and a quoted literal, a null or a
    // value bound later has none yet: they go in as text, which the functions read as Jet does.
    QStringList a;
    for (const ExprPtr &x : e.args)
        a << argument(*x);
    // The comparisons below are case-sensitive, so the call's name has to be in lower case by now.
    const QString &fn = e.function;
    const auto is = [&fn](const char *name) { return fn == QLatin1String(name); };
    // The same arguments in their own type and collation, with the same indexes as in a. CASE
    // results and aggregates use these: min over a column keeps the column's collation, which
    // argument() would replace.
    QStringList plainArgs;
    for (const ExprPtr &x : e.args)
        plainArgs << value(*x);
    // A null test is not true, so it takes the ELSE value.
    if (is("iif"))
        return QStringLiteral("(CASE WHEN %1 THEN %2 ELSE %3 END)")
            .arg(condition(*e.args[0]), plainArgs[1], plainArgs[2]);
    if (is("switch")) {
        // The loop below reads i + 1, so the count must be even. With no ELSE, a call in which no
        // condition holds gives null.
        if (a.size() % 2)
            argumentError(e, "pairs of condition and value");
        QString out = QStringLiteral("(CASE");
        for (qsizetype i = 0; i < a.size(); i += 2)
            out += QStringLiteral(" WHEN %1 THEN %2").arg(condition(*e.args[size_t(i)]), plainArgs[i + 1]);
        return out + QLatin1String(" END)");
    }
    if (is("choose")) {
        QString out = QStringLiteral("(CASE jet_cint(%1)").arg(a[0]);
        // The number goes in first, so that a % and digit inside the argument's text are not
        // replaced in turn. Choose(2, 'a', 'b') tests 1, then 2, and gives 'b'; an index outside
        // the list gives null.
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
        // Val(Format(x, "0.00")) is a rounding written through text, so it is sent as one
        // jet_valround call on x itself. The pattern must be a text literal because its decimals
        // are counted here, during translation.
        if (inner.kind == ExprKind::Call && inner.function == QLatin1String("format")
            && inner.args.size() == 2 && inner.args[1]->kind == ExprKind::Literal
            && inner.args[1]->literal == LiteralKind::Text) {
            static const QRegularExpression plainDecimals(QStringLiteral("^[0#]*(\\.[0#]*)?$"));
            const QString &pattern = inner.args[1]->text;
            // The expression also matches an empty pattern, hence the separate test. A pattern
            // with anything besides 0, # and one point goes to jet_val.
            if (!pattern.isEmpty() && plainDecimals.match(pattern).hasMatch()) {
                const qsizetype point = pattern.indexOf(QLatin1Char('.'));
                // For "0.00" the size is 4 and the point is at 1, giving 4 - 1 - 1 = 2 places; "0"
                // has no point and gives 0.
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
    // Without a pattern Format is the same call as CStr.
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
    // substr raises an error on a negative length, so the count is held at 0 or above: Left(s, -1)
    // gives an empty text. Mid does the same with its length.
    if (is("left"))
        return QStringLiteral("substr(%1, 1, greatest(%2, 0))").arg(asText(*e.args[0]), a[1]);
    if (is("mid"))
        return a.size() == 2
            ? QStringLiteral("substr(%1, %2)").arg(asText(*e.args[0]), a[1])
            : QStringLiteral("substr(%1, %2, greatest(%3, 0))").arg(asText(*e.args[0]), a[1], a[2]);
    if (is("len"))
        return QStringLiteral("length(%1)").arg(asText(*e.args[0]));
    // The two-argument form searches from the first character, so a start of 1 is put in front.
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
    // Written as text, the form in which dates are handled here. localtimestamp stays fixed for
    // the whole transaction, so repeated calls in one statement agree.
    if (is("now"))
        return QStringLiteral("to_char(localtimestamp, 'YYYY-MM-DD HH24:MI:SS')");
    if (is("date"))
        return QStringLiteral("to_char(localtimestamp, 'YYYY-MM-DD')");
    // A time alone is given on Jet's day zero, 1899-12-30, which makes it a full date text.
    if (is("time"))
        return QStringLiteral("('1899-12-30 ' || to_char(localtimestamp, 'HH24:MI:SS'))");
    // Each name maps to an interval code, so Year(d) becomes jet_datepart('yyyy', d). Minute is n
    // because m is taken by month.
    static const struct {
        const char *name, *code;
    } parts[] = {{"year", "yyyy"}, {"month", "m"},  {"day", "d"},    {"hour", "h"},
                 {"minute", "n"},  {"second", "s"}, {"weekday", "w"}};
    for (const auto &p : parts)
        if (is(p.name))
            return QStringLiteral("jet_datepart('%1', %2)").arg(QLatin1String(p.code), a[0]);
    // count(*) counts rows, while count over an expression leaves out its nulls.
    if (is("count"))
        return e.star ? QStringLiteral("count(*)") : plain("count", plainArgs);
    if (is("sum") || is("avg") || is("min") || is("max"))
        return QStringLiteral("%1(%2)").arg(fn, plainArgs[0]);
    // The rest keep their names: jet_<name>, installed by the support script.
    return QStringLiteral("jet_%1(%2)").arg(fn, a.join(QLatin1String(", ")));
}

} // namespace jetsql
