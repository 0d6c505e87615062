#pragma once

#include "server/jetsql/statementkind.h"

#include <QString>

#include <memory>
#include <vector>

namespace schema {
struct Column;
struct Table;
} // namespace schema

// The syntax tree of one Jet SQL statement. The parser builds it exactly as written; the analyzer
// then resolves names, rewrites the Jet join idiom, expands stars and substitutes select-list
// aliases in place, and records value types. Emitters for the engines only read it.
namespace jetsql::ast {

// What a value is, as far as the translator can tell. Dates are kept as ISO text by the engines,
// yes/no values as integers, so an emitter needs this to give operators their Jet meaning.
enum class ValueType : quint8 { Unknown, Null, Number, Text, Date, Boolean };

ValueType valueTypeOf(const schema::Column &column);

struct Expr;
struct Query;
using ExprPtr = std::unique_ptr<Expr>;
using QueryPtr = std::unique_ptr<Query>;

enum class ExprKind : quint8 {
    Literal,  // literal, text, integer, number, boolean
    Column,   // [qualifier.]name
    Star,     // [qualifier.]* in a select list
    Unary,    // unary, args[0]
    Binary,   // binary, args[0], args[1]
    IsNull,   // args[0] IS [NOT] NULL
    Between,  // args[0] [NOT] BETWEEN args[1] AND args[2]
    InList,   // args[0] [NOT] IN (args[1..])
    InQuery,  // args[0] [NOT] IN (query)
    Exists,   // EXISTS (query)
    Subquery, // (query) as a value
    Call,     // function(args), count(*) with star set
};

// Parameter: a numeric value bound when the statement runs (`?` in the text, numbered in order);
// only the server's own statements use them.
enum class LiteralKind : quint8 { Null, Integer, Float, Text, Date, Boolean, Parameter };
enum class UnaryOp : quint8 { Neg, Plus, Not };
enum class BinaryOp : quint8 {
    Add,
    Sub,
    Mul,
    Div,
    IntDiv,
    Mod,
    Pow,
    Concat,
    Eq,
    Ne,
    Lt,
    Le,
    Gt,
    Ge,
    Like,
    And,
    Or,
    Xor,
    Eqv,
    Imp,
};

bool isComparison(BinaryOp op);

struct Expr {
    ExprKind kind = ExprKind::Literal;
    int pos = -1;                        // character offset in the statement
    ValueType type = ValueType::Unknown; // set by the analyzer

    // Literal. Text holds the value of a text literal, the ISO form of a date literal and the
    // digits of a number as written.
    LiteralKind literal = LiteralKind::Null;
    QString text;
    qint64 integer = 0;
    double number = 0;
    bool boolean = false;
    bool dateHasTime = false;

    // Column and Star: the names as written. After analysis `source` is the exposed name of the
    // table the column belongs to (empty when the name could not be resolved), `name` the
    // column's own spelling and `column` its catalogue entry when the table is a stored one.
    QString qualifier;
    QString name;
    QString source;
    const schema::Column *column = nullptr;
    bool outer = false; // resolved in an enclosing query (a correlated reference)

    UnaryOp unary = UnaryOp::Neg;
    BinaryOp binary = BinaryOp::Add;
    bool negated = false; // IS NOT NULL, NOT BETWEEN, NOT IN, NOT LIKE

    QString function;  // Call: lower case
    bool star = false; // Call: count(*)

    std::vector<ExprPtr> args;
    QueryPtr query; // InQuery, Exists, Subquery

    ExprPtr clone() const;

    static ExprPtr make(ExprKind kind, int pos);
};

enum class JoinType : quint8 { Inner, Left, Right };

struct FromItem;
using FromPtr = std::unique_ptr<FromItem>;

// One table reference: a stored table, a derived table or a join of two references.
struct FromItem {
    enum class Kind : quint8 { Table, Derived, Join };
    Kind kind = Kind::Table;
    int pos = -1;

    QString table;  // Table: the name as written
    QString alias;  // Table and Derived: as written, may be empty
    QueryPtr query; // Derived

    JoinType join = JoinType::Inner; // Join
    FromPtr left, right;
    ExprPtr on;

    const schema::Table *catalogueTable = nullptr; // set by the analyzer for stored tables

    QString exposedName() const { return alias.isEmpty() ? table : alias; }
    FromPtr clone() const;
};

struct SelectItem {
    ExprPtr expr;
    QString alias;      // as written
    QString outputName; // the result column's name, set by the analyzer
};

struct OrderItem {
    ExprPtr expr;
    bool descending = false;
    int ordinal = 0; // in a union: the 1-based result column it names, set by the analyzer
};

struct Select {
    bool distinct = false;
    qint64 top = -1;
    bool topPercent = false;
    std::vector<SelectItem> items;
    std::vector<FromPtr> from; // comma-separated items
    ExprPtr where;
    std::vector<ExprPtr> groupBy;
    ExprPtr having;

    Select clone() const;
};

// A result column of a query, for the tables derived from it.
struct OutputColumn {
    QString name;
    ValueType type = ValueType::Unknown;
    const schema::Column *column = nullptr;
};

// One select or a union of selects; the order applies to the whole.
struct Query {
    std::vector<Select> parts;
    std::vector<bool> unionAll; // between part i and i + 1
    std::vector<OrderItem> orderBy;

    std::vector<OutputColumn> columns; // set by the analyzer
    bool columnsKnown = true;          // false when a star over an unknown table stays unexpanded

    QueryPtr clone() const;
};

enum class AssignKind : quint8 {
    Plain,    // column = value
    Additive, // column = column ± terms: applied once per joined row, so the terms add up
};

struct SignedTerm {
    bool negative = false;
    ExprPtr expr;
};

struct Assignment {
    ExprPtr column;
    ExprPtr value;
    AssignKind kind = AssignKind::Plain; // set by the analyzer for updates over several tables
    std::vector<SignedTerm> terms;       // Additive: the terms besides the column itself
};

struct Insert {
    QString table;
    int tablePos = -1;
    std::vector<QString> columns; // empty: every column in table order
    std::vector<ExprPtr> values;  // VALUES (...)
    QueryPtr query;               // INSERT ... SELECT
    const schema::Table *catalogueTable = nullptr;
};

struct Update {
    std::vector<FromPtr> from;
    std::vector<Assignment> assignments;
    ExprPtr where;
    // Set by the analyzer: the table whose columns are set, and whether others take part.
    QString target; // exposed name
    QString targetTable;
    bool joined = false;
};

struct Delete {
    QString target; // DELETE T.* FROM ...: T; empty for DELETE [*] FROM
    std::vector<FromPtr> from;
    ExprPtr where;
    // Set by the analyzer.
    QString targetTable;
    QString targetExposed;
    bool joined = false;
};

struct Statement {
    StatementKind kind = StatementKind::Other;
    QueryPtr select;
    std::unique_ptr<Insert> insert;
    std::unique_ptr<Update> update;
    std::unique_ptr<Delete> remove;
    QString firstTable; // the first table named after FROM, or the target, as written
    int parameters = 0; // `?` marks, numbered from 1 in the order they stand
};

} // namespace jetsql::ast
