/*
 * Turns the text of one Jet SQL statement into the tree of ast.h by recursive descent. parse()
 * tokenizes the text, picks the statement kind by its first token and hands over to the functions
 * for queries, writes and expressions, which share one read position, m_i. Expressions go down one
 * function per precedence level, from parseImp() to parsePrimary(), and each level folds its
 * operators into a tree that leans left. m_depth counts nesting in recursion and in such chains,
 * so that a long or deep statement ends in an error instead of exhausting the stack. Syntax errors
 * leave through fail() as common::Error.
 */
#include "server/jetsql/parser.h"

#include "common/error.h"
#include "server/jetsql/jetdate.h"

#include <array>

namespace jetsql {

using namespace ast;

namespace {

// Gives back the levels a chain took when its parse function returns.
class ChainEnd
{
public:
    // Construct it before the first deeper() of a loop: the level at this moment is the one that
    // comes back at the end.
    explicit ChainEnd(int &depth)
        : m_depth(depth)
        , m_start(depth)
    { }
    // Sets the old value instead of counting down, because the loop may have called deeper() any
    // number of times. It also runs when an error unwinds the stack.
    ~ChainEnd() { m_depth = m_start; }
    ChainEnd(const ChainEnd &) = delete;
    ChainEnd &operator=(const ChainEnd &) = delete;

private:
    // A reference to the parser's own counter, so the parser has to outlive this object.
    int &m_depth;
    const int m_start;
};

// Words that cannot be a bare name or alias. The list is also what ends an optional alias: without
// WHERE in it, "FROM a WHERE x = 1" would take WHERE as the alias of a. A new entry makes that
// word unusable as an unquoted table or column name.
constexpr std::array kReserved = {
    "ALL",         "AND",    "AS",     "ASC",    "BETWEEN", "BY",      "DELETE", "DESC",   "DISTINCT",
    "DISTINCTROW", "EQV",    "EXISTS", "FALSE",  "FROM",    "GROUP",   "HAVING", "IMP",    "IN",
    "INNER",       "INSERT", "INTO",   "IS",     "JOIN",    "LEFT",    "LIKE",   "MOD",    "NOT",
    "NULL",        "ON",     "OR",     "ORDER",  "OUTER",   "PERCENT", "RIGHT",  "SELECT", "SET",
    "TOP",         "TRUE",   "UNION",  "UPDATE", "VALUES",  "WHERE",   "XOR",
};

// Follows the left side down to a table: for (a JOIN b) JOIN c it gives a. A derived table answers
// with the first table of its first SELECT, and the result is empty if that SELECT has no FROM.
QString firstTableOf(const FromItem &f)
{
    switch (f.kind) {
    case FromItem::Kind::Table: return f.table;
    case FromItem::Kind::Join: return firstTableOf(*f.left);
    case FromItem::Kind::Derived:
        if (f.query && !f.query->parts.empty() && !f.query->parts.front().from.empty())
            return firstTableOf(*f.query->parts.front().from.front());
        return {};
    }
    return {};
}

// Puts the left operand in args[0] and the right one in args[1]. The position is that of the
// operator, not of the left operand.
ExprPtr binary(BinaryOp op, ExprPtr l, ExprPtr r, int pos)
{
    auto e = Expr::make(ExprKind::Binary, pos);
    e->binary = op;
    e->args.push_back(std::move(l));
    e->args.push_back(std::move(r));
    return e;
}

} // namespace

// The limit is never below 8. With a limit of 0 the first deeper() would throw, and even "SELECT
// 1" needs one level for the query and another for the expression.
Parser::Parser(const QString &statement, int maxDepth)
    : m_text(statement)
    , m_maxDepth(std::max(8, maxDepth))
{ }

// Counts one level for a function that calls itself again, directly or through others; chains
// built in a loop use deeper() with a ChainEnd instead.
Parser::Level::Level(Parser &p)
    : m_p(p)
{
    m_p.deeper();
}

// Counts first and compares afterwards, so a limit of 8 lets eight levels through and throws on
// the ninth. Loops call it before they consume the operator, which makes the reported position
// that of the operator.
void Parser::deeper()
{
    if (++m_depth > m_maxDepth)
        throw common::Error(QStringLiteral("The statement is nested too deeply at position %1 (more than %2 "
                                           "levels of parentheses, calls, sub-queries, joins or operators)")
                                .arg(peek().pos)
                                .arg(m_maxDepth));
}

// Looking past the end gives the last token again, so callers may look ahead without checking the
// length. m_tokens must not be empty, or size() - 1 would wrap around. The reference points into
// m_tokens, which parse() fills before any parse function runs, so callers can go on using it
// after next().
const Token &Parser::peek(int ahead) const
{
    const size_t i = std::min(m_i + size_t(ahead), m_tokens.size() - 1);
    return m_tokens[i];
}

// Returns the current token and then moves on, but stays on the last one; reading at the end
// therefore gives the same token again.
const Token &Parser::next()
{
    const Token &t = m_tokens[m_i];
    if (m_i + 1 < m_tokens.size())
        ++m_i;
    return t;
}

bool Parser::atKeyword(QLatin1StringView word, int ahead) const { return peek(ahead).isKeyword(word); }

// Consumes the word only if it matches. After false the position is unchanged, so the caller can
// try the next alternative.
bool Parser::acceptKeyword(QLatin1StringView word)
{
    if (!atKeyword(word))
        return false;
    next();
    return true;
}

bool Parser::acceptSymbol(QLatin1StringView symbol)
{
    if (!peek().isSymbol(symbol))
        return false;
    next();
    return true;
}

void Parser::expectKeyword(QLatin1StringView word)
{
    if (!acceptKeyword(word))
        fail(peek(), QString(word));
}

void Parser::expectSymbol(QLatin1StringView symbol)
{
    if (!acceptSymbol(symbol))
        fail(peek(), QStringLiteral("\"%1\"").arg(symbol));
}

// Does not return: it throws in every case, and callers rely on that where no value or return
// follows. An empty `expected` leaves out the last part of the message.
void Parser::fail(const Token &at, const QString &expected) const
{
    QString msg = QStringLiteral("Syntax error at position %1 near \"%2\"")
                      .arg(at.pos)
                      .arg(Tokenizer::describe(m_text, at));
    if (!expected.isEmpty())
        msg += QStringLiteral(": expected ") + expected;
    throw common::Error(msg);
}

// Only bare words can be reserved. A quoted name passes whatever it spells, which is how a column
// called Order can be used.
bool Parser::isReserved(const Token &t) const
{
    if (t.type != Token::Type::Word)
        return false;
    for (const char *k : kReserved)
        if (t.value.compare(QLatin1StringView(k), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool Parser::atName(int ahead) const
{
    const Token &t = peek(ahead);
    return t.type == Token::Type::QuotedName || (t.type == Token::Type::Word && !isReserved(t));
}

// Checks before it consumes, so the error points at the token found in place of the name; `what`
// completes the "expected ..." of the message.
QString Parser::takeName(const QString &what)
{
    if (!atName())
        fail(peek(), what);
    return next().value;
}

Statement Parser::parse()
{
    // Has to come before the first peek(), which needs at least one token.
    m_tokens = Tokenizer(m_text).tokenize();
    Statement st;
    const Token &first = peek();
    if (atKeyword(QLatin1StringView("SELECT")) || first.isSymbol(QLatin1StringView("("))) {
        st.kind = StatementKind::Select;
        st.select = parseQuery();
        // For a union the first SELECT decides which table is reported; without a FROM clause
        // firstTable stays empty.
        const Select &s = st.select->parts.front();
        if (!s.from.empty())
            st.firstTable = firstTableOf(*s.from.front());
    } else if (atKeyword(QLatin1StringView("INSERT"))) {
        st.kind = StatementKind::Insert;
        st.insert = parseInsert();
        st.firstTable = st.insert->table;
    } else if (atKeyword(QLatin1StringView("UPDATE"))) {
        st.kind = StatementKind::Update;
        st.update = parseUpdate();
        // front() needs no check here, since parseFromList() returns at least one item or throws.
        st.firstTable = firstTableOf(*st.update->from.front());
    } else if (atKeyword(QLatin1StringView("DELETE"))) {
        st.kind = StatementKind::Delete;
        st.remove = parseDelete();
        st.firstTable = firstTableOf(*st.remove->from.front());
    } else {
        fail(first, QStringLiteral("SELECT, INSERT, UPDATE or DELETE"));
    }
    // One closing ';' is allowed. Text after it, as in "SELECT 1; SELECT 2", gets an error of its
    // own that says more than a plain syntax error.
    if (acceptSymbol(QLatin1StringView(";"))) {
        if (peek().type != Token::Type::End)
            throw common::Error(
                QStringLiteral("Only one statement per call: \"%1\" at position %2 follows the ';'")
                    .arg(Tokenizer::describe(m_text, peek()))
                    .arg(peek().pos));
    }
    // The parse functions stop at the first token they cannot use and leave it unread. This check
    // turns such a rest, a surplus ")" for example, into an error instead of ignoring it.
    if (peek().type != Token::Type::End)
        fail(peek(), QStringLiteral("end of statement"));
    // The number of "?" read. It is final only now that the whole statement has been parsed.
    st.parameters = m_parameters;
    return st;
}

// ---- queries ------------------------------------------------------------------------------------

QueryPtr Parser::parseQuery()
{
    // Sub-queries, derived tables and parenthesised union parts come through here, so each of them
    // takes a level.
    Level level(*this);
    auto q = std::make_unique<Query>();
    q->parts.push_back(parseSelectCore());
    while (acceptKeyword(QLatin1StringView("UNION"))) {
        // unionAll[i] tells how parts[i] and parts[i + 1] are joined, so it is one entry shorter
        // than parts.
        q->unionAll.push_back(acceptKeyword(QLatin1StringView("ALL")));
        q->parts.push_back(parseSelectCore());
    }
    // parseSelectCore() leaves ORDER unread, so the order belongs to the whole union and not to
    // its last SELECT.
    if (atKeyword(QLatin1StringView("ORDER")))
        q->orderBy = parseOrderBy();
    return q;
}

Select Parser::parseSelectCore()
{
    if (peek().isSymbol(QLatin1StringView("("))) {
        // (select ...) as one part of a union: a single select stays itself, anything else is
        // read from as a derived table.
        const int pos = next().pos;
        QueryPtr inner = parseQuery();
        expectSymbol(QLatin1StringView(")"));
        // Select has no place for an order here, so unwrapping a query that has one would lose it,
        // and with it the meaning of a TOP inside the parentheses.
        if (inner->parts.size() == 1 && inner->orderBy.empty())
            return std::move(inner->parts.front());
        Select s;
        // Builds the equivalent of SELECT * FROM (inner), with the position of the opening
        // parenthesis for later errors.
        auto star = Expr::make(ExprKind::Star, pos);
        s.items.push_back({std::move(star), {}, {}});
        auto d = std::make_unique<FromItem>();
        d->kind = FromItem::Kind::Derived;
        d->pos = pos;
        d->query = std::move(inner);
        s.from.push_back(std::move(d));
        return s;
    }
    expectKeyword(QLatin1StringView("SELECT"));
    Select s;
    if (acceptKeyword(QLatin1StringView("DISTINCT")))
        s.distinct = true;
    else if (acceptKeyword(QLatin1StringView("DISTINCTROW")))
        ; // rows of one table are distinct already
    else
        acceptKeyword(QLatin1StringView("ALL"));
    // Only a number token that converts to a whole 64-bit value is taken. "TOP 2.5" fails in
    // toLongLong(), and any other kind of token leaves ok at false, so both end in the same error.
    if (atKeyword(QLatin1StringView("TOP"))) {
        next();
        const Token &n = peek();
        bool ok = false;
        const qint64 top = n.type == Token::Type::Number ? n.value.toLongLong(&ok) : 0;
        if (!ok)
            fail(n, QStringLiteral("a whole number after TOP"));
        next();
        s.top = top;
        s.topPercent = acceptKeyword(QLatin1StringView("PERCENT"));
    }
    parseSelectItem(s);
    while (acceptSymbol(QLatin1StringView(",")))
        parseSelectItem(s);
    // FROM is optional, which lets "SELECT 1" through with an empty from list.
    if (acceptKeyword(QLatin1StringView("FROM")))
        s.from = parseFromList();
    if (acceptKeyword(QLatin1StringView("WHERE")))
        s.where = parseExpr();
    if (acceptKeyword(QLatin1StringView("GROUP"))) {
        expectKeyword(QLatin1StringView("BY"));
        s.groupBy.push_back(parseExpr());
        while (acceptSymbol(QLatin1StringView(",")))
            s.groupBy.push_back(parseExpr());
    }
    // Read independently of GROUP BY, so HAVING is also accepted without one.
    if (acceptKeyword(QLatin1StringView("HAVING")))
        s.having = parseExpr();
    return s;
}

void Parser::parseSelectItem(Select &s)
{
    const Token &t = peek();
    if (t.isSymbol(QLatin1StringView("*"))) {
        next();
        s.items.push_back({Expr::make(ExprKind::Star, t.pos), {}, {}});
        return;
    }
    // "t.*" has to be recognised before parseExpr() is tried, because a column reference needs a
    // name after the dot and would fail on the "*".
    if (atName() && peek(1).isSymbol(QLatin1StringView(".")) && peek(2).isSymbol(QLatin1StringView("*"))) {
        auto star = Expr::make(ExprKind::Star, t.pos);
        star->qualifier = next().value;
        next();
        next();
        s.items.push_back({std::move(star), {}, {}});
        return;
    }
    SelectItem item;
    item.expr = parseExpr();
    item.alias = parseOptionalAlias();
    s.items.push_back(std::move(item));
}

// After AS a text literal serves as well as a name. Without AS only a name counts, so a reserved
// word such as FROM ends the item. An empty result means that there is no alias.
QString Parser::parseOptionalAlias()
{
    if (acceptKeyword(QLatin1StringView("AS"))) {
        if (peek().type == Token::Type::Text)
            return next().value;
        return takeName(QStringLiteral("a name after AS"));
    }
    if (atName())
        return next().value;
    return {};
}

std::vector<OrderItem> Parser::parseOrderBy()
{
    expectKeyword(QLatin1StringView("ORDER"));
    expectKeyword(QLatin1StringView("BY"));
    std::vector<OrderItem> out;
    do {
        OrderItem o;
        o.expr = parseExpr();
        if (acceptKeyword(QLatin1StringView("DESC")))
            o.descending = true;
        else
            acceptKeyword(QLatin1StringView("ASC"));
        out.push_back(std::move(o));
    } while (acceptSymbol(QLatin1StringView(",")));
    return out;
}

std::vector<FromPtr> Parser::parseFromList()
{
    // the tables of a list are joined one after another: as deep as the list is long
    ChainEnd chain(m_depth);
    std::vector<FromPtr> out;
    out.push_back(parseFromItem());
    while (acceptSymbol(QLatin1StringView(","))) {
        // A list of three tables takes two levels here, one for each comma; ChainEnd gives them
        // back together.
        deeper();
        out.push_back(parseFromItem());
    }
    return out;
}

// Folds joins to the left: "a INNER JOIN b ON x LEFT JOIN c ON y" becomes a left join whose left
// side is the inner join of a and b. Each finished join becomes the left side of the next.
FromPtr Parser::parseFromItem()
{
    ChainEnd chain(m_depth);
    FromPtr left = parseTablePrimary();
    while (true) {
        JoinType type;
        // Taken before INNER, LEFT or RIGHT is consumed, so the join is placed at its first word.
        const int pos = peek().pos;
        if (acceptKeyword(QLatin1StringView("INNER"))) {
            type = JoinType::Inner;
        } else if (acceptKeyword(QLatin1StringView("LEFT"))) {
            type = JoinType::Left;
            acceptKeyword(QLatin1StringView("OUTER"));
        } else if (acceptKeyword(QLatin1StringView("RIGHT"))) {
            type = JoinType::Right;
            acceptKeyword(QLatin1StringView("OUTER"));
        } else if (atKeyword(QLatin1StringView("JOIN"))) {
            // A bare JOIN counts as an inner join. It is only looked at here, because the common
            // expectKeyword() below consumes it.
            type = JoinType::Inner;
        } else {
            break;
        }
        expectKeyword(QLatin1StringView("JOIN"));
        deeper();
        auto j = std::make_unique<FromItem>();
        j->kind = FromItem::Kind::Join;
        j->pos = pos;
        j->join = type;
        j->left = std::move(left);
        // The right side is a single table or something in parentheses. A join on the right has to
        // be written in parentheses; otherwise the ON expected next is missing.
        j->right = parseTablePrimary();
        expectKeyword(QLatin1StringView("ON"));
        j->on = parseExpr();
        left = std::move(j);
    }
    return left;
}

FromPtr Parser::parseTablePrimary()
{
    Level level(*this);
    const Token &t = peek();
    if (t.isSymbol(QLatin1StringView("("))) {
        next();
        // "(SELECT" opens a derived table, and "((SELECT" one whose query starts with a
        // parenthesised part, as in ((SELECT ...) UNION SELECT ...). Anything else after the
        // parenthesis is read as a table or a join.
        if (atKeyword(QLatin1StringView("SELECT"))
            || (peek().isSymbol(QLatin1StringView("(")) && peek(1).isKeyword(QLatin1StringView("SELECT")))) {
            auto d = std::make_unique<FromItem>();
            d->kind = FromItem::Kind::Derived;
            d->pos = t.pos;
            d->query = parseQuery();
            expectSymbol(QLatin1StringView(")"));
            d->alias = parseOptionalAlias();
            return d;
        }
        // The parentheses get no node of their own. The grouping survives in the shape of the
        // tree, as the returned join becomes one side of the join around it.
        FromPtr inner = parseFromItem();
        expectSymbol(QLatin1StringView(")"));
        return inner;
    }
    auto f = std::make_unique<FromItem>();
    f->kind = FromItem::Kind::Table;
    f->pos = t.pos;
    f->table = takeName(QStringLiteral("a table name"));
    f->alias = parseOptionalAlias();
    return f;
}

// ---- writes -------------------------------------------------------------------------------------

std::unique_ptr<Insert> Parser::parseInsert()
{
    expectKeyword(QLatin1StringView("INSERT"));
    expectKeyword(QLatin1StringView("INTO"));
    auto ins = std::make_unique<Insert>();
    ins->tablePos = peek().pos;
    ins->table = takeName(QStringLiteral("a table name"));
    // A parenthesis after the table name starts the column list unless SELECT follows it, as in
    // "INSERT INTO t (SELECT ...)". In that case it is left unread for parseQuery() below.
    if (peek().isSymbol(QLatin1StringView("(")) && !peek(1).isKeyword(QLatin1StringView("SELECT"))) {
        next();
        do {
            QString name = takeName(QStringLiteral("a column name"));
            // insert into T (T.col, ...) is accepted as Jet does
            if (acceptSymbol(QLatin1StringView(".")))
                name = takeName(QStringLiteral("a column name"));
            ins->columns.push_back(name);
        } while (acceptSymbol(QLatin1StringView(",")));
        expectSymbol(QLatin1StringView(")"));
    }
    if (acceptKeyword(QLatin1StringView("VALUES"))) {
        expectSymbol(QLatin1StringView("("));
        do {
            ins->values.push_back(parseExpr());
        } while (acceptSymbol(QLatin1StringView(",")));
        expectSymbol(QLatin1StringView(")"));
        // Counts are compared only if columns are named: "INSERT INTO t (a, b) VALUES (1)" fails
        // with 2 against 1. Without a column list, or with a query as the source, no count is
        // checked here.
        if (!ins->columns.empty() && ins->columns.size() != ins->values.size())
            throw common::Error(QStringLiteral("INSERT at position %1 names %2 columns but gives %3 values")
                                    .arg(ins->tablePos)
                                    .arg(ins->columns.size())
                                    .arg(ins->values.size()));
    } else if (atKeyword(QLatin1StringView("SELECT")) || peek().isSymbol(QLatin1StringView("("))) {
        ins->query = parseQuery();
    } else {
        fail(peek(), QStringLiteral("VALUES or SELECT"));
    }
    return ins;
}

std::unique_ptr<Update> Parser::parseUpdate()
{
    expectKeyword(QLatin1StringView("UPDATE"));
    auto u = std::make_unique<Update>();
    // Reads a full FROM list, so an update may run over joined tables. SET is reserved, which
    // keeps it from being taken as the alias of the last table.
    u->from = parseFromList();
    expectKeyword(QLatin1StringView("SET"));
    do {
        Assignment a;
        const Token &t = peek();
        auto col = Expr::make(ExprKind::Column, t.pos);
        col->name = takeName(QStringLiteral("a column name"));
        // Whether the first name was a table shows only at the dot; it then moves to the qualifier
        // and the column name follows.
        if (acceptSymbol(QLatin1StringView("."))) {
            col->qualifier = col->name;
            col->name = takeName(QStringLiteral("a column name"));
        }
        a.column = std::move(col);
        // This first "=" assigns and is consumed here; later ones compare. "SET a = b = c" stores
        // the result of b = c in a.
        expectSymbol(QLatin1StringView("="));
        a.value = parseExpr();
        u->assignments.push_back(std::move(a));
    } while (acceptSymbol(QLatin1StringView(",")));
    if (acceptKeyword(QLatin1StringView("WHERE")))
        u->where = parseExpr();
    return u;
}

// Accepts "DELETE FROM", "DELETE * FROM", "DELETE t.* FROM" and "DELETE t FROM". Only the last two
// set target, and where stays null if there is no WHERE.
std::unique_ptr<Delete> Parser::parseDelete()
{
    expectKeyword(QLatin1StringView("DELETE"));
    auto d = std::make_unique<Delete>();
    if (acceptSymbol(QLatin1StringView("*"))) {
    } else if (atName() && peek(1).isSymbol(QLatin1StringView("."))
               && peek(2).isSymbol(QLatin1StringView("*"))) {
        d->target = next().value;
        next();
        next();
    } else if (atName() && !atKeyword(QLatin1StringView("FROM"))) {
        d->target = next().value;
    }
    expectKeyword(QLatin1StringView("FROM"));
    d->from = parseFromList();
    if (acceptKeyword(QLatin1StringView("WHERE")))
        d->where = parseExpr();
    return d;
}

// ---- expressions --------------------------------------------------------------------------------
// Jet's precedence, loosest first: Imp, Eqv, Xor, Or, And, Not, comparisons (= <> < > <= >= Like
// Is Between In), &, + -, Mod, \, * /, unary -, ^.

ExprPtr Parser::parseExpr()
{
    // Parentheses, call arguments and list items come back through here, so nesting them uses up
    // levels.
    Level level(*this);
    return parseImp();
}

// The pattern of the binary levels below: read an operand of the next tighter level, then wrap the
// tree so far for each operator found. "a IMP b IMP c" becomes (a IMP b) IMP c. The tree grows one
// level deeper per operator although the parser only loops, which is why the loop calls deeper().
ExprPtr Parser::parseImp()
{
    ChainEnd chain(m_depth);
    ExprPtr e = parseEqv();
    while (atKeyword(QLatin1StringView("IMP"))) {
        deeper();
        // Read in a statement of its own because C++ does not fix the order in which arguments are
        // evaluated; inside the call to binary() the right operand could be parsed before the
        // operator is consumed.
        const int pos = next().pos;
        e = binary(BinaryOp::Imp, std::move(e), parseEqv(), pos);
    }
    return e;
}

ExprPtr Parser::parseEqv()
{
    ChainEnd chain(m_depth);
    ExprPtr e = parseXor();
    while (atKeyword(QLatin1StringView("EQV"))) {
        deeper();
        const int pos = next().pos;
        e = binary(BinaryOp::Eqv, std::move(e), parseXor(), pos);
    }
    return e;
}

ExprPtr Parser::parseXor()
{
    ChainEnd chain(m_depth);
    ExprPtr e = parseOr();
    while (atKeyword(QLatin1StringView("XOR"))) {
        deeper();
        const int pos = next().pos;
        e = binary(BinaryOp::Xor, std::move(e), parseOr(), pos);
    }
    return e;
}

// AND is read one level further down and so binds tighter: "a OR b AND c" becomes a OR (b AND c).
ExprPtr Parser::parseOr()
{
    ChainEnd chain(m_depth);
    ExprPtr e = parseAnd();
    while (atKeyword(QLatin1StringView("OR"))) {
        deeper();
        const int pos = next().pos;
        e = binary(BinaryOp::Or, std::move(e), parseAnd(), pos);
    }
    return e;
}

ExprPtr Parser::parseAnd()
{
    ChainEnd chain(m_depth);
    ExprPtr e = parseNot();
    while (atKeyword(QLatin1StringView("AND"))) {
        deeper();
        const int pos = next().pos;
        e = binary(BinaryOp::And, std::move(e), parseNot(), pos);
    }
    return e;
}

// NOT takes a whole comparison as its operand, so "NOT a = b" means NOT (a = b). The operand is
// read by this same function, which allows "NOT NOT a" and is why a level is counted here.
ExprPtr Parser::parseNot()
{
    if (atKeyword(QLatin1StringView("NOT"))) {
        Level level(*this);
        const int pos = next().pos;
        auto e = Expr::make(ExprKind::Unary, pos);
        e->unary = UnaryOp::Not;
        e->args.push_back(parseNot());
        return e;
    }
    return parseComparison();
}

// Operands come from parseConcat(), so arithmetic and "&" are complete before anything is
// compared. The loop lets a result be compared again: "a = b = c" becomes (a = b) = c.
ExprPtr Parser::parseComparison()
{
    ChainEnd chain(m_depth);
    ExprPtr e = parseConcat();
    while (true) {
        const Token &t = peek();
        if (t.type == Token::Type::Symbol) {
            BinaryOp op;
            if (t.value == QLatin1String("="))
                op = BinaryOp::Eq;
            else if (t.value == QLatin1String("<>"))
                op = BinaryOp::Ne;
            else if (t.value == QLatin1String("<"))
                op = BinaryOp::Lt;
            else if (t.value == QLatin1String("<="))
                op = BinaryOp::Le;
            else if (t.value == QLatin1String(">"))
                op = BinaryOp::Gt;
            else if (t.value == QLatin1String(">="))
                op = BinaryOp::Ge;
            else
                return e;
            deeper(); // every comparison of a chain nests the ones before it
            next();
            e = binary(op, std::move(e), parseConcat(), t.pos);
            continue;
        }
        bool negated = false;
        int ahead = 0;
        // NOT after an operand is used only if LIKE, BETWEEN or IN follows it. Otherwise nothing
        // is consumed, and the expression ends before the NOT.
        if (atKeyword(QLatin1StringView("NOT"))
            && (atKeyword(QLatin1StringView("LIKE"), 1) || atKeyword(QLatin1StringView("BETWEEN"), 1)
                || atKeyword(QLatin1StringView("IN"), 1))) {
            negated = true;
            ahead = 1;
        }
        // The position of the LIKE, BETWEEN, IN or IS itself, not of a NOT before it.
        const int pos = peek(ahead).pos;
        if (atKeyword(QLatin1StringView("LIKE"), ahead) || atKeyword(QLatin1StringView("BETWEEN"), ahead)
            || atKeyword(QLatin1StringView("IN"), ahead) || atKeyword(QLatin1StringView("IS")))
            deeper();
        if (atKeyword(QLatin1StringView("LIKE"), ahead)) {
            // Steps over the operator and a NOT before it: one token if ahead is 0, two if it is
            // 1.
            m_i += size_t(ahead) + 1;
            e = binary(BinaryOp::Like, std::move(e), parseConcat(), pos);
            e->negated = negated;
        } else if (atKeyword(QLatin1StringView("BETWEEN"), ahead)) {
            m_i += size_t(ahead) + 1;
            auto b = Expr::make(ExprKind::Between, pos);
            b->negated = negated;
            b->args.push_back(std::move(e));
            // The bounds must not be read with parseExpr(), which would take the AND between them
            // as the logical operator. In "x BETWEEN 1 AND 5 AND y" the first AND separates the
            // bounds, and the second is left for parseAnd().
            b->args.push_back(parseConcat());
            expectKeyword(QLatin1StringView("AND"));
            b->args.push_back(parseConcat());
            e = std::move(b);
        } else if (atKeyword(QLatin1StringView("IN"), ahead)) {
            m_i += size_t(ahead) + 1;
            expectSymbol(QLatin1StringView("("));
            // In both forms args[0] is the value tested. A sub-query goes into query, while the
            // items of a list follow from args[1] on. An empty list is an error, as parseExpr()
            // needs a value.
            if (atKeyword(QLatin1StringView("SELECT"))) {
                auto in = Expr::make(ExprKind::InQuery, pos);
                in->negated = negated;
                in->args.push_back(std::move(e));
                in->query = parseQuery();
                e = std::move(in);
            } else {
                auto in = Expr::make(ExprKind::InList, pos);
                in->negated = negated;
                in->args.push_back(std::move(e));
                do {
                    in->args.push_back(parseExpr());
                } while (acceptSymbol(QLatin1StringView(",")));
                e = std::move(in);
            }
            expectSymbol(QLatin1StringView(")"));
        } else if (atKeyword(QLatin1StringView("IS"))) {
            next();
            // IS is accepted only in "IS NULL" and "IS NOT NULL"; its NOT comes after the keyword,
            // so it is read here and not by the test above.
            auto n = Expr::make(ExprKind::IsNull, pos);
            n->negated = acceptKeyword(QLatin1StringView("NOT"));
            expectKeyword(QLatin1StringView("NULL"));
            n->args.push_back(std::move(e));
            e = std::move(n);
        } else {
            return e;
        }
    }
}

// Looser than + and -, so "a & 1 + 2" joins a with the sum 3.
ExprPtr Parser::parseConcat()
{
    ChainEnd chain(m_depth);
    ExprPtr e = parseAdditive();
    while (peek().isSymbol(QLatin1StringView("&"))) {
        deeper();
        const int pos = next().pos;
        e = binary(BinaryOp::Concat, std::move(e), parseAdditive(), pos);
    }
    return e;
}

// Folding to the left matters for subtraction: 10 - 3 - 2 is (10 - 3) - 2 = 5, not 10 - (3 - 2) =
// 9.
ExprPtr Parser::parseAdditive()
{
    ChainEnd chain(m_depth);
    ExprPtr e = parseMod();
    while (true) {
        const Token &t = peek();
        if (t.isSymbol(QLatin1StringView("+")) || t.isSymbol(QLatin1StringView("-")))
            deeper();
        if (t.isSymbol(QLatin1StringView("+"))) {
            next();
            e = binary(BinaryOp::Add, std::move(e), parseMod(), t.pos);
        } else if (t.isSymbol(QLatin1StringView("-"))) {
            next();
            e = binary(BinaryOp::Sub, std::move(e), parseMod(), t.pos);
        } else {
            return e;
        }
    }
}

// Looser than multiplication and both divisions: 10 Mod 3 * 2 is 10 Mod 6 = 4, not (10 Mod 3) * 2
// = 2.
ExprPtr Parser::parseMod()
{
    ChainEnd chain(m_depth);
    ExprPtr e = parseIntDiv();
    while (atKeyword(QLatin1StringView("MOD"))) {
        deeper();
        const int pos = next().pos;
        e = binary(BinaryOp::Mod, std::move(e), parseIntDiv(), pos);
    }
    return e;
}

ExprPtr Parser::parseIntDiv()
{
    ChainEnd chain(m_depth);
    ExprPtr e = parseMultiplicative();
    while (peek().isSymbol(QLatin1StringView("\\"))) {
        deeper();
        const int pos = next().pos;
        e = binary(BinaryOp::IntDiv, std::move(e), parseMultiplicative(), pos);
    }
    return e;
}

// "*" and "/" share one level and are applied from left to right: 12 / 2 * 3 is 6 * 3 = 18.
ExprPtr Parser::parseMultiplicative()
{
    ChainEnd chain(m_depth);
    ExprPtr e = parseUnary();
    while (true) {
        const Token &t = peek();
        if (t.isSymbol(QLatin1StringView("*")) || t.isSymbol(QLatin1StringView("/")))
            deeper();
        if (t.isSymbol(QLatin1StringView("*"))) {
            next();
            e = binary(BinaryOp::Mul, std::move(e), parseUnary(), t.pos);
        } else if (t.isSymbol(QLatin1StringView("/"))) {
            next();
            e = binary(BinaryOp::Div, std::move(e), parseUnary(), t.pos);
        } else {
            return e;
        }
    }
}

// The sign is applied after the power, so -2 ^ 2 is -(2 ^ 2) = -4. Signs may be repeated, and each
// one takes a level because the function calls itself.
ExprPtr Parser::parseUnary()
{
    const Token &t = peek();
    if (t.isSymbol(QLatin1StringView("-")) || t.isSymbol(QLatin1StringView("+"))) {
        Level level(*this);
        next();
        auto e = Expr::make(ExprKind::Unary, t.pos);
        e->unary = t.value == QLatin1String("-") ? UnaryOp::Neg : UnaryOp::Plus;
        e->args.push_back(parseUnary());
        return e;
    }
    return parsePower();
}

// Powers are grouped from the left like the other operators: 2 ^ 3 ^ 2 is (2 ^ 3) ^ 2 = 64, not 2
// ^ 9 = 512.
ExprPtr Parser::parsePower()
{
    ChainEnd chain(m_depth);
    ExprPtr e = parsePrimary();
    while (peek().isSymbol(QLatin1StringView("^"))) {
        deeper();
        const int pos = next().pos;
        ExprPtr exponent;
        // Lets an exponent carry a sign, as in 2 ^ -1; parsePrimary() alone would refuse it.
        if (peek().isSymbol(QLatin1StringView("-")) || peek().isSymbol(QLatin1StringView("+")))
            exponent = parseUnary();
        else
            exponent = parsePrimary();
        e = binary(BinaryOp::Pow, std::move(e), std::move(exponent), pos);
    }
    return e;
}

// Reads one operand, chosen by its first token. Cases that find nothing usable break out of the
// switch to the common error at the end.
ExprPtr Parser::parsePrimary()
{
    const Token &t = peek();
    switch (t.type) {
    case Token::Type::Number:
    case Token::Type::Text:
    case Token::Type::Date: return parseLiteral();
    case Token::Type::Symbol:
        if (t.isSymbol(QLatin1StringView("?"))) {
            next();
            auto e = Expr::make(ExprKind::Literal, t.pos);
            e->literal = LiteralKind::Parameter;
            // Parameters are numbered from 1 in the order they stand in the text, sub-queries
            // included, as they share this counter.
            e->integer = ++m_parameters;
            return e;
        }
        if (t.isSymbol(QLatin1StringView("("))) {
            next();
            // A SELECT in parentheses is a query used as a value. Other parentheses only group:
            // they return the inner expression without a node, and the tree keeps the grouping.
            if (atKeyword(QLatin1StringView("SELECT"))) {
                auto e = Expr::make(ExprKind::Subquery, t.pos);
                e->query = parseQuery();
                expectSymbol(QLatin1StringView(")"));
                return e;
            }
            ExprPtr e = parseExpr();
            expectSymbol(QLatin1StringView(")"));
            return e;
        }
        break;
    case Token::Type::Word:
        if (t.isKeyword(QLatin1StringView("NULL")) || t.isKeyword(QLatin1StringView("TRUE"))
            || t.isKeyword(QLatin1StringView("FALSE")))
            return parseLiteral();
        // NOT EXISTS needs no case here, as parseNot() wraps this node.
        if (t.isKeyword(QLatin1StringView("EXISTS"))) {
            next();
            auto e = Expr::make(ExprKind::Exists, t.pos);
            expectSymbol(QLatin1StringView("("));
            e->query = parseQuery();
            expectSymbol(QLatin1StringView(")"));
            return e;
        }
        // Left() and Right() share their names with the joins, Asc() with the sort order.
        if ((t.isKeyword(QLatin1StringView("LEFT")) || t.isKeyword(QLatin1StringView("RIGHT"))
             || t.isKeyword(QLatin1StringView("ASC")))
            && peek(1).isSymbol(QLatin1StringView("(")))
            return parseNameOrCall();
        if (!isReserved(t))
            return parseNameOrCall();
        break;
    case Token::Type::QuotedName: return parseNameOrCall();
    case Token::Type::End: break;
    }
    // Reached by the end of the statement, a symbol that starts no value, or a reserved word in
    // its place, as in "WHERE AND".
    fail(t, QStringLiteral("a value"));
}

// Only a bare word followed by "(" is a call; a quoted name is a column whatever comes next.
ExprPtr Parser::parseNameOrCall()
{
    const Token &t = next();
    if (t.type == Token::Type::Word && peek().isSymbol(QLatin1StringView("("))) {
        next();
        auto e = Expr::make(ExprKind::Call, t.pos);
        // jetFunctions() lists its names in lower case, and findJetFunction() expects them so.
        e->function = t.value.toLower();
        // The parser takes "*" for any function name and does not check arity; which functions
        // allow it is recorded in JetFunction::star.
        if (acceptSymbol(QLatin1StringView("*"))) {
            e->star = true;
        } else if (!peek().isSymbol(QLatin1StringView(")"))) {
            // DISTINCT is reserved and would fail in parseExpr() anyway; testing it first gives a
            // message that tells why.
            if (atKeyword(QLatin1StringView("DISTINCT")))
                fail(peek(), QStringLiteral("a value (Jet has no DISTINCT inside a function)"));
            do {
                e->args.push_back(parseExpr());
            } while (acceptSymbol(QLatin1StringView(",")));
        }
        expectSymbol(QLatin1StringView(")"));
        return e;
    }
    auto e = Expr::make(ExprKind::Column, t.pos);
    e->name = t.value;
    // One dot at most is read: in "t.c" the first name becomes the qualifier and c the column
    // name.
    if (peek().isSymbol(QLatin1StringView("."))) {
        next();
        e->qualifier = e->name;
        e->name = takeName(QStringLiteral("a column name"));
    }
    return e;
}

// The caller has to make sure that the token is a literal. The default case does not check: any
// word that is not NULL becomes a Boolean, and false unless it is TRUE.
ExprPtr Parser::parseLiteral()
{
    const Token &t = next();
    auto e = Expr::make(ExprKind::Literal, t.pos);
    switch (t.type) {
    case Token::Type::Number: {
        e->text = t.value;
        bool ok = false;
        // A number with a point or an exponent is a Float even if its value is whole, as 2.0 or
        // 1e3.
        const bool isInteger = !t.value.contains(QLatin1Char('.')) && !t.value.contains(QLatin1Char('e'))
            && !t.value.contains(QLatin1Char('E'));
        if (isInteger) {
            // A whole number beyond the 64-bit range does not convert and goes on to the Float
            // case: 9223372036854775807 is still an Integer, 9223372036854775808 is not.
            e->integer = t.value.toLongLong(&ok);
            if (ok) {
                e->literal = LiteralKind::Integer;
                // number is filled for integers too, but a double holds whole numbers exactly only
                // up to 2^53; beyond that, integer has the exact value.
                e->number = double(e->integer);
                break;
            }
        }
        e->literal = LiteralKind::Float;
        e->number = t.value.toDouble(&ok);
        if (!ok)
            fail(t, QStringLiteral("a number"));
        break;
    }
    case Token::Type::Text:
        e->literal = LiteralKind::Text;
        e->text = t.value;
        break;
    case Token::Type::Date: {
        // A token between # signs may still be no date, so this is where it is checked. The text
        // kept is the ISO form, not the way it was written.
        const auto d = JetDate::parse(t.value);
        if (!d)
            fail(t, QStringLiteral("a valid date between the # signs"));
        e->literal = LiteralKind::Date;
        e->text = d->iso();
        e->dateHasTime = d->hasTime();
        break;
    }
    default:
        if (t.isKeyword(QLatin1StringView("NULL"))) {
            e->literal = LiteralKind::Null;
        } else {
            e->literal = LiteralKind::Boolean;
            e->boolean = t.isKeyword(QLatin1StringView("TRUE"));
        }
        break;
    }
    return e;
}

} // namespace jetsql
