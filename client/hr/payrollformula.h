#pragma once

#include <QString>

#include <vector>

namespace hr {

// A payroll item's formula: an expression over the line's columns F01 to F34, numbers, + - * /
// and parentheses (a sign before a factor is allowed). It is parsed once into a small program and
// evaluated per line here, never turned into SQL, so a formula cannot do anything but arithmetic
// on its own line.
class PayrollFormula
{
public:
    static constexpr int kColumns = 34; // F01 .. F34

    // Parses `text`; on failure error() says why (in the user's words) and the formula is invalid.
    explicit PayrollFormula(const QString &text = QString());

    bool isValid() const { return m_error.isEmpty() && !m_program.empty(); }
    bool isEmpty() const { return m_text.trimmed().isEmpty(); }
    const QString &text() const { return m_text; }
    const QString &error() const { return m_error; }

    // The column numbers (1 .. 34) the formula reads, each once, in order of first use.
    const std::vector<int> &columns() const { return m_columns; }
    bool reads(int column) const;

    // The value for one line: `values[c]` is column c (index 0 unused, 1 .. 34). A division by
    // zero makes the whole result 0 and sets *divisionByZero.
    double evaluate(const double *values, bool *divisionByZero = nullptr) const;

    // "F05" → 5; 0 when the text is not a column code F01 .. F34 (case ignored).
    static int columnNumber(QStringView code);
    static QString columnCode(int column); // 5 → "F05"

private:
    enum class Op : unsigned char { Number, Column, Add, Sub, Mul, Div, Neg };
    struct Step {
        Op op;
        int column = 0;
        double number = 0;
    };
    class Parser;

    QString m_text;
    QString m_error;
    std::vector<Step> m_program; // postfix
    std::vector<int> m_columns;
    int m_depth = 0; // stack needed
};

} // namespace hr
