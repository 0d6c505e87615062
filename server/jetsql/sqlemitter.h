#pragma once

#include "server/jetsql/emitter.h"

#include <QString>

namespace jetsql {

struct JetFunction;

// Writes SQL with the effect Jet's statement has on our storage: dates as ISO text, yes/no as 0/1
// numbers (a -1 still reads as true), text equal without regard to case and ordered in the Chinese
// order, '/' never an integer division. It walks the statement once and writes what the engines
// write alike; a subclass per engine fills in the dialect: its constants and the hooks below.
class SqlEmitter : public Emitter
{
public:
    QString write(const ast::Statement &statement) final;

protected:
    // What differs between engines only by its spelling.
    struct Dialect {
        QChar parameterMark;   // before a parameter's number: ?1 or $1
        const char *rowId;     // the column naming a table's row
        const char *floatType; // the type '/' divides in
        QString noCase;        // appended to text compared without regard to case
        QString chineseOrder;  // appended to text ordered the Chinese way
    };
    explicit SqlEmitter(Dialect dialect);

    virtual QString quote(const QString &name) const = 0;

    // An expression as a value (truth as 1 and 0) or as a condition; where the engine takes both
    // alike they are the expression as written.
    virtual QString value(const ast::Expr &e) { return raw(e); }
    virtual QString condition(const ast::Expr &e) { return raw(e); }
    // As written, its operands as values or conditions.
    QString raw(const ast::Expr &e);
    // An operand of a jet_* function, and text whatever the type.
    virtual QString argument(const ast::Expr &e) { return value(e); }
    virtual QString asText(const ast::Expr &e) { return value(e); }
    // A yes/no value as the truth Xor and Eqv compare, and a truth stored into a yes/no column.
    virtual QString truth(const ast::Expr &e) = 0;
    virtual QString storedTruth(const ast::Expr &e) = 0;
    virtual QString column(const ast::Expr &e);

    // Text with a collation clause (one of the dialect's) that binds to all of it.
    virtual QString collated(const QString &sql, const QString &collation) const = 0;
    virtual QString direction(bool descending) const = 0;
    // One part of a UNION that has its own LIMIT.
    virtual QString limitedPart(const QString &select) const = 0;
    // The name of a derived table written without one; empty for none.
    virtual QString unnamedDerived(const ast::FromItem &f) const = 0;
    // The right operand of '/', '\' and Mod.
    virtual QString divisor(const QString &sql) const { return sql; }
    // Subject LIKE pattern, for a pattern that needs no [..] classes (already with % for *).
    virtual QString likePattern(const ast::Expr &subject, const QString &negation,
                                const QString &pattern) = 0;
    // A joined UPDATE's value taken from one joined row, and what picks the row (empty: nothing).
    virtual QString pickedValue(const QString &value, const ast::FromItem *other) = 0;
    virtual QString pickColumn(const ast::FromItem &other) = 0;
    virtual QString function(const JetFunction &f, const ast::Expr &call) = 0;

    // Statements the engine must refuse before anything is written.
    virtual void checkTable(const ast::FromItem &) const { }
    virtual void checkInsert(const ast::Insert &) const { }
    virtual void checkUpdate(const ast::Update &) const { }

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

    QString binary(const ast::Expr &e);
    QString comparison(ast::BinaryOp op, const ast::Expr &l, const ast::Expr &r);
    QString like(const ast::Expr &e);
    QString between(const ast::Expr &e);
    QString call(const ast::Expr &e);
    QString concatOperand(const ast::Expr &e);

    Dialect m_dialect;
};

} // namespace jetsql
