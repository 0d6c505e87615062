#pragma once

#include "client/hr/payrollformula.h"
#include "client/hr/tgziteminfors.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace hr {

// One line of a payroll sheet as the recalculation sees it: the columns' values (index 1 .. 34,
// text columns read as numbers, anything else 0) and a label naming the line in messages.
struct PayrollLine {
    QString label; // "0001 张三"
    std::array<double, PayrollFormula::kColumns + 1> values{};
};

// Recalculating a month's formula items over its lines: each item with a formula, in list order,
// sets its column of every line to the formula's value on that line, later formulas seeing the
// results of earlier ones.
//
// Nothing is skipped silently. A formula that is not an expression over F01 to F34, numbers,
// + - * / and parentheses, one whose column is not a number column of the sheet (F01 to F20),
// one reading columns the sheet does not have (F21 to F29), and formulas that depend on
// themselves (directly, or in a ring through other formula items) are not applied, each with a
// note naming the item and the reason. A formula reading a column whose own formula comes later
// in the list is applied with the value that column holds then, and a note says so. A division by
// zero gives 0 on that line and a note names the line.
class PayrollRecalc
{
public:
    explicit PayrollRecalc(const QList<TGzItemInfor> &items);

    // Whether any item has a formula (with none, recalculating changes nothing).
    bool hasFormula() const { return m_anyFormula; }
    // The formulas applied, in order.
    int appliedCount() const { return int(m_plan.size()); }
    // Notes on the formulas themselves (skipped ones, order), known before any line is seen.
    const QStringList &planNotes() const { return m_planNotes; }
    // The columns the formulas set.
    std::vector<int> targetColumns() const;

    // Recalculates the lines in place; returns the notes on lines (divisions by zero), at most
    // `maxLineNotes` of them, then one counting the rest.
    QStringList run(std::vector<PayrollLine> &lines, int maxLineNotes = 20) const;

    // The first number column and the last: only these hold amounts.
    static constexpr int kFirstNumber = 1, kLastNumber = 20;
    static constexpr int kFirstText = 30;

private:
    struct Step {
        int target;
        QString name;
        PayrollFormula formula;
    };
    std::vector<Step> m_plan;
    QStringList m_planNotes;
    bool m_anyFormula = false;
};

} // namespace hr
