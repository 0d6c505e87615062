#pragma once

#include "server/jetsql/sqlemitter.h"

namespace jetsql {

// Writes SQLite SQL. SQLite takes numbers for truth and truth for numbers, so an expression is
// written as it stands wherever it is used; text compares in NOCASE, the columns' own collation,
// and '/' on a zero divisor already gives null. The jet_* functions it calls are registered by
// registerSqliteSupport().
class SqliteEmitter : public SqlEmitter
{
public:
    SqliteEmitter();

protected:
    QString quote(const QString &name) const override;
    QString truth(const ast::Expr &e) override;
    QString storedTruth(const ast::Expr &e) override;
    QString collated(const QString &sql, const QString &collation) const override;
    QString direction(bool descending) const override;
    QString limitedPart(const QString &select) const override;
    QString unnamedDerived(const ast::FromItem &f) const override;
    QString likePattern(const ast::Expr &subject, const QString &negation, const QString &pattern) override;
    QString pickedValue(const QString &value, const ast::FromItem *other) override;
    QString pickColumn(const ast::FromItem &other) override;
    QString function(const JetFunction &f, const ast::Expr &call) override;
};

} // namespace jetsql
