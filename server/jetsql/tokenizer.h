#pragma once

#include <QString>

#include <vector>

namespace jetsql {

struct Token {
    enum class Type : quint8 {
        Word,       // a name or keyword, unquoted
        QuotedName, // [name] or `name`
        Number,
        Text,   // 'text' or "text", value unescaped
        Date,   // #...#, value is what stands between the signs
        Symbol, // operators and punctuation, value is the symbol
        End,
    };
    Type type = Type::End;
    QString value;
    int pos = 0;    // character offset in the statement
    int length = 0; // characters in the statement

    bool is(Type t, QLatin1StringView v) const
    {
        return type == t && value.compare(v, Qt::CaseInsensitive) == 0;
    }
    bool isSymbol(QLatin1StringView v) const { return type == Type::Symbol && value == v; }
    bool isKeyword(QLatin1StringView v) const { return is(Type::Word, v); }
};

// Splits Jet SQL into tokens. Jet has no comments: "--" is two minus signs and "/*" a division
// followed by a star, so no input can hide the rest of a statement. Text literals may be quoted
// with ' or " and double their quote inside; one that is never closed is an error.
class Tokenizer
{
public:
    explicit Tokenizer(const QString &text)
        : m_text(text)
    { }

    // Throws common::Error naming the position of the fault.
    std::vector<Token> tokenize();

    // The text of a token as it stands in the statement, for messages.
    static QString describe(const QString &statement, const Token &token);

private:
    Token readQuoted(QChar quote, Token::Type type);
    Token readNumber();
    Token readWord();

    const QString &m_text;
    qsizetype m_i = 0;
};

} // namespace jetsql
