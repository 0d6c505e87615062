/*
 * Turns a product and a quantity into a flat list of materials. explode first has readAll fetch
 * the bills of the whole tree into m_bills through the reader it was given; expand then walks that
 * map and runs no query itself, so it relies on readAll having finished. The map lives as long as
 * the object, so a bill changed on the server meanwhile is not seen.
 */
#include "client/documents/billexplosion.h"

#include "client/data/clientdataset.h"
#include "client/shell/sqlroutines.h"
#include "common/error.h"

#include <QSet>
#include <QStringList>

namespace documents {

BillReader serverBillReader()
{
    return [](const QList<qint64> &products) {
        QStringList ids;
        for (qint64 p : products)
            ids << QString::number(p);
        QHash<qint64, QList<BillPart>> out;
        clientdata::ClientDataSet *bom = shell::GetPoolDataSet();
        // Parts are appended as the rows arrive: a product with two bills of uFlag 1 gets the
        // parts of both in one list, the lower M.ID first.
        bom->setCommandText(
            QStringLiteral("select M.HPID as PRODUCT, D.SL, H.ID, H.BH, H.JJ from SC_BOMZB M, SC_BOM "
                           "D, HP H where M.ID = D.ZBID and H.ID = D.HPID and M.uFlag = 1 and M.HPID "
                           "in (%1) order by M.ID, D.HH")
                .arg(ids.join(u',')));
        bom->open();
        for (bom->first(); !bom->eof(); bom->next())
            out[bom->field(u"PRODUCT")->asInteger()].append(
                {bom->field(u"ID")->asInteger(), bom->field(u"BH")->asString(), bom->field(u"JJ")->asFloat(),
                 bom->field(u"SL")->asFloat()});
        bom->close();
        return out;
    };
}

BillExplosion::BillExplosion(BillReader read)
    : m_read(std::move(read))
{ }

void BillExplosion::readAll(qint64 product)
{
    // level by level: the products not read yet, in one query each level
    QList<qint64> level;
    if (!m_bills.contains(product))
        level.append(product);
    while (!level.isEmpty()) {
        const QHash<qint64, QList<BillPart>> bills = m_read(level);
        QSet<qint64> next;
        for (qint64 p : level) {
            const QList<BillPart> parts = bills.value(p);
            // A product without a bill is stored with an empty list, so it is not queued again and
            // expand takes it for a material.
            m_bills.insert(p, parts);
            for (const BillPart &c : parts)
                if (!m_bills.contains(c.id))
                    next.insert(c.id);
        }
        level = QList<qint64>(next.cbegin(), next.cend());
    }
}

void BillExplosion::expand(qint64 product, double quantity, QList<qint64> &path, QList<BillPart> &out) const
{
    for (const BillPart &c : m_bills.value(product)) {
        // The path holds the current branch only: an item may turn up in two branches, and is then
        // listed twice, but not below itself.
        if (path.contains(c.id))
            throw common::Error(
                QStringLiteral("货品“%1”的物料清单直接或间接包含了它自己，不能分解。请修改物料清单。")
                    .arg(c.code));
        const double needed = c.quantity * quantity;
        // For 2 units of a product with 3 of a part whose own bill takes 4 of a material, needed
        // is 6, then 24; only the 24 is listed.
        if (m_bills.value(c.id).isEmpty()) {
            out.append({c.id, c.code, c.price, needed});
            continue;
        }
        path.append(c.id);
        expand(c.id, needed, path, out);
        path.removeLast();
    }
}

QList<BillPart> BillExplosion::explode(qint64 product, double quantity)
{
    readAll(product);
    QList<BillPart> out;
    QList<qint64> path{product};
    expand(product, quantity, path, out);
    return out;
}

} // namespace documents
