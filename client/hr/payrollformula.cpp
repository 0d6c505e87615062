/*
 * Compiles an arithmetic formula into a postfix program and runs that program on one line's column
 * values. The constructor hands the text to the nested Parser, which appends steps, notes the
 * columns read and tracks the deepest stack the steps will need. The first error stops the
 * parsing, and the constructor then drops the partial program. evaluate needs no parsing or syntax
 * checks of its own: it replays the steps on a stack sized from the recorded depth.
 */
#include "client/hr/payrollformula.h"

#include <algorithm>

namespace hr {

namespace {

constexpr int kMaxNesting = 64; // a formula has at most 250 characters; deeper is not a formula

} // namespace

// Recursive descent over the text: expr := term {(+|-) term}; term := factor {(*|/) factor};
// factor := [+|-] factor | number | column | "(" expr ")".
class PayrollFormula::Parser
{
public:
    Parser(PayrollFormula &f, const QString &text)
        : m_f(f)
        , m_s(text)
    { }

    // After a complete expression only spaces may remain. Without the last check "F01 F02" would
    // pass as plain F01.
    void run()
    {
        skipSpace();
        if (m_pos >= m_s.size())
            return fail(QStringLiteral("公式是空的"));
        expr();
        if (!m_f.m_error.isEmpty())
            return;
        skipSpace();
        if (m_pos < m_s.size())
            fail(unexpected());
    }

private:
    void skipSpace()
    {
        while (m_pos < m_s.size() && m_s.at(m_pos).isSpace())
            ++m_pos;
    }
    bool failed() const { return !m_f.m_error.isEmpty(); }
    // Keeps the first error only: callers further up may fail again while the recursion unwinds,
    // and their messages would be less exact.
    void fail(const QString &why)
    {
        if (m_f.m_error.isEmpty())
            m_f.m_error = why;
    }
    // Quotes the whole word at the current position, so "F99+1" reports "F99" and not just "F"; an
    // operator or other sign is quoted alone. Callers must leave m_pos at the start of the
    // offending text.
    QString unexpected() const
    {
        if (m_pos >= m_s.size())
            return QStringLiteral("公式不完整");
        int end = m_pos + 1;
        while (end < m_s.size() && (m_s.at(end).isLetterOrNumber() || m_s.at(end) == u'.'))
            ++end;
        if (!m_s.at(m_pos).isLetterOrNumber() && m_s.at(m_pos) != u'.')
            end = m_pos + 1;
        return QStringLiteral("第%1个字符起的“%2”不是栏目代码（F01至F34）、数字、运算符或括号")
            .arg(m_pos + 1)
            .arg(m_s.mid(m_pos, end - m_pos));
    }
    // Follows the stack as evaluate will see it: an operand adds one value, a binary operator
    // turns two into one, Neg changes nothing. F01+F02*F03 pushes three values before the first
    // operator, so m_depth becomes 3.
    void emit(Op op, int column = 0, double number = 0)
    {
        m_f.m_program.push_back({op, column, number});
        switch (op) {
        case Op::Number:
        case Op::Column:
            ++m_stack;
            m_f.m_depth = std::max(m_f.m_depth, m_stack);
            break;
        case Op::Neg: break;
        default: --m_stack;
        }
    }

