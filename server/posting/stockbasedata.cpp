/*
 * Keeps the zero-quantity stock rows in HPKC in step with warehouses and items, and blocks deletes
 * that would orphan data. install() hooks the handlers to the providers pCk, pHp and pSjzl.
 * Inserts add the missing (warehouse, item) rows: one statement per new warehouse, batches after
 * the delta for new items. Deletes of a warehouse or item first pass refuseWhileUsed(), which
 * throws to stop them, and only then remove dependent rows. The reference lists that check walks
 * are built from the schema catalogue in the constructor and stay unchanged afterwards.
 */
#include "server/posting/stockbasedata.h"

#include "common/error.h"
#include "schema/catalogue.h"
#include "server/module/posting.h"
#include "server/posting/numbers.h"

#include <memory>

namespace posting {

using module::Change;
using module::PostingContext;
using module::RowEvent;

namespace {
const QString kId = QStringLiteral("ID");
} // namespace

// HPKC is left out of both lists, and HPSJ out of the item list, because their rows are deleted
// along with the owner; listed here, the zero stock rows alone would block every delete.
StockBaseData::StockBaseData()
    : m_warehouseRefs(referencesTo({QStringLiteral("CKID"), QStringLiteral("DCCID"), QStringLiteral("DRCID")},
                                   {QStringLiteral("HPKC")}))
    , m_itemRefs(referencesTo({QStringLiteral("HPID")}, {QStringLiteral("HPKC"), QStringLiteral("HPSJ")}))
{ }

void StockBaseData::install(module::PostingRegistry &registry)
{
    // The lambdas share this one instance and keep it alive after install() returns, so the
    // catalogue is scanned once here and not on each event.
    auto posting = std::make_shared<const StockBaseData>();
    registry.add(QStringLiteral("pCk"),
                 [posting](PostingContext &ctx, const RowEvent &e) { posting->warehouse(ctx, e); });
    registry.add(QStringLiteral("pHp"),
                 [posting](PostingContext &ctx, const RowEvent &e) { posting->item(ctx, e); });
    registry.addAfterDelta(QStringLiteral("pHp"), &StockBaseData::newItems);
    registry.add(QStringLiteral("pSjzl"),
                 [posting](PostingContext &ctx, const RowEvent &e) { posting->priceKind(ctx, e); });
}

// Names match in any letter case. A table appears once with all its matching columns, so a
// transfer table with DCCID and DRCID costs one query, not two.
QList<StockBaseData::Reference> StockBaseData::referencesTo(const QStringList &columnNames,
                                                            const QStringList &except)
{
    QList<Reference> out;
    for (const schema::Table &t : schema::Catalogue::instance().tables()) {
        if (except.contains(t.name, Qt::CaseInsensitive))
            continue;
        Reference r{t.name, {}};
        for (const schema::Column *c : t.columns)
            if (columnNames.contains(c->qname(), Qt::CaseInsensitive))
                r.columns << c->qname();
        if (!r.columns.isEmpty())
            out << r;
    }
    return out;
}

void StockBaseData::refuseWhileUsed(PostingContext &ctx, const QString &stockWhere,
                                    const QList<Reference> &refs, qint64 id, const QString &stockMessage,
                                    const QString &usedMessage)
{
    // Rows are tested one by one, not summed: +5 in one warehouse and -5 in another both count as
    // stock. A rounding remainder such as 0.0004 passes, 0.001 does not.
    const QVariant held =
        ctx.value(QStringLiteral("select count(*) from HPKC where %1 and (JCS > 0.0005 or JCS < -0.0005)")
                      .arg(stockWhere));
    if (number(held) > 0)
        throw common::Error(stockMessage);
    // For id 7 and columns DCCID and DRCID the condition reads "DCCID = 7 or DRCID = 7". The first
    // table with a match ends the search.
    const QString key = numberText(id);
    for (const Reference &r : refs) {
        QStringList terms;
        for (const QString &c : r.columns)
            terms << c + QStringLiteral(" = ") + key;
        if (number(ctx.value(
                QStringLiteral("select count(*) from %1 where %2").arg(r.table, terms.join(u" or "))))
            > 0)
            throw common::Error(usedMessage);
    }
}

void StockBaseData::warehouse(PostingContext &ctx, const RowEvent &e) const
{
    if (e.change == Change::Insert) {
        const qint64 id = identifier(e.newValues.value(kId));
        ctx.exec(QStringLiteral("insert into HPKC (CKID, HPID, QCS, JCS) select ?, ID, 0, 0 from HP "
                                "where ID not in (select HPID from HPKC where CKID = ?)"),
                 {id, id});
    } else if (e.change == Change::Delete) {
        const qint64 id = identifier(e.oldValues.value(kId));
        refuseWhileUsed(ctx, QStringLiteral("CKID = ") + numberText(id), m_warehouseRefs, id,
                        QStringLiteral("该仓库还有库存,不能删除！"),
                        QStringLiteral("仓库可能被单据引用,不能删除！"));
        // Must follow the check, which reads these same rows; by now they hold no more than
        // rounding remainders.
        ctx.exec(QStringLiteral("delete from HPKC where CKID = ") + numberText(id));
    }
}

void StockBaseData::item(PostingContext &ctx, const RowEvent &e) const
{
    // a new item's stock rows come after the rows of its delta (newItems)
    if (e.change == Change::Delete) {
        const qint64 id = identifier(e.oldValues.value(kId));
        refuseWhileUsed(ctx, QStringLiteral("HPID = ") + numberText(id), m_itemRefs, id,
                        QStringLiteral("该货品还有库存,不能删除！"),
                        QStringLiteral("该数据已被引用,不能删除！"));
        ctx.exec(QStringLiteral("delete from HPKC where HPID = ") + numberText(id));
        ctx.exec(QStringLiteral("delete from HPSJ where HPID = ") + numberText(id));
    }
}

void StockBaseData::newItems(PostingContext &ctx, const QList<RowEvent> &events)
{
    // Every stock statement updates an existing stock row: new items get their rows in every
    // warehouse, as a new warehouse gets one for every item. They go in before the request's
    // next delta, so that a document there finds them; an item the delta also deleted gets none.
    constexpr qsizetype kChunk = 500; // items a statement
    // 1200 new items go out as 500, 500 and 200. With exactly 1000 the list ends empty, and the
    // final test keeps addStockRows() from being called without items.
    QVariantList items;
    for (const RowEvent &e : events) {
        if (e.change != Change::Insert)
            continue;
        items << identifier(e.newValues.value(kId));
        if (items.size() == kChunk)
            addStockRows(ctx, std::exchange(items, {}));
    }
    if (!items.isEmpty())
        addStockRows(ctx, items);
}

void StockBaseData::addStockRows(PostingContext &ctx, const QVariantList &items)
{
    // Needs at least one item, since the first mark is unconditional; three items give "?, ?, ?",
    // one per bound value.
    QString marks = QStringLiteral("?");
    for (qsizetype i = 1; i < items.size(); ++i)
        marks += QStringLiteral(", ?");
    // HP and CK are joined without a condition, so 3 items and 4 warehouses yield 12 rows. Reading
    // ids from HP drops items deleted again in the delta.
    const QString from = QStringLiteral(" from HP, CK where HP.ID in (%1)").arg(marks);
    // New items mostly have no stock row yet: their rows then go in without the statement
    // reading the table it writes (which costs SQLite a temporary copy of the rows).
    if (number(ctx.value(QStringLiteral("select count(*) from HPKC where HPID in (%1)").arg(marks), items))
        == 0)
        ctx.exec(QStringLiteral("insert into HPKC (CKID, HPID, QCS, JCS) select CK.ID, HP.ID, 0, 0") + from,
                 items);
    else
        ctx.exec(QStringLiteral("insert into HPKC (CKID, HPID, QCS, JCS) select CK.ID, HP.ID, 0, 0") + from
                     + QStringLiteral(" and not exists (select 1 from HPKC K where K.HPID = HP.ID and "
                                      "K.CKID = CK.ID)"),
                 items);
}

void StockBaseData::priceKind(PostingContext &ctx, const RowEvent &e) const
{
    // Unlike the other two deletes, this one runs no usage check: the kind's HPSJ rows simply go
    // with it.
    if (e.change == Change::Delete)
        ctx.exec(QStringLiteral("delete from HPSJ where SJZLID = ")
                 + numberText(identifier(e.oldValues.value(kId))));
}

} // namespace posting
