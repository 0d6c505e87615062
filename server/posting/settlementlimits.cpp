/*
 * Refuses a save that leaves a document settled for more than its amount. install() derives from
 * the family settings which line providers raise which settled column; the check collects the
 * documents named by the save's lines, then reads each one's amount and settled total back from
 * its own row. That total must therefore be posted before the check runs.
 */
#include "server/posting/settlementlimits.h"

#include "common/error.h"
#include "server/module/posting.h"
#include "server/posting/numbers.h"

#include <QSet>

namespace posting {

using module::PostingContext;
using module::RowEvent;

void SettlementLimits::install(module::PostingRegistry &registry, const QList<DocumentSettings> &families)
{
    struct Settled {
        QString table, column, key;
    };
    // The settling figures of line providers (lower case): a line figure keyed by the document
    // it settles.
    auto byLines = std::make_shared<QHash<QString, QList<Settled>>>();
    // Picks the figures that lines add to the document named in DDID. Figures with a negative sign
    // lower the column and cannot push it past the limit, so they are left out.
    for (const DocumentSettings &s : families)
        for (const Figure &f : s.lineFigures)
            if (QLatin1String(f.key) == QLatin1String("DDID") && f.sign > 0 && s.lineProvider)
                (*byLines)[QString::fromLatin1(s.lineProvider).toLower()].append(
                    {QLatin1String(f.table), QLatin1String(f.column), QLatin1String(f.key)});
    // The hash is shared because the lambda outlives install(). Its keys are lower case, hence the
    // lowered provider name in the lookup.
    registry.addCheck(byLines->keys(), [byLines](PostingContext &ctx, const QList<RowEvent> &events) {
        QHash<QString, QSet<qint64>> touched; // "table\ncolumn" -> settled documents
        for (const RowEvent &e : events) {
            const auto it = byLines->constFind(module::lowerName(e.provider));
            if (it == byLines->cend())
                continue;
            for (const Settled &s : *it) {
                const qint64 id = identifier(e.newValues.value(s.key));
                // ID 0 stands for a line that settles no document. The newline joins table and
                // column into one key that section() splits again below, and the set makes several
                // lines on one document cost a single query.
                if (id != 0)
                    touched[s.table + u'\n' + s.column].insert(id);
            }
        }
        for (auto it = touched.cbegin(); it != touched.cend(); ++it) {
            const QString table = it.key().section(u'\n', 0, 0), column = it.key().section(u'\n', 1, 1);
            for (qint64 id : it.value()) {
                const QList<QVariantList> rows =
                    ctx.rows(QStringLiteral("select JE, %1, DJBH from %2 where ID = %3")
                                 .arg(column, table, numberText(id)));
                if (rows.isEmpty())
                    continue;
                const double je = number(rows.first().value(0)), settled = number(rows.first().value(1));
                // Half a hundredth is allowed for rounding: against an amount of 100, a settled
                // total of 100.004 passes and 100.01 is refused.
                if (settled > je + 0.005)
                    throw common::Error(
                        QStringLiteral("单据“%1”的金额为 %2，结算后的合计 %3 超过了它，单据未保存。")
                            .arg(rows.first().value(2).toString(), numberText(je),
                                 numberText(roundDecimals(settled, 2))));
            }
        }
    });
}

} // namespace posting
