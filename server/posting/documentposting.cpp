/*
 * Applies and takes back the effects of a document's header and lines on figures, on the stock
 * HPKC.JCS and on the costs and price in HP. Both handlers share one constant DocumentPosting,
 * which keeps nothing between events. A line posts through postLine, at the Place that linePlace
 * takes from the stored header or, while there is none, from the line itself. A header that is
 * inserted or changed later moves the stored lines to its own place. An effect must be taken back
 * with the same place and quantity rule it was applied with, or stock drifts.
 */
#include "server/posting/documentposting.h"

#include "common/error.h"
#include "server/module/posting.h"
#include "server/posting/averagecost.h"
#include "server/posting/numbers.h"
#include "server/posting/rowchanges.h"

#include <memory>

namespace posting {

using module::Change;
using module::PostingContext;
using module::RowEvent;
using module::RowValues;

namespace {

const QString kId = QStringLiteral("ID");
const QString kZbid = QStringLiteral("ZBID");
const QString kItem = QStringLiteral("HPID");
const QString kQuantity = QStringLiteral("SL");
const QString kPrice = QStringLiteral("DJ");
const QString kOldCost = QStringLiteral("JDJ");
const QString kReturned = QStringLiteral("THSL");
const QString kBook = QStringLiteral("F1");
const QString kDirection = QStringLiteral("CRLX");
const QString kVariant = QStringLiteral("CZY");

// Names that differ only in case count as one field, so a figure naming hpid adds no second column
// beside HPID.
void addOnce(QStringList &list, const QString &name)
{
    if (!list.contains(name, Qt::CaseInsensitive))
        list << name;
}

// The count variants that enter quantities to add ("库存初始单", "库存调整单"); the counting
// variant "盘点单" (and a count of no known variant) posts counted minus book.
bool entersPlainQuantity(const QVariant &variant)
{
    const QString v = variant.toString().trimmed().toUpper();
    return v == QLatin1String("KCCS") || v == QLatin1String("KCTZ");
}

void moveStock(PostingContext &ctx, qint64 item, qint64 warehouse, double delta)
{
    // A line whose quantity comes to zero issues no statement.
    if (sameAmount(delta, 0))
        return;
    ctx.exec(QStringLiteral("update HPKC set JCS = JCS + ? where HPID = ? and CKID = ?"),
             {numberValue(delta), item, warehouse});
}

} // namespace

// Works out once which fields each effect depends on. The handlers compare just these to decide
// whether a modify has to post, so a setting that makes an effect depend on a further field must
// add that field here, or a change to it goes unposted.
DocumentPosting::DocumentPosting(DocumentSettings settings)
    : m_s(std::move(settings))
{
    for (const Figure &f : std::as_const(m_s.headerFigures))
        for (const QString &n : f.fields())
            addOnce(m_headerFigureFields, n);

    QStringList ownPlace; // the header fields that a line carries a copy of
    for (const StockLeg &leg : std::as_const(m_s.stock)) {
        addOnce(m_placeFields, QLatin1String(leg.warehouse));
        addOnce(ownPlace, QLatin1String(leg.warehouse));
        if (leg.sign == 0) {
            addOnce(m_placeFields, kDirection);
            addOnce(ownPlace, kDirection);
        }
    }
    // CZY stays out of ownPlace because the lines hold no copy of it; storedLines would otherwise
    // ask their table for it.
    if (!m_s.stock.isEmpty() && m_s.quantity == LineQuantity::CountedLessBook)
        addOnce(m_placeFields, kVariant);

    if (!m_s.stock.isEmpty() || m_s.averageCost || m_s.costAdjustment || m_s.latestPrice)
        addOnce(m_lineWatched, kItem);
    if (!m_s.stock.isEmpty() || m_s.averageCost)
        addOnce(m_lineWatched, kQuantity);
    if (m_s.averageCost || m_s.costAdjustment || m_s.latestPrice)
        addOnce(m_lineWatched, kPrice);
    if (!m_s.stock.isEmpty() && m_s.quantity == LineQuantity::LessReturned)
        addOnce(m_lineWatched, kReturned);
    if (!m_s.stock.isEmpty() && m_s.quantity == LineQuantity::CountedLessBook)
        addOnce(m_lineWatched, kBook);
    for (const Figure &f : std::as_const(m_s.lineFigures))
        for (const QString &n : f.fields())
            addOnce(m_lineWatched, n);

    // JDJ is read but not watched: applying a line sets the cost to DJ whatever JDJ holds, and
    // only taking it back needs the old cost.
    m_lineColumns = m_lineWatched;
    if (m_s.costAdjustment)
        addOnce(m_lineColumns, kOldCost);
    for (const QString &n : std::as_const(ownPlace))
        addOnce(m_lineColumns, n);
}

void DocumentPosting::install(module::PostingRegistry &registry, const DocumentSettings &settings)
{
    // Both handlers hold the same shared pointer, so the posting lives as long as either is
    // registered.
    auto posting = std::make_shared<const DocumentPosting>(settings);
    registry.add(QLatin1String(settings.headerProvider),
                 [posting](PostingContext &ctx, const RowEvent &e) { posting->header(ctx, e); });
    if (settings.lineProvider)
        registry.add(QLatin1String(settings.lineProvider),
                     [posting](PostingContext &ctx, const RowEvent &e) { posting->line(ctx, e); });
}

// Entry i of warehouses and signs belongs to leg i of the settings, so two places of one document
// kind can be compared leg by leg.
DocumentPosting::Place DocumentPosting::placeOf(const RowValues &values, bool isHeader) const
{
    Place p;
    for (const StockLeg &leg : m_s.stock) {
        p.warehouses << identifier(values.value(QLatin1String(leg.warehouse)));
        if (leg.sign != 0)
            p.signs << leg.sign;
        else
            p.signs << (identifier(values.value(kDirection)) == 1 ? -1 : 1);
    }
    // a line does not know its count's variant: until its header is written it counts as counted
    p.lessBook = m_s.quantity == LineQuantity::CountedLessBook
        && !(isHeader && entersPlainQuantity(values.value(kVariant)));
    return p;
}

std::optional<RowValues> DocumentPosting::storedHeader(PostingContext &ctx, qint64 id) const
{
    // With no place fields there is nothing to read, and the empty values still count as a header
    // found. Only a missing row gives no value, which sends linePlace to the line's own copies.
    if (m_placeFields.isEmpty())
        return RowValues();
    const QList<QVariantList> rows = ctx.rows(QStringLiteral("select %1 from %2 where ID = ?")
                                                  .arg(m_placeFields.join(u", "), QLatin1String(m_s.header)),
                                              {id});
    if (rows.isEmpty())
        return std::nullopt;
    return rowValues(m_placeFields, rows.first());
}

DocumentPosting::Place DocumentPosting::linePlace(const std::optional<RowValues> &header,
                                                  const RowValues &line) const
{
    return header ? placeOf(*header, true) : placeOf(line, false);
}

// Must agree with quantityExpression, the same rule in SQL: stock applied here line by line may be
// taken back there in one statement. With SL 10 and F1 4, a counted line gives 6 and one that
// enters a plain quantity gives 10.
double DocumentPosting::quantity(const RowValues &line, const Place &place) const
{
    double q = number(line.value(kQuantity));
    if (m_s.quantity == LineQuantity::LessReturned)
        q -= number(line.value(kReturned));
    else if (m_s.quantity == LineQuantity::CountedLessBook && place.lessBook)
        q -= number(line.value(kBook));
    return q;
}

// The parentheses matter because moveStoredLines puts a plus or minus in front: with SL 10 and
// THSL 4, - (10 - 4) takes 6 away, while - 10 - 4 would take 14.
QString DocumentPosting::quantityExpression(const Place &place) const
{
    if (m_s.quantity == LineQuantity::LessReturned)
        return QStringLiteral("(J.SL - J.THSL)");
    if (m_s.quantity == LineQuantity::CountedLessBook && place.lessBook)
        return QStringLiteral("(J.SL - J.F1)");
    return QStringLiteral("J.SL");
}

QList<RowValues> DocumentPosting::storedLines(PostingContext &ctx, qint64 id, bool lastFirst) const
{
    const QList<QVariantList> rows = ctx.rows(QStringLiteral("select %1 from %2 where ZBID = ? order by HH%3")
                                                  .arg(m_lineColumns.join(u", "), QLatin1String(m_s.lines),
                                                       lastFirst ? QStringLiteral(" desc") : QString()),
                                              {id});
    QList<RowValues> out;
    out.reserve(rows.size());
    for (const QVariantList &r : rows)
        out << rowValues(m_lineColumns, r);
    return out;
}

// Figures are only collected in the batch, so the caller has to flush it; costs and stock are
// written at once. With stockOnly just the stock moves, for a line whose place alone has changed.
void DocumentPosting::postLine(PostingContext &ctx, FigureBatch &figures, const RowValues &line,
                               const Place &place, int direction, bool stockOnly) const
{
    if (!stockOnly)
        figures.add(m_s.lineFigures, line, direction);
    const qint64 item = identifier(line.value(kItem));
    // The cost step reads the stock, so it comes before this line's own stock moves in both
    // directions. It gets the plain SL, without THSL or F1 taken off.
    if (!stockOnly && m_s.averageCost)
        updateAverageCost(ctx, item, direction > 0 ? CostDirection::Add : CostDirection::TakeBack,
                          number(line.value(kQuantity)), number(line.value(kPrice)));
    if (!m_s.stock.isEmpty()) {
        const double q = quantity(line, place);
        // Five units over legs of -1 and +1 move -5 and +5 when applied, and +5 and -5 when taken
        // back.
        for (qsizetype i = 0; i < place.warehouses.size(); ++i)
            moveStock(ctx, item, place.warehouses[i], direction * place.signs[i] * q);
    }
    if (!stockOnly && m_s.costAdjustment) {
        // This sets the cost outright instead of adding a difference, so the last line written
        // wins and the order of lines counts.
        const double cost = number(line.value(direction > 0 ? kPrice : kOldCost));
        ctx.exec(QStringLiteral("update HP set JQJ = ? where ID = ?"), {numberValue(cost), item});
    }
}

// Called after a line is applied but not when one is deleted, so a delete leaves JJ as it is.
void DocumentPosting::latestPrice(PostingContext &ctx, const RowValues &line) const
{
    if (!m_s.latestPrice)
        return;
    const QVariant price = numberValue(number(line.value(kPrice)));
    ctx.exec(QStringLiteral("update HP set JJ = ? where ID = ? and JJ <> ?"),
             {price, identifier(line.value(kItem)), price});
}

void DocumentPosting::moveStoredLines(PostingContext &ctx, qint64 id, const Place &place, int leg,
                                      int direction) const
{
    const int sign = direction * place.signs[leg];
    ctx.exec(
        QStringLiteral("update %1 J, HPKC K set K.JCS = K.JCS %2 %3 where J.ZBID = ? and J.HPID = K.HPID "
                       "and K.CKID = ?")
            .arg(QLatin1String(m_s.lines), sign < 0 ? QStringLiteral("-") : QStringLiteral("+"),
                 quantityExpression(place)),
        {id, place.warehouses[leg]});
}

void DocumentPosting::takeBackLines(PostingContext &ctx, const RowValues &header) const
{
    const qint64 id = identifier(header.value(kId));
    const Place place = placeOf(header, true);
    if (m_s.averageCost || m_s.costAdjustment) {
        // Line by line, each cost step reading the stock that the lines before it left, exactly
        // as deleting the lines one by one would. Costs that were set are restored last first.
        FigureBatch figures;
        // If two lines set one item from 5 to 6 and then from 6 to 7, going last first restores 6
        // and then 5, the cost before the document; going forward would end at 6.
        for (const RowValues &line : storedLines(ctx, id, m_s.costAdjustment))
            postLine(ctx, figures, line, place, -1);
        figures.flush(ctx);
        return;
    }
    // Without a cost step the effects are plain additions and the order of lines makes no
    // difference, so one statement per figure and per leg covers all lines. The operator is the
    // reverse of the figure's sign, because this takes back.
    for (const Figure &f : m_s.lineFigures) {
        Q_ASSERT(!f.kind);
        QString amount = QStringLiteral("J.") + QLatin1String(f.amount);
        if (f.less)
            amount = QStringLiteral("(%1 - J.%2)").arg(amount, QLatin1String(f.less));
        ctx.exec(QStringLiteral("update %1 J, %2 S set S.%3 = S.%3 %4 %5 where J.ZBID = %6 and J.%7 = S.ID")
                     .arg(QLatin1String(m_s.lines), QLatin1String(f.table), QLatin1String(f.column),
                          f.sign > 0 ? QStringLiteral("-") : QStringLiteral("+"), amount, numberText(id),
                          QLatin1String(f.key)));
    }
    for (qsizetype leg = 0; leg < place.warehouses.size(); ++leg)
        moveStoredLines(ctx, id, place, int(leg), -1);
}

void DocumentPosting::adoptLines(PostingContext &ctx, const RowValues &header) const
{
    // Lines saved before their header posted by their own copies of the header's fields; any
    // whose copies disagree with the header now moves to where the header says.
    const Place place = placeOf(header, true);
    FigureBatch unused;
    for (const RowValues &line : storedLines(ctx, identifier(header.value(kId)), false)) {
        // On a KCCS count, a line with SL 10 and F1 4 that was saved first has posted 6. Its own
        // place differs from the header's in lessBook, so 6 is taken back and 10 applied.
        const Place own = placeOf(line, false);
        if (own == place)
            continue;
        postLine(ctx, unused, line, own, -1, true);
        postLine(ctx, unused, line, place, 1, true);
    }
}

void DocumentPosting::header(PostingContext &ctx, const RowEvent &e) const
{
    // Runs before this event posts anything. Two fields that are both 0 pass, since 0 does not
    // count as a choice.
    if (e.change != Change::Delete)
        for (const Distinct &d : m_s.distinct) {
            const qint64 a = identifier(e.newValues.value(QLatin1String(d.first)));
            if (a != 0 && a == identifier(e.newValues.value(QLatin1String(d.second))))
                throw common::Error(QString::fromUtf8(d.message));
        }
    FigureBatch figures;
    switch (e.change) {
    case Change::Insert:
        figures.add(m_s.headerFigures, e.newValues, 1);
        figures.flush(ctx);
        if (m_s.lines && !m_s.stock.isEmpty())
            adoptLines(ctx, e.newValues);
        return;
    case Change::Modify:
        if (anyChanged(e, m_headerFigureFields)) {
            figures.add(m_s.headerFigures, e.oldValues, -1);
            figures.add(m_s.headerFigures, e.newValues, 1);
            figures.flush(ctx);
        }
        if (m_s.lines && !m_s.stock.isEmpty() && anyChanged(e, m_placeFields)) {
            const qint64 id = identifier(e.oldValues.value(kId));
            const Place from = placeOf(e.oldValues, true);
            const Place to = placeOf(e.newValues, true);
            for (qsizetype leg = 0; leg < from.warehouses.size(); ++leg) {
                // A leg that keeps its warehouse, sign and quantity rule is left alone: a transfer
                // whose target changes from 2 to 3 moves the goods from 2 to 3 and leaves its
                // source untouched. A changed lessBook moves each leg, since the quantity itself
                // differs.
                if (from.warehouses[leg] == to.warehouses[leg] && from.signs[leg] == to.signs[leg]
                    && from.lessBook == to.lessBook)
                    continue;
                moveStoredLines(ctx, id, from, int(leg), -1);
                moveStoredLines(ctx, id, to, int(leg), 1);
            }
        }
        return;
    case Change::Delete: {
        figures.add(m_s.headerFigures, e.oldValues, -1);
        figures.flush(ctx);
        if (!m_s.lines)
            return;
        const QString id = numberText(identifier(e.oldValues.value(kId)));
        // Must come before the lines are deleted, because taking them back reads them from their
        // table; the other way round, their stock and figures would stay posted.
        if (m_s.lineProvider)
            takeBackLines(ctx, e.oldValues);
        ctx.exec(QStringLiteral("delete from %1 where ZBID = %2").arg(QLatin1String(m_s.lines), id));
        for (const char *table : m_s.alsoDelete)
            ctx.exec(QStringLiteral("delete from %1 where ZBID = %2").arg(QLatin1String(table), id));
        return;
    }
    }
}

void DocumentPosting::line(PostingContext &ctx, const RowEvent &e) const
{
    FigureBatch figures;
    switch (e.change) {
    case Change::Insert: {
        // If the header is not stored yet, the line posts by its own copies, and adoptLines
        // corrects the stock when the header is inserted.
        const auto header = storedHeader(ctx, identifier(e.newValues.value(kZbid)));
        postLine(ctx, figures, e.newValues, linePlace(header, e.newValues), 1);
        figures.flush(ctx);
        latestPrice(ctx, e.newValues);
        return;
    }
    case Change::Delete: {
        const auto header = storedHeader(ctx, identifier(e.oldValues.value(kZbid)));
        postLine(ctx, figures, e.oldValues, linePlace(header, e.oldValues), -1);
        figures.flush(ctx);
        return;
    }
    case Change::Modify: {
        if (!anyChanged(e, m_lineWatched))
            return;
        const qint64 before = identifier(e.oldValues.value(kZbid));
        const qint64 after = identifier(e.newValues.value(kZbid));
        // Even the old values are placed by the header as stored now: a header change moves the
        // stored lines with it, so that is where this line's stock sits.
        const auto oldHeader = storedHeader(ctx, before);
        const auto newHeader = after == before ? oldHeader : storedHeader(ctx, after);
        // Taking back comes first so that the new values are costed as if the old line had not
        // been there. For a cost adjustment the reverse order would leave the old JDJ in place of
        // the new DJ.
        postLine(ctx, figures, e.oldValues, linePlace(oldHeader, e.oldValues), -1);
        postLine(ctx, figures, e.newValues, linePlace(newHeader, e.newValues), 1);
        figures.flush(ctx);
        latestPrice(ctx, e.newValues);
        return;
    }
    }
}

} // namespace posting
