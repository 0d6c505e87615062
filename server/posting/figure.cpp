/*
 * Collects the balance changes that rows cause and writes them as relative updates. Callers add a
 * row's old values with -1 and its new ones with +1; nothing reaches the database until flush,
 * which also empties the batch for reuse.
 */
#include "server/posting/figure.h"

#include "server/module/posting.h"
#include "server/posting/numbers.h"

#include <algorithm>

namespace posting {

QStringList Figure::fields() const
{
    QStringList out{QLatin1String(key), QLatin1String(amount)};
    if (less)
        out << QLatin1String(less);
    if (kind)
        out << QLatin1String(kind);
    return out;
}

void FigureBatch::add(const Figure &f, const module::RowValues &row, int direction)
{
    if (f.kind && number(row.value(QLatin1String(f.kind))) != f.code)
        return;
    double amount = number(row.value(QLatin1String(f.amount)));
    if (f.less)
        amount -= number(row.value(QLatin1String(f.less)));
    // Taking back JE 100 and applying JE 130 with sign +1 gives -100 and then +130, so the entry
    // holds 30 when flush runs.
    const double delta = direction * f.sign * amount;
    const QString table = QLatin1String(f.table);
    const QString column = QLatin1String(f.column);
    const qint64 id = identifier(row.value(QLatin1String(f.key)));
    auto change = std::find_if(m_changes.begin(), m_changes.end(),
                               [&](const Change &c) { return c.id == id && c.table == table; });
    if (change == m_changes.end()) {
        m_changes.append(Change{table, id, {}});
        // append may move the list's storage, so the iterator from the search must be fetched
        // anew.
        change = m_changes.end() - 1;
    }
    auto entry = std::find_if(change->columns.begin(), change->columns.end(),
                              [&](const auto &c) { return c.first == column; });
    if (entry == change->columns.end())
        change->columns.append({column, delta});
    else
        entry->second += delta;
}

void FigureBatch::add(const QList<Figure> &figures, const module::RowValues &row, int direction)
{
    for (const Figure &f : figures)
        add(f, row, direction);
}

void FigureBatch::flush(module::PostingContext &ctx)
{
    for (const Change &c : std::as_const(m_changes)) {
        QStringList sets;
        QVariantList values;
        for (const auto &[column, delta] : c.columns) {
            // Changes that cancelled out write nothing, and a row left without any column gets no
            // statement.
            if (sameAmount(delta, 0))
                continue;
            sets << QString(column + QStringLiteral(" = ") + column + QStringLiteral(" + ?"));
            values << numberValue(delta);
        }
        if (sets.isEmpty())
            continue;
        // The ID binds last, matching its place after the set list.
        values << c.id;
        ctx.exec(QStringLiteral("update %1 set %2 where ID = ?").arg(c.table, sets.join(u", ")), values);
    }
    m_changes.clear();
}

} // namespace posting
