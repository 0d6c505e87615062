/*
 * Cuts a Jet SQL statement into tokens in one pass from left to right. tokenize() skips white
 * space and picks a reader by the next character; the readers share the cursor m_i, entering with
 * it on the token's first character and leaving it just past the last. m_i is not reset, so a
 * second tokenize() on the same object would give only the End token. The text is held by
 * reference and must outlive the object.
 */
#include "server/jetsql/tokenizer.h"

#include "common/error.h"

namespace jetsql {

namespace {

// isLetter() goes by Unicode, so unquoted Chinese names are words too. A digit or $ may only
// follow the first character.
bool isWordStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

} // namespace

// The token must come from this same statement, as its offsets are used to cut the text. Anything
// over 40 characters is shortened to 37 and three dots.
QString Tokenizer::describe(const QString &statement, const Token &token)
{
    if (token.type == Token::Type::End)
        return QStringLiteral("end of statement");
    QString s = statement.mid(token.pos, token.length);
    if (s.size() > 40)
        s = s.left(37) + QStringLiteral("...");
    return s;
}

std::vector<Token> Tokenizer::tokenize()
{
    std::vector<Token> out;
    // One token per three characters is only a first guess at the capacity; the vector still grows
    // when there are more.
    out.reserve(size_t(m_text.size() / 3 + 2));
    while (true) {
        while (m_i < m_text.size() && m_text[m_i].isSpace())
            ++m_i;
        if (m_i >= m_text.size())
            break;
        const QChar c = m_text[m_i];
        // Tells a separating dot from a decimal point: t.5 gives t, the dot and 5, while =.5 gives
        // = and the number .5.
        const auto prevIsName = [&out] {
            if (out.empty())
                return false;
            const Token &p = out.back();
            return p.type == Token::Type::Word || p.type == Token::Type::QuotedName
                || p.isSymbol(QLatin1StringView(")"));
        };
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            out.push_back(readQuoted(c, Token::Type::Text));
        } else if (c == QLatin1Char('[')) {
            out.push_back(readQuoted(QLatin1Char(']'), Token::Type::QuotedName));
        } else if (c == QLatin1Char('`')) {
            out.push_back(readQuoted(QLatin1Char('`'), Token::Type::QuotedName));
        } else if (c == QLatin1Char('#')) {
            out.push_back(readQuoted(QLatin1Char('#'), Token::Type::Date));
        } else if (c.isDigit()
                   || (c == QLatin1Char('.') && m_i + 1 < m_text.size() && m_text[m_i + 1].isDigit()
                       && !prevIsName())) {
            out.push_back(readNumber());
        } else if (isWordStart(c)) {
            out.push_back(readWord());
        } else {
            Token t;
            t.type = Token::Type::Symbol;
            t.pos = int(m_i);
            // At the end of the text n is a null character, which matches no second half of an
            // operator.
            const QChar n = m_i + 1 < m_text.size() ? m_text[m_i + 1] : QChar();
            // The pairs <>, <= and >= are tried before single characters, or they would fall apart
            // into two symbols.
            if ((c == QLatin1Char('<') && (n == QLatin1Char('>') || n == QLatin1Char('=')))
                || (c == QLatin1Char('>') && n == QLatin1Char('='))) {
                t.value = QString(c) + n;
            } else if (QStringView(u"(),.;*/\\+-&^=<>!?").contains(c)) {
                t.value = QString(c);
            } else {
                throw common::Error(QStringLiteral("Syntax error at position %1: unexpected character \"%2\"")
                                        .arg(m_i)
                                        .arg(c));
            }
            t.length = int(t.value.size());
            m_i += t.length;
            out.push_back(t);
        }
    }
    // The list is closed by an End token of zero length placed one past the last character, so
    // even an empty statement yields one token.
    Token end;
    end.type = Token::Type::End;
    end.pos = int(m_text.size());
    out.push_back(end);
    return out;
}

// Only a text literal may hold its own closing mark. For 'it''s' the first round takes it and one
// quote, the second takes s, giving it's with length 7. A name or date ends at the first closing
// mark.
Token Tokenizer::readQuoted(QChar close, Token::Type type)
{
    Token t;
    t.type = type;
    t.pos = int(m_i);
    const QChar open = m_text[m_i];
    ++m_i;
    QString value;
    while (true) {
        // the text up to the next closing character goes in one piece
        const qsizetype end = m_text.indexOf(close, qsizetype(m_i));
        if (end < 0) {
            const char *what = type == Token::Type::Text ? "text literal"
                : type == Token::Type::Date              ? "date literal"
                                                         : "bracketed name";
            throw common::Error(
                QStringLiteral("Syntax error at position %1: unterminated %2 starting with %3")
                    .arg(t.pos)
                    .arg(QLatin1String(what))
                    .arg(open));
        }
        value += QStringView(m_text).mid(qsizetype(m_i), end - qsizetype(m_i));
        m_i = end;
        // A text literal doubles its quote to hold it.
        if (type == Token::Type::Text && m_i + 1 < m_text.size() && m_text[m_i + 1] == close) {
            value += close;
            m_i += 2;
            continue;
        }
        ++m_i;
        break;
    }
    t.value = value;
    // The length counts the marks and doubled quotes that value leaves out, so describe() can show
    // the source form.
    t.length = int(m_i) - t.pos;
    return t;
}

// Accepts 12, 1.5, .5 and 1. with nothing after the point; the sign is left to a separate symbol.
Token Tokenizer::readNumber()
{
    Token t;
    t.type = Token::Type::Number;
    t.pos = int(m_i);
    while (m_i < m_text.size() && m_text[m_i].isDigit())
        ++m_i;
    if (m_i < m_text.size() && m_text[m_i] == QLatin1Char('.')) {
        ++m_i;
        while (m_i < m_text.size() && m_text[m_i].isDigit())
            ++m_i;
    }
    // The exponent is looked at through j and taken only if a digit follows: 1e+5 is one number,
    // but 12e gives the number 12 and the word e.
    if (m_i < m_text.size() && (m_text[m_i] == QLatin1Char('e') || m_text[m_i] == QLatin1Char('E'))) {
        qsizetype j = m_i + 1;
        if (j < m_text.size() && (m_text[j] == QLatin1Char('+') || m_text[j] == QLatin1Char('-')))
            ++j;
        if (j < m_text.size() && m_text[j].isDigit()) {
            m_i = j;
            while (m_i < m_text.size() && m_text[m_i].isDigit())
                ++m_i;
        }
    }
    t.length = int(m_i) - t.pos;
    t.value = m_text.mid(t.pos, t.length);
    return t;
}

Token Tokenizer::readWord()
{
    Token t;
    t.type = Token::Type::Word;
    t.pos = int(m_i);
    while (m_i < m_text.size() && isWordChar(m_text[m_i]))
        ++m_i;
    t.length = int(m_i) - t.pos;
    t.value = m_text.mid(t.pos, t.length);
    return t;
}

} // namespace jetsql
