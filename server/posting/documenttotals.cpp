/*
 * Refuses a save when a document's total JE differs from the sum of its stored lines. One
 * registered check gathers the documents that the events touched, then reads each header and sums
 * its lines in the database. It has to run after all rows are written, because it compares stored
 * rows, not the values in the events.
 */
#include "server/posting/documenttotals.h"

#include "common/error.h"
#include "server/module/posting.h"
#include "server/posting/numbers.h"

#include <QSet>

namespace posting {

using module::Change;
using module::PostingContext;
using module::RowEvent;

QString DocumentTotals::lineAmount(LineAmount rule)
{
    switch (rule) {
    // NSL is a percentage: SL 2, DJ 10 and NSL 17 give 2 × 10 × 1.17 = 23.4.
    case LineAmount::Taxed: return QStringLiteral("D.SL * D.DJ * (D.NSL / 100 + 1)");
    case LineAmount::Plain: return QStringLiteral("D.SL * D.DJ");
    case LineAmount::PriceChange: return QStringLiteral("(D.DJ - D.JDJ) * D.SL");
    case LineAmount::Column: return QStringLiteral("D.JE");
    case LineAmount::None: break;
    }
    return {};
}

void DocumentTotals::install(module::PostingRegistry &registry, const QList<DocumentSettings> &families)
{
    struct Kind {
        QString header, lines, amount;
    };
    // The kinds by the providers of their headers and of their lines (lower case).
    auto byHeader = std::make_shared<QHash<QString, Kind>>();
    auto byLines = std::make_shared<QHash<QString, Kind>>();
    for (const DocumentSettings &s : families) {
        // Kinds without a rule or without lines are left out, so the empty result of lineAmount
        // never reaches a query.
        if (s.total == LineAmount::None || !s.lines)
            continue;
        const Kind k{QLatin1String(s.header), QLatin1String(s.lines), lineAmount(s.total)};
        byHeader->insert(QString::fromLatin1(s.headerProvider).toLower(), k);
        // Documents whose lines do not post are written through their lines' dataset all the same.
        const QString lineProvider =
            s.lineProvider ? QString::fromLatin1(s.lineProvider) : u'p' + QString::fromLatin1(s.lines);
        byLines->insert(lineProvider.toLower(), k);
    }
    // The check shares ownership of both lookups, since it runs after install has returned.
    registry.addCheck(byHeader->keys() + byLines->keys(), [byHeader, byLines](PostingContext &ctx, const QList<RowEvent> &events) {
        // Every document a save touched, once: (header table, ID) with its kind.
        QHash<QString, QSet<qint64>> touched;
        QHash<QString, Kind> kinds;
        const auto touch = [&](const Kind &k, qint64 id) {
            if (id == 0)
                return;
            touched[k.header].insert(id);
            kinds.insert(k.header, k);
        };
        for (const RowEvent &e : events) {
            const QString provider = module::lowerName(e.provider);
            if (const auto h = byHeader->constFind(provider); h != byHeader->cend()) {
                if (e.change != Change::Delete)
                    touch(*h, identifier(e.newValues.value(QStringLiteral("ID"))));
            } else if (const auto l = byLines->constFind(provider); l != byLines->cend()) {
                // A line moved to another document changes both sums, so the old and the new ZBID
                // count as touched; the set keeps a document with many changed lines to one check.
                touch(*l, identifier(e.oldValues.value(QStringLiteral("ZBID"))));
                touch(*l, identifier(e.newValues.value(QStringLiteral("ZBID"))));
            }
        }
        for (auto it = touched.cbegin(); it != touched.cend(); ++it) {
            const Kind &k = kinds[it.key()];
            for (qint64 id : it.value()) {
                const QList<QVariantList> header =
                    ctx.rows(QStringLiteral("select JE, DJBH from %1 where ID = ?").arg(k.header), {id});
                if (header.isEmpty())
                    continue; // deleted, or lines of a header not written yet
                const double total = roundDecimals(
                    number(ctx.value(
                        QStringLiteral("select sum(%1) from %2 D where D.ZBID = ?").arg(k.amount, k.lines),
                        {id})),
                    2);
                const double je = number(header.first().value(0));
                // The sum is rounded but JE is not, so the tolerance lets half a cent through and
                // stops a whole one: lines of 23.398 give 23.4, so a JE of 23.40 passes and 23.39
                // is refused.
                if (qAbs(je - total) > 0.0051)
                    throw common::Error(
                        QStringLiteral("单据“%1”的总金额 %2 与明细合计 %3 不符，单据未保存。")
                            .arg(header.first().value(1).toString(), numberText(je), numberText(total)));
            }
        }
    });
}

} // namespace posting
