#pragma once

#include "server/jetsql/emitter.h"

namespace jetsql {

// Writes PostgreSQL SQL with the effect Jet's statement has on our storage, as the SQLite emitter
// does for SQLite: dates as ISO text, yes/no as 0/1 numbers (a -1 still reads as true), text
// equal without regard to case (the jet_ci collation) and ordered in the Chinese order (jet_zh),
// '/' never an integer division. PostgreSQL keeps truth values apart from numbers, so every
// expression is written either as a condition (WHERE, ON, AND, IIf's test) or as a value, and
// converted where Jet uses one as the other. Password columns read as null and cannot be
// written: client statements reach the database only through here. The jet_* functions it calls
// are those of postgresSupportScript().
class PostgresEmitter : public Emitter
{
public:
    QString write(const ast::Statement &statement) override;

private:
    QString query(const ast::Query &q);
    QString select(const ast::Select &s, const std::vector<ast::OrderItem> *orderBy);
    QString fromList(const std::vector<ast::FromPtr> &items);
    QString fromItem(const ast::FromItem &f);
    QString orderTerm(const ast::OrderItem &o);

    QString insert(const ast::Insert &ins);
    QString update(const ast::Update &u);
    QString joinedUpdate(const ast::Update &u);
    QString remove(const ast::Delete &d);
    QString assignedValue(const ast::Expr &value, const schema::Column *target);

    // The expression as a value (truth as 1 and 0) or as a condition.
    QString value(const ast::Expr &e);
    QString condition(const ast::Expr &e);
    // As written: a condition for comparisons and logic, a value for the rest.
    QString raw(const ast::Expr &e);
    QString binary(const ast::Expr &e);
    QString comparison(ast::BinaryOp op, const ast::Expr &l, const ast::Expr &r);
    QString like(const ast::Expr &e);
    QString between(const ast::Expr &e);
    QString call(const ast::Expr &e);
    QString concatOperand(const ast::Expr &e);
    QString asText(const ast::Expr &e);
    QString argument(const ast::Expr &e);
};

// Whether PostgreSQL sees the expression as a truth value (comparisons, logic, IS NULL, ...).
bool isCondition(const ast::Expr &e);

} // namespace jetsql
