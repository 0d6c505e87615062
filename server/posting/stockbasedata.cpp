/*
 * Keeps one HPKC row for every pairing of warehouse and item, and guards the deletion of both.
 * Inserting either side creates the missing rows with zero stock; deleting one first goes through
 * refuseWhileUsed(), which throws while stock is held or another table names the ID, and only then
 * removes the dependent rows. The tables to search are worked out once, in the constructor, and
 * shared by all later events.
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

// The excepted tables hold rows that belong to the warehouse or item itself and are deleted along
// with it. Were HPKC searched as well, its zero-stock rows would block every deletion.
StockBaseData::StockBaseData()
    : m_warehouseRefs(referencesTo({QStringLiteral("CKID"), QStringLiteral("DCCID"), QStringLiteral("DRCID")},
                                   {QStringLiteral("HPKC")}))
    , m_itemRefs(referencesTo({QStringLiteral("HPID")}, {QStringLiteral("HPKC"), QStringLiteral("HPSJ")}))
{ }

void StockBaseData::install(module::PostingRegistry &registry)
{
    // One instance serves all three handlers, so the catalogue is walked once. It is const because
    // the handlers only read its reference lists.
    auto posting = std::make_shared<const StockBaseData>();
    registry.add(QStringLiteral("pCk"),
                 [posting](PostingContext &ctx, const RowEvent &e) { posting->warehouse(ctx, e); });
    registry.add(QStringLiteral("pHp"),
                 [posting](PostingContext &ctx, const RowEvent &e) { posting->item(ctx, e); });
    registry.add(QStringLiteral("pSjzl"),
                 [posting](PostingContext &ctx, const RowEvent &e) { posting->priceKind(ctx, e); });
}

QList<StockBaseData::Reference> StockBaseData::referencesTo(const QStringList &columnNames,
                                                            const QStringList &except)
{
    QList<Reference> out;
    for (const schema::Table &t : schema::Catalogue::instance().tables()) {
        if (except.contains(t.name, Qt::CaseInsensitive))
            continue;
        Reference r{t.name, {}};
        // A table can name the same warehouse in several columns, such as DCCID and DRCID, so the
        // matches are gathered per table and later tested in one query.
        for (const schema::Column *c : t.columns)
            if (columnNames.contains(c->qname(), Qt::CaseInsensitive))
                r.columns << c->qname();
        if (!r.columns.isEmpty())
            out << r;
    }
    return out;
}

// Throws on the first obstacle and returns normally when there is none. The stock test comes first
// so that the more specific message wins when both apply.
void StockBaseData::refuseWhileUsed(PostingContext &ctx, const QString &stockWhere,
                                    const QList<Reference> &refs, qint64 id, const QString &stockMessage,
                                    const QString &usedMessage)
{
    // Counts rows instead of summing them: 5 in one warehouse and -5 in another would cancel out,
    // yet both are open stock. Leftovers of up to 0.0005 either way are treated as zero.
    const QVariant held =
        ctx.value(QStringLiteral("select count(*) from HPKC where %1 and (JCS > 0.0005 or JCS < -0.0005)")
                      .arg(stockWhere));
    if (number(held) > 0)
        throw common::Error(stockMessage);
    const QString key = numberText(id);
    for (const Reference &r : refs) {
        QStringList terms;
        // For ID 4 the condition reads, for example, "DCCID = 4 or DRCID = 4".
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
        // The first bound ID becomes the CKID of the new rows; the second limits them to items
        // that have no row in this warehouse yet, so existing stock is neither doubled nor reset.
        ctx.exec(QStringLiteral("insert into HPKC (CKID, HPID, QCS, JCS) select ?, ID, 0, 0 from HP "
                                "where ID not in (select HPID from HPKC where CKID = ?)"),
                 {id, id});
    } else if (e.change == Change::Delete) {
        const qint64 id = identifier(e.oldValues.value(kId));
        // Must stay ahead of the delete below, which would otherwise remove the very stock rows
        // this call examines.
        refuseWhileUsed(ctx, QStringLiteral("CKID = ") + numberText(id), m_warehouseRefs, id,
                        QStringLiteral("该仓库还有库存,不能删除！"),
                        QStringLiteral("仓库可能被单据引用,不能删除！"));
        ctx.exec(QStringLiteral("delete from HPKC where CKID = ") + numberText(id));
    }
}

void StockBaseData::item(PostingContext &ctx, const RowEvent &e) const
{
    if (e.change == Change::Insert) {
        // Every stock statement updates an existing stock row: a new item gets its row in every
        // warehouse, as a new warehouse gets one for every item.
        const qint64 id = identifier(e.newValues.value(kId));
        // A new item mostly has no stock row yet: the rows then go in without the statement
        // reading the table it writes (which costs SQLite a temporary copy of the rows).
        if (ctx.value(QStringLiteral("select count(*) from HPKC where HPID = ?"), {id}).toLongLong() == 0)
            ctx.exec(QStringLiteral("insert into HPKC (CKID, HPID, QCS, JCS) select ID, ?, 0, 0 from CK"),
                     {id});
        else
            ctx.exec(
                QStringLiteral("insert into HPKC (CKID, HPID, QCS, JCS) select ID, ?, 0, 0 from CK where "
                               "not exists (select 1 from HPKC where HPKC.HPID = ? and HPKC.CKID = CK.ID)"),
                {id, id});
    } else if (e.change == Change::Delete) {
        const qint64 id = identifier(e.oldValues.value(kId));
        // Runs before both deletes for the same reason as in warehouse(). HPSJ is not among the
        // tables searched, so an item with rows there can still be deleted.
        refuseWhileUsed(ctx, QStringLiteral("HPID = ") + numberText(id), m_itemRefs, id,
                        QStringLiteral("该货品还有库存,不能删除！"),
                        QStringLiteral("该数据已被引用,不能删除！"));
        ctx.exec(QStringLiteral("delete from HPKC where HPID = ") + numberText(id));
        ctx.exec(QStringLiteral("delete from HPSJ where HPID = ") + numberText(id));
    }
}

// Deletes the HPSJ rows of the removed kind without any refusal of its own; inserts and changes
// need no action, as no rows are prepared in advance.
void StockBaseData::priceKind(PostingContext &ctx, const RowEvent &e) const
{
    if (e.change == Change::Delete)
        ctx.exec(QStringLiteral("delete from HPSJ where SJZLID = ")
                 + numberText(identifier(e.oldValues.value(kId))));
}

} // namespace posting
