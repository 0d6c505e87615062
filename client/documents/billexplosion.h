#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

namespace documents {

// One component of a bill of material: the item, its price, and its quantity per unit of the
// product (or, in an explosion's result, the quantity needed).
struct BillPart {
    qint64 id = 0;
    QString code;
    double price = 0;
    double quantity = 0;
};

// Reads the audited bills of the products asked for, one query for them all: the components of
// one unit of each product that has a bill.
using BillReader = std::function<QHash<qint64, QList<BillPart>>(const QList<qint64> &products)>;

// The reader of the client: the audited bills of the products through the server, one query.
BillReader serverBillReader();

// Explodes products into the materials they are made of, through every level of their bills: a
// component with a bill of its own is exploded in turn, quantities multiplied. The bills are read
// a level at a time and kept, so each is read once however often it is used.
class BillExplosion
{
public:
    explicit BillExplosion(BillReader read);

    // The materials of `quantity` units of `product`, in the order of its bills; empty when the
    // product has no bill. Throws common::Error naming the item when a bill contains itself,
    // directly or through others.
    QList<BillPart> explode(qint64 product, double quantity);

private:
    void readAll(qint64 product);
    void expand(qint64 product, double quantity, QList<qint64> &path, QList<BillPart> &out) const;

    BillReader m_read;
    QHash<qint64, QList<BillPart>> m_bills; // products read, with or without a bill
};

} // namespace documents
