#pragma once

#include "server/jetsql/emitter.h"

namespace jetsql {

// Writes SQLite SQL with the effect Jet's statement has on our storage: dates as ISO text,
// yes/no as 0/1 (a -1 still reads as true), text compared without regard to case, '/' never an
// integer division. The jet_* functions it calls are registered by registerSqliteSupport().
class SqliteEmitter : public Emitter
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

    QString expr(const ast::Expr &e);
    QString binary(const ast::Expr &e);
    QString comparison(ast::BinaryOp op, const ast::Expr &l, const ast::Expr &r);
    QString like(const ast::Expr &e);
    QString between(const ast::Expr &e);
    QString call(const ast::Expr &e);
    QString concatOperand(const ast::Expr &e);
};

} // namespace jetsql
