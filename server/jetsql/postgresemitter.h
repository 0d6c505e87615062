#pragma once

#include "server/jetsql/sqlemitter.h"

namespace jetsql {

// Writes PostgreSQL SQL: text equal without regard to case in the jet_ci collation and ordered
// in jet_zh. PostgreSQL keeps truth values apart from numbers, so every expression is written
// either as a condition (WHERE, ON, AND, IIf's test) or as a value, and converted where Jet uses
// one as the other. Password columns read as null and cannot be written, and only the account
// set's own tables can be named: client statements reach the database only through here. The
// jet_* functions it calls are those of postgresSupportScript().
class PostgresEmitter : public SqlEmitter
{
public:
    PostgresEmitter();

protected:
    // Statements PostgreSQL must not see.
    void checkTable(const ast::FromItem &f) const override;
    void checkInsert(const ast::Insert &ins) const override;
    void checkUpdate(const ast::Update &u) const override;

    QString value(const ast::Expr &e) override;
    QString condition(const ast::Expr &e) override;
    QString argument(const ast::Expr &e) override;
    QString asText(const ast::Expr &e) override;
    QString truth(const ast::Expr &e) override;
    QString storedTruth(const ast::Expr &e) override;
    QString column(const ast::Expr &e) override;

    QString quote(const QString &name) const override;
    QString collated(const QString &sql, const QString &collation) const override;
    QString direction(bool descending) const override;
    QString limitedPart(const QString &select) const override;
    QString unnamedDerived(const ast::FromItem &f) const override;
    QString divisor(const QString &sql) const override;
    QString likePattern(const ast::Expr &subject, const QString &negation, const QString &pattern) override;
    QString pickedValue(const QString &value, const ast::FromItem *other) override;
    QString pickColumn(const ast::FromItem &other) override;
    QString function(const JetFunction &f, const ast::Expr &call) override;
};

// Whether PostgreSQL sees the expression as a truth value (comparisons, logic, IS NULL, ...).
bool isCondition(const ast::Expr &e);

} // namespace jetsql
