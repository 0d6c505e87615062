#pragma once

#include "server/jetsql/ast.h"
#include "server/jetsql/tokenizer.h"

namespace jetsql {

// Builds the syntax tree of one Jet SQL statement: SELECT (with UNION), INSERT, UPDATE over one
// or several tables, DELETE. A trailing ';' is allowed, anything after it is refused. Every fault
// throws common::Error naming the character position and the token where it was found.
//
// The tree is never deeper than maxDepth: nested parentheses, calls, sub-queries and joined
// tables count one level each, and so does each operator of a chain such as a + b + c, which
// becomes a tree as deep as it is long. Everything after the parser may recurse that deep.
class Parser
{
public:
    explicit Parser(const QString &statement, int maxDepth = 256);

    ast::Statement parse();

private:
    // One level deeper from here to the end of the enclosing scope.
    class Level
    {
    public:
        explicit Level(Parser &p);
        ~Level() { --m_p.m_depth; }
        Level(const Level &) = delete;
        Level &operator=(const Level &) = delete;

    private:
        Parser &m_p;
    };
    // One more link of a chain: the chain's levels last until the enclosing Level ends.
    void deeper();

    const Token &peek(int ahead = 0) const;
    const Token &next();
    bool acceptKeyword(QLatin1StringView word);
    bool acceptSymbol(QLatin1StringView symbol);
    void expectKeyword(QLatin1StringView word);
    void expectSymbol(QLatin1StringView symbol);
    [[noreturn]] void fail(const Token &at, const QString &expected) const;
    bool atKeyword(QLatin1StringView word, int ahead = 0) const;
    bool isReserved(const Token &t) const;
    bool atName(int ahead = 0) const;
    QString takeName(const QString &what);

    ast::QueryPtr parseQuery();
    ast::Select parseSelectCore();
    void parseSelectItem(ast::Select &s);
    std::vector<ast::FromPtr> parseFromList();
    ast::FromPtr parseFromItem();
    ast::FromPtr parseTablePrimary();
    QString parseOptionalAlias();
    std::vector<ast::OrderItem> parseOrderBy();

    std::unique_ptr<ast::Insert> parseInsert();
    std::unique_ptr<ast::Update> parseUpdate();
    std::unique_ptr<ast::Delete> parseDelete();

    ast::ExprPtr parseExpr();
    ast::ExprPtr parseImp();
    ast::ExprPtr parseEqv();
    ast::ExprPtr parseXor();
    ast::ExprPtr parseOr();
    ast::ExprPtr parseAnd();
    ast::ExprPtr parseNot();
    ast::ExprPtr parseComparison();
    ast::ExprPtr parseConcat();
    ast::ExprPtr parseAdditive();
    ast::ExprPtr parseMod();
    ast::ExprPtr parseIntDiv();
    ast::ExprPtr parseMultiplicative();
    ast::ExprPtr parseUnary();
    ast::ExprPtr parsePower();
    ast::ExprPtr parsePrimary();
    ast::ExprPtr parseNameOrCall();
    ast::ExprPtr parseLiteral();

    const QString &m_text;
    std::vector<Token> m_tokens;
    size_t m_i = 0;
    const int m_maxDepth;
    int m_depth = 0;
    int m_parameters = 0;
};

} // namespace jetsql
