/*
 * Turns a list of payroll items into an ordered plan of formulas and applies it to lines held in
 * memory. The constructor does the checking once: it filters out formulas that cannot be applied,
 * links the rest by the columns they read and set, looks for rings, and notes what it leaves out.
 * run then walks the plan over the lines, so an earlier formula's result is there for a later one
 * to read. Neither step touches a dataset; loading and saving values is the caller's job.
 */
#include "client/hr/payrollrecalc.h"

#include <QHash>

#include <functional>

namespace hr {

namespace {

QString itemTitle(const TGzItemInfor &item)
{
    return QStringLiteral("工资项目“%1”（%2）").arg(item.name, item.code);
}

} // namespace

PayrollRecalc::PayrollRecalc(const QList<TGzItemInfor> &items)
{
    struct Candidate {
        int index;
        int target;
        PayrollFormula formula;
    };
    std::vector<Candidate> candidates;
    for (int i = 0; i < items.size(); ++i) {
        const TGzItemInfor &item = items.at(i);
        // An item without a formula is passed over without a note. The flag is set before the
        // checks below, so hasFormula can be true while the plan is empty.
        if (item.formula.trimmed().isEmpty())
            continue;
        m_anyFormula = true;
        const QString title = itemTitle(item);
        PayrollFormula f(item.formula);
        if (!f.isValid()) {
            m_planNotes << QStringLiteral("%1的公式“%2”没有计算：%3。").arg(title, item.formula, f.error());
            continue;
        }
        const int target = PayrollFormula::columnNumber(item.code);
        // Also catches an item code that is no column code at all, since columnNumber returns 0
        // for it.
        if (target < kFirstNumber || target > kLastNumber) {
            m_planNotes << QStringLiteral("%1的公式没有计算：只有F01至F20栏目可以由公式计算。").arg(title);
            continue;
        }
        QStringList missing;
        // F21 to F29 lie between the amounts and the text columns. A formula reading F20, F22 and
        // F30 is refused with F22 alone in the note.
        for (int c : f.columns())
            if (c > kLastNumber && c < kFirstText)
                missing << PayrollFormula::columnCode(c);
        if (!missing.isEmpty()) {
            m_planNotes << QStringLiteral("%1的公式“%2”没有计算：工资表没有%3栏目。")
                               .arg(title, item.formula, missing.join(QStringLiteral("、")));
            continue;
        }
        candidates.push_back({i, target, std::move(f)});
    }

    // Which formula sets each column (the last in the list wins, as it runs last).
    QHash<int, int> setter; // column → candidate position
    // insert overwrites, so when two formulas set the same column the later one stays. Both remain
    // candidates.
    for (int k = 0; k < int(candidates.size()); ++k)
        setter.insert(candidates[size_t(k)].target, k);

    // A formula in a ring of formulas (itself included) has no value that list order could give.
    std::vector<int> state(candidates.size(), 0); // 0 unseen, 1 on the path, 2 done
    std::vector<bool> inRing(candidates.size(), false);
    std::vector<int> path;
    // Depth-first walk from a formula to those that set the columns it reads. Meeting one still on
    // the path closes a ring, and the path is marked backwards up to it. If F05 reads F06 and F06
    // reads F05, the walk goes from F05 to F06, finds F05 on the path and marks both. A formula
    // that merely leads into the ring lies before that point and is not marked.
    std::function<void(int)> visit = [&](int k) {
        state[size_t(k)] = 1;
        path.push_back(k);
        for (int c : candidates[size_t(k)].formula.columns()) {
            const auto it = setter.constFind(c);
            if (it == setter.constEnd())
                continue;
            const int next = it.value();
            if (state[size_t(next)] == 1) {
                for (auto p = path.rbegin(); p != path.rend(); ++p) {
                    inRing[size_t(*p)] = true;
                    if (*p == next)
                        break;
                }
            } else if (state[size_t(next)] == 0) {
                visit(next);
            }
        }
        path.pop_back();
        state[size_t(k)] = 2;
    };
    for (int k = 0; k < int(candidates.size()); ++k)
        if (state[size_t(k)] == 0)
            visit(k);

    QHash<int, int> done; // columns already set by an applied formula
    for (int k = 0; k < int(candidates.size()); ++k) {
        Candidate &cand = candidates[size_t(k)];
        const TGzItemInfor &item = items.at(cand.index);
        if (inRing[size_t(k)]) {
            m_planNotes << (cand.formula.reads(cand.target)
                                ? QStringLiteral("%1的公式“%2”没有计算：公式引用了它自己的栏目。")
                                      .arg(itemTitle(item), item.formula)
                                : QStringLiteral("%1的公式“%2”没有计算：它与其它项目的公式互相引用。")
                                      .arg(itemTitle(item), item.formula));
            continue;
        }
        QStringList later;
        for (int c : cand.formula.columns()) {
            const auto it = setter.constFind(c);
            // A read column earns the note if some formula sets it, none applied so far has done
            // so, and its setter is not in a ring. With F06 = F05*2 listed before F05 = F01+F02,
            // F06 works with the F05 already on the line. Ring members are left out because they
            // will not run at all.
            if (it != setter.constEnd() && !done.contains(c) && !inRing[size_t(it.value())])
                later << PayrollFormula::columnCode(c);
        }
        if (!later.isEmpty())
            m_planNotes << QStringLiteral("%1的公式用到的%2在列表中排在它后面，按计算前的数值计算。")
                               .arg(itemTitle(item), later.join(QStringLiteral("、")));
        done.insert(cand.target, 1);
        // The formula is moved out of the candidate, so this comes after the last use of
        // cand.formula in the loop.
        m_plan.push_back({cand.target, item.name, std::move(cand.formula)});
    }
}

// Two applied formulas may share a column; it is returned once, in order of first use.
std::vector<int> PayrollRecalc::targetColumns() const
{
    std::vector<int> out;
    for (const Step &s : m_plan)
        if (std::find(out.begin(), out.end(), s.target) == out.end())
            out.push_back(s.target);
    return out;
}

QStringList PayrollRecalc::run(std::vector<PayrollLine> &lines, int maxLineNotes) const
{
    QStringList notes;
    int more = 0;
    // The formula loop is the outer one: a step finishes all lines before the next begins. Within
    // a line, later steps read what earlier ones stored.
    for (const Step &s : m_plan) {
        for (PayrollLine &line : lines) {
            bool byZero = false;
            line.values[size_t(s.target)] = s.formula.evaluate(line.values.data(), &byZero);
            if (!byZero)
                continue;
            // The limit is shared by all formulas. With 25 zero divisions and a limit of 20 there
            // are 20 single notes and a last one giving the count 5.
            if (notes.size() < maxLineNotes)
                notes << QStringLiteral("“%1”一行的“%2”除数为零，按0计算。").arg(line.label, s.name);
            else
                ++more;
        }
    }
    if (more > 0)
        notes << QStringLiteral("另有%1行除数为零，按0计算。").arg(more);
    return notes;
}

} // namespace hr
