/*
 * Refuses a save whose return lines would give back more than the line they name ever moved. The
 * check first gathers the distinct source lines touched by the save's events, then compares each
 * one's quantity with the sum of all stored returns naming it. It relies on the rows being written
 * already, because the sum is read from the database and not from the events.
 */
#include "server/posting/returnlimits.h"

#include "common/error.h"
#include "server/posting/numbers.h"

#include <QSet>

namespace posting {

using module::Change;
using module::PostingContext;
using module::RowEvent;

namespace {

struct ReturnLink {
    const char *provider; // the returning lines' provider
    const char *lines;    // their table
    const char *source;   // the line table of the documents returned from
};

const ReturnLink kLinks[] = {
    {"pCgth", "CGTH", "CGSH"}, // purchase return ← purchase receipt
    {"pXsth", "XSTH", "XSKD"}, // sales return ← sales issue
    {"pTl", "TL", "LL"},       // material return ← requisition
};

// The result points into the static table, so it stays valid and can serve as a hash key: equal
// links have equal addresses. Providers outside the table give null.
const ReturnLink *linkOf(const QString &provider)
{
    for (const ReturnLink &l : kLinks)
        if (provider.compare(QLatin1String(l.provider), Qt::CaseInsensitive) == 0)
            return &l;
    return nullptr;
}

} // namespace

void ReturnLimits::install(module::PostingRegistry &registry)
{
    QStringList providers;
    for (const ReturnLink &l : kLinks)
        providers << QLatin1String(l.provider);
    registry.addCheck(providers, [](PostingContext &ctx, const QList<RowEvent> &events) {
        using Key = QPair<QString, qint64>; // source bill number, line number
        // A set per link, so a source line named by several rows of one save is queried once.
        QHash<const ReturnLink *, QSet<Key>> touched;
        for (const RowEvent &e : events) {
            if (e.change == Change::Delete)
                continue; // giving back less never passes a limit
            const ReturnLink *link = linkOf(e.provider);
            if (!link)
                continue;
            // Only the new values count: when a row is moved to another source line, the one it
            // named before can only have less returned. A blank bill number marks a return without
            // a source, which has no limit.
            const QString bill = e.newValues.value(QStringLiteral("SRCNO")).toString().trimmed();
            if (!bill.isEmpty())
                touched[link].insert({bill, identifier(e.newValues.value(QStringLiteral("SRCSEQ")))});
        }
        for (auto it = touched.cbegin(); it != touched.cend(); ++it) {
            const ReturnLink &link = *it.key();
            for (const Key &k : it.value()) {
                const QString where = QStringLiteral(" where DJBH = %1 and HH = %2")
                                          .arg(textLiteral(k.first), numberText(k.second));
                const QList<QVariantList> source =
                    ctx.rows(QStringLiteral("select SL from %1").arg(QLatin1String(link.source)) + where);
                if (source.isEmpty())
                    throw common::Error(QStringLiteral("退回的单据“%1”没有第 %2 行，单据未保存。")
                                            .arg(k.first, numberText(k.second)));
                const double moved = number(source.first().value(0));
                // Includes returns saved earlier as well as those of this save: with 10 moved, 6
                // returned before and 5 now, the sum is 11 and the save is refused.
                const double returned = number(ctx.value(
                    QStringLiteral("select sum(SL) from %1 where SRCNO = %2 and SRCSEQ = %3")
                        .arg(QLatin1String(link.lines), textLiteral(k.first), numberText(k.second))));
                // The margin absorbs binary rounding: returns of 0.1 and 0.2 sum to slightly more
                // than 0.3 and must still pass against 0.3.
                if (returned > moved + 1e-9)
                    throw common::Error(
                        QStringLiteral("单据“%1”第 %2 行的数量为 %3，退回合计 %4 超过了它，单据未保存。")
                            .arg(k.first, numberText(k.second), numberText(moved),
                                 numberText(roundDecimals(returned, 3))));
            }
        }
    });
}

} // namespace posting