    void expr()
    {
        term();
        while (!failed()) {
            skipSpace();
            if (m_pos >= m_s.size())
                return;
            const QChar c = m_s.at(m_pos);
            if (c != u'+' && c != u'-')
                return;
            ++m_pos;
            // The operator is emitted after its right operand, which gives postfix order. Looping
            // instead of recursing makes it left-associative: 9-3-2 becomes 9 3 - 2 - and yields
            // 4.
            term();
            emit(c == u'+' ? Op::Add : Op::Sub);
        }
    }
    void term()
    {
        factor();
        while (!failed()) {
            skipSpace();
            if (m_pos >= m_s.size())
                return;
            const QChar c = m_s.at(m_pos);
            if (c != u'*' && c != u'/')
                return;
            ++m_pos;
            factor();
            emit(c == u'*' ? Op::Mul : Op::Div);
        }
    }
    void factor()
    {
        if (failed())
            return;
        // Signs recurse through here as well as parentheses, so the limit bounds the call stack
        // for a long run of minus signs too.
        if (++m_nesting > kMaxNesting) {
            fail(QStringLiteral("括号嵌套太深"));
            return;
        }
        skipSpace();
        if (m_pos >= m_s.size()) {
            fail(unexpected());
        } else if (const QChar c = m_s.at(m_pos); c == u'+' || c == u'-') {
            // The sign applies to the next factor only and so binds tighter than * and /: -F01*2
            // negates F01 first, then multiplies. A plus sign needs no step.
            ++m_pos;
            factor();
            if (c == u'-')
                emit(Op::Neg);
        } else if (c == u'(') {
            ++m_pos;
            expr();
            skipSpace();
            if (!failed()) {
                if (m_pos < m_s.size() && m_s.at(m_pos) == u')')
                    ++m_pos;
                else
                    fail(m_pos >= m_s.size() ? QStringLiteral("缺少右括号") : unexpected());
            }
        } else if (c.isDigit() || c == u'.') {
            number();
        } else if (c == u'F' || c == u'f') {
            column();
        } else {
            fail(unexpected());
        }
        --m_nesting;
    }
    void number()
    {
        const int start = m_pos;
        while (m_pos < m_s.size() && (m_s.at(m_pos).isDigit() || m_s.at(m_pos) == u'.'))
            ++m_pos;
        bool ok = false;
        const double v = m_s.mid(start, m_pos - start).toDouble(&ok);
        if (!ok || (m_pos < m_s.size() && m_s.at(m_pos).isLetter())) {
            m_pos = start;
            return fail(unexpected());
        }
        emit(Op::Number, 0, v);
    }
    void column()
    {
        const int start = m_pos;
        int end = m_pos + 1;
        while (end < m_s.size() && m_s.at(end).isLetterOrNumber())
            ++end;
        const int c = columnNumber(QStringView(m_s).mid(start, end - start));
        if (c == 0)
            return fail(unexpected());
        // The position moves on only once the code is known to be good, so that a failure above
        // still points at its first character.
        m_pos = end;
        if (std::find(m_f.m_columns.begin(), m_f.m_columns.end(), c) == m_f.m_columns.end())
            m_f.m_columns.push_back(c);
        emit(Op::Column, c);
    }

    PayrollFormula &m_f;
    const QString &m_s;
    int m_pos = 0;
    int m_stack = 0;
    int m_nesting = 0;
};

PayrollFormula::PayrollFormula(const QString &text)
    : m_text(text)
{
    // Blank text is no error: error() stays empty, but with no program the formula is not valid
    // either.
    if (text.trimmed().isEmpty())
        return;
    Parser(*this, text).run();
    if (!m_error.isEmpty()) {
        m_program.clear();
        m_columns.clear();
    }
}

bool PayrollFormula::reads(int column) const
{
    return std::find(m_columns.begin(), m_columns.end(), column) != m_columns.end();
}

// Values must reach up to index kColumns. For F01-F02*2 with 10 and 3 the stack grows to 10, 3, 2,
// then shrinks to 10, 6 and finally to 4, the one value left at the bottom. A formula that is not
// valid gives 0 without setting the flag.
double PayrollFormula::evaluate(const double *values, bool *divisionByZero) const
{
    if (divisionByZero)
        *divisionByZero = false;
    if (!isValid())
        return 0;
    // a small fixed stack covers every formula of 250 characters; larger ones use the heap
    double local[64];
    std::vector<double> heap;
    double *stack = local;
    if (m_depth > 64) {
        heap.resize(size_t(m_depth));
        stack = heap.data();
    }
    int top = -1;
    for (const Step &s : m_program) {
        switch (s.op) {
        case Op::Number: stack[++top] = s.number; break;
        case Op::Column: stack[++top] = values[s.column]; break;
        case Op::Neg: stack[top] = -stack[top]; break;
        case Op::Add:
            stack[top - 1] += stack[top];
            --top;
            break;
        case Op::Sub:
            stack[top - 1] -= stack[top];
            --top;
            break;
        case Op::Mul:
            stack[top - 1] *= stack[top];
            --top;
            break;
        case Op::Div:
            // Gives up the whole formula, not just this quotient: 5+F01/F02 with F02 at 0 yields
            // 0, not 5.
            if (stack[top] == 0) {
                if (divisionByZero)
                    *divisionByZero = true;
                return 0;
            }
            stack[top - 1] /= stack[top];
            --top;
            break;
        }
    }
    return stack[0];
}

int PayrollFormula::columnNumber(QStringView code)
{
    // Exactly two digits are required, so "F5" and "F005" are refused; "F35" has the right shape
    // but falls to the range test below.
    if (code.size() != 3 || (code.at(0) != u'F' && code.at(0) != u'f') || !code.at(1).isDigit()
        || !code.at(2).isDigit())
        return 0;
    const int n = (code.at(1).digitValue()) * 10 + code.at(2).digitValue();
    return n >= 1 && n <= kColumns ? n : 0;
}

QString PayrollFormula::columnCode(int column)
{
    return QStringLiteral("F%1").arg(column, 2, 10, QLatin1Char('0'));
}

} // namespace hr
