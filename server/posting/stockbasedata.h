#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace module {
class PostingContext;
class PostingRegistry;
struct RowEvent;
} // namespace module

namespace posting {

// The postings of warehouses, items and price kinds: every (item, warehouse) pair has its stock
// row from the moment both exist, and a warehouse or item goes only when nothing holds or names it.
class StockBaseData
{
public:
    StockBaseData();
    static void install(module::PostingRegistry &registry);

    void warehouse(module::PostingContext &ctx, const module::RowEvent &e) const;
    void item(module::PostingContext &ctx, const module::RowEvent &e) const;
    // After a delta of items: the new ones' stock rows, in a few statements for them all.
    static void newItems(module::PostingContext &ctx, const QList<module::RowEvent> &events);
    void priceKind(module::PostingContext &ctx, const module::RowEvent &e) const;

private:
    // The columns of other tables that name a warehouse or an item, table by table.
    struct Reference {
        QString table;
        QStringList columns;
    };
    static QList<Reference> referencesTo(const QStringList &columnNames, const QStringList &except);
    // The stock rows of these items in every warehouse, those they have already kept.
    static void addStockRows(module::PostingContext &ctx, const QVariantList &items);
    // Fails the row when stock is left in the stock rows matched by `where`, or a reference names `id`.
    static void refuseWhileUsed(module::PostingContext &ctx, const QString &stockWhere,
                                const QList<Reference> &refs, qint64 id, const QString &stockMessage,
                                const QString &usedMessage);

    QList<Reference> m_warehouseRefs;
    QList<Reference> m_itemRefs;
};

} // namespace posting
