#pragma once

#include "server/jetsql/ast.h"
#include "server/jetsql/readscope.h"

#include <QHash>

#include <memory>

namespace schema {
class Catalogue;
}

namespace jetsql {

// Gives a parsed statement the meaning Jet gives it, in terms every engine can follow. It knows the
// schema catalogue and nothing of any engine:
// - resolves every column to the table it comes from (qualified in the tree from then on) and
//   records its type: dates, yes/no values, text and numbers behave differently in Jet;
// - turns the join idiom "from A Z, B K, Z inner join K on ..." into the joins it names, each
//   table once, with the outer joins keeping their unmatched rows;
// - expands "*" and "T.*" into the columns, named without table prefixes;
// - replaces a select-list alias used in the same select list, WHERE, GROUP BY, HAVING or ORDER BY
//   by the aliased expression; a column of the tables read wins over an alias of the same name;
// - for an UPDATE over several tables, finds the table that changes and how each assignment adds
//   up over the joined rows (see ast::AssignKind).
// Throws common::Error for what Jet itself would refuse (a circular alias, SET columns of two
// tables).
class Analyzer
{
public:
    // maxDepth: the deepest an expression may become when select-list aliases are put in place.
    explicit Analyzer(const schema::Catalogue &catalogue, int maxDepth = 256);
    ~Analyzer();

    void analyze(ast::Statement &statement);
    // Limits the tables a SELECT reads (see ReadScope); the scope outlives the analyzer.
    void setReadScope(const ReadScope *scope) { m_readScope = scope; }

    struct SourceColumn {
        QString name;
        ast::ValueType type = ast::ValueType::Unknown;
        const schema::Column *column = nullptr;
    };
    using ColumnList = std::vector<SourceColumn>;

private:
    struct Source;
    struct Scope;

    void analyzeQuery(ast::Query &q, Scope *outer);
    void analyzeSelect(ast::Select &s, Scope *outer, std::vector<ast::OrderItem> *orderBy, ast::Query &q);
    void analyzeInsert(ast::Insert &ins);
    void analyzeUpdate(ast::Update &u);
    void analyzeDelete(ast::Delete &d);

    void normalizeFrom(std::vector<ast::FromPtr> &items, ast::ExprPtr &where);
    void addSources(ast::FromItem &f, Scope &scope, Scope *outer);
    void resolveJoinConditions(ast::FromItem &f, Scope &scope);
    void expandStars(ast::Select &s, Scope &scope, ast::Query &q);

    void resolve(ast::ExprPtr &e, Scope &scope, bool aliases, int self = -1);
    bool resolveColumn(ast::Expr &e, Scope &scope);
    void resolveAliasedItem(Scope &scope, int index);
    void computeType(ast::Expr &e);
    void classifyAssignment(ast::Assignment &a, const QString &target);

    const schema::Table *lookupTable(const QString &name) const;
    std::shared_ptr<const ColumnList> tableColumns(const schema::Table *t) const;

    const schema::Catalogue &m_catalogue;
    const int m_maxDepth;
    const ReadScope *m_readScope = nullptr;
    const ReadScope *m_scope = nullptr; // the read scope while a SELECT is analysed, outside scoped tables
    int m_aliasDepth = 0;    // aliases being resolved inside one another
    qint64 m_aliasNodes = 0; // nodes copied in place of aliases so far
};

} // namespace jetsql
