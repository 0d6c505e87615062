#pragma once

#include "tests/server/posting/postingclient.h"

#include <QHash>

#include <functional>
#include <random>

// What the tests recompute independently of the server: every server-kept figure from the
// documents as the client saved them, and the moving average cost by replaying the receipt lines
// in the order the server saw them.

// Figures by key: "JCS:item:warehouse", "JQJ:item", "JJ:item", "GYS.QMJE:id", "GYS.YXJE:id",
// "KH.QMJE:id", "KH.YXJE:id", "ZH.QMJE:id", "CGSHZB.YFJE:id", "XSKDZB.YSJE:id".
using Figures = QHash<QString, double>;

// Every server-kept figure as the account set holds it now.
Figures snapshot(PostingClient &c);

// The document kinds by header provider: what a line adds to its item's total stock under its
// header, where it moves stock, and what a document adds to partner and account figures.
double totalStockEffect(const Doc &d, const QCborMap &line);
void addDocumentFigures(const Doc &d, Figures &out);
bool feedsAverageCost(const Doc &d);
bool setsLatestPrice(const Doc &d);
bool setsCost(const Doc &d);

// The concurrency tests' load: client `client`'s n-th document, a purchase receipt or a sales issue
// of one to three lines, its values drawn by `between(a, b)`.
Doc randomDocument(int client, int n, const std::function<int(int, int)> &between);

// The item costs and latest prices replayed line by line, starting from a snapshot.
class CostReplay
{
public:
    explicit CostReplay(const Figures &opening);

    // A line applied (+1) or taken back (-1) under its header.
    void line(const Doc &d, const QCborMap &line, int direction);
    // The rows of one save, in the order the server handles them: lines, then the header.
    void save(const Doc &before, const Doc &after);
    // A header delete: its lines taken back as the server does.
    void remove(const Doc &d);

    double cost(int item) const { return m_cost.value(item); }
    void writeInto(Figures &out) const;

private:
    QHash<int, double> m_stock, m_cost, m_latest;
};
