/*
 * Works out, independently of the server, which figures a series of documents should leave behind,
 * under the same keys by which snapshot reads the stored ones. Balances and stock are plain sums,
 * so addDocumentFigures can take the documents in any order. Average cost and latest price depend
 * on the order of posting; CostReplay starts from an opening snapshot, has to be told of each save
 * and removal in that order, and finally writes its costs over those in the result.
 */
#include "tests/server/posting/ledgermodel.h"

#include "server/posting/numbers.h"

#include <algorithm>

namespace {

// A field that is absent or not a number reads as 0, here and in id, so documents need not carry
// the fields of other kinds.
double num(const QCborMap &m, const char *field) { return m.value(QLatin1String(field)).toDouble(); }
int id(const QCborMap &m, const char *field) { return int(m.value(QLatin1String(field)).toInteger()); }
QString key(const char *figure, qint64 a)
{
    return QStringLiteral("%1:%2").arg(QLatin1String(figure)).arg(a);
}

bool is(const Doc &d, const char *provider)
{
    return d.headerProvider.compare(QLatin1String(provider), Qt::CaseInsensitive) == 0;
}

// The rounding of the average cost is checked on its own; the replay states the rule again.
double replayCost(double s, double c, int direction, double q, double p)
{
    const auto r = [](double x) { return posting::roundDecimals(x); };
    const double stock = s + direction * q;
    // With no stock left there is nothing to divide by and the cost becomes 0; the tolerance
    // catches the remainder of fractional quantities.
    if (std::abs(stock) < 1e-9)
        return 0;
    return r((r(s * c) + direction * r(q * p)) / stock);
}

// The pointer leads into the given list and holds only while that list lives unchanged.
const QCborMap *withNumber(const QList<QCborMap> &lines, qint64 hh)
{
    for (const QCborMap &l : lines)
        if (l.value(QStringLiteral("HH")).toInteger() == hh)
            return &l;
    return nullptr;
}

// Only these fields count. Reposting an untouched line would not be neutral: if taking it back
// empties the stock, the old average is lost.
bool lineEffectChanged(const QCborMap &a, const QCborMap &b)
{
    for (const char *f : {"HPID", "SL", "DJ", "F1", "THSL", "JDJ", "DDID", "JE"})
        if (a.value(QLatin1String(f)) != b.value(QLatin1String(f)))
            return true;
    return false;
}

} // namespace

Figures snapshot(PostingClient &c)
{
    Figures out;
    for (const QCborValue &r : c.rows(QStringLiteral("select HPID, CKID, JCS from HPKC"))) {
        const QCborArray a = r.toArray();
        out.insert(QStringLiteral("JCS:%1:%2").arg(a.at(0).toInteger()).arg(a.at(1).toInteger()),
                   a.at(2).toDouble());
    }
    // Figures are listed in the order of the columns after ID. QMJE and YXJE carry their table's
    // name because the same ID occurs in several tables and the keys would collide.
    const struct {
        const char *sql;
        QList<const char *> figures;
    } tables[] = {
        {"select ID, JQJ, JJ from HP", {"JQJ", "JJ"}},
        {"select ID, QMJE, YXJE from GYS", {"GYS.QMJE", "GYS.YXJE"}},
        {"select ID, QMJE, YXJE from KH", {"KH.QMJE", "KH.YXJE"}},
        {"select ID, QMJE from ZH", {"ZH.QMJE"}},
        {"select ID, YFJE from CGSHZB", {"CGSHZB.YFJE"}},
        {"select ID, YSJE from XSKDZB", {"XSKDZB.YSJE"}},
    };
    for (const auto &t : tables)
        for (const QCborValue &r : c.rows(QLatin1String(t.sql))) {
            const QCborArray a = r.toArray();
            for (qsizetype i = 0; i < t.figures.size(); ++i)
                out.insert(key(t.figures[i], a.at(0).toInteger()), a.at(i + 1).toDouble());
        }
    return out;
}

// The change summed over every CKID. A pCkdbzb only shifts stock between two of them and so gives
// 0, like the kinds that move none.
double totalStockEffect(const Doc &d, const QCborMap &line)
{
    const double sl = num(line, "SL");
    if (is(d, "pCgshzb") || is(d, "pXsthzb") || is(d, "pTlzb") || is(d, "pCpjczb"))
        return sl;
    if (is(d, "pCgthzb") || is(d, "pXskdzb") || is(d, "pLlzb"))
        return -sl;
    if (is(d, "pKcpdzb")) {
        const QString variant = d.header.value(QStringLiteral("CZY")).toString();
        // The two named variants count SL in full, the others its difference from F1: SL 7 with F1
        // 2 adds 5.
        return variant == QLatin1String("KCCS") || variant == QLatin1String("KCTZ") ? sl
                                                                                    : sl - num(line, "F1");
    }
    if (is(d, "pQtkcbdzb"))
        return (id(d.header, "CRLX") == 1 ? -1 : 1) * (sl - num(line, "THSL"));
    return 0;
}

// A pCgshzb changes both average and latest price, a pCpjczb the average alone; a pChtjzb sets the
// cost outright and moves no stock.
bool feedsAverageCost(const Doc &d) { return is(d, "pCgshzb") || is(d, "pCpjczb"); }
bool setsLatestPrice(const Doc &d) { return is(d, "pCgshzb"); }
bool setsCost(const Doc &d) { return is(d, "pChtjzb"); }

// Adds to what is already in the map, a missing key starting from 0, so pass each document once,
// in its final state. Costs are left to CostReplay.
void addDocumentFigures(const Doc &d, Figures &out)
{
    const QCborMap &h = d.header;
    const double je = num(h, "JE"), jeb = num(h, "JEB");
    for (const QCborMap &l : d.lines) {
        const int item = id(l, "HPID");
        if (is(d, "pCkdbzb")) {
            out[QStringLiteral("JCS:%1:%2").arg(item).arg(id(h, "DCCID"))] -= num(l, "SL");
            out[QStringLiteral("JCS:%1:%2").arg(item).arg(id(h, "DRCID"))] += num(l, "SL");
        } else if (const double q = totalStockEffect(d, l); q != 0) {
            // Lines without a stock effect do not get here, so they create no entry of 0 that a
            // snapshot would lack.
            out[QStringLiteral("JCS:%1:%2").arg(item).arg(id(h, "CKID"))] += q;
        }
        if (is(d, "pCgfkzb"))
            out[key("CGSHZB.YFJE", id(l, "DDID"))] += num(l, "JE");
        if (is(d, "pXsskzb"))
            out[key("XSKDZB.YSJE", id(l, "DDID"))] += num(l, "JE");
    }
    const int account = id(h, "ZHID");
    if (is(d, "pCgshzb")) {
        // Type 2 goes to the GYS balance and type 1 to the ZH account; with another type neither
        // moves.
        if (id(h, "CGLX") == 2)
            out[key("GYS.QMJE", id(h, "GYSID"))] += je;
        if (id(h, "CGLX") == 1)
            out[key("ZH.QMJE", account)] -= je;
    } else if (is(d, "pCgfkzb")) {
        out[key("GYS.QMJE", id(h, "GYSID"))] -= je - jeb;
        out[key("GYS.YXJE", id(h, "GYSID"))] += jeb;
        out[key("ZH.QMJE", account)] -= je;
    } else if (is(d, "pCgthzb")) {
        if (id(h, "THLX") == 2)
            out[key("GYS.YXJE", id(h, "GYSID"))] += je;
        if (id(h, "THLX") == 1)
            out[key("ZH.QMJE", account)] += je;
    } else if (is(d, "pXskdzb")) {
        if (id(h, "XSLX") == 2)
            out[key("KH.QMJE", id(h, "KHID"))] += je;
        if (id(h, "XSLX") == 1)
            out[key("ZH.QMJE", account)] += je;
    } else if (is(d, "pXsskzb")) {
        // With JE 50 and JEB 10 the KH.QMJE falls by 40, KH.YXJE rises by 10 and the account
        // receives the whole 50.
        out[key("KH.QMJE", id(h, "KHID"))] -= je - jeb;
        out[key("KH.YXJE", id(h, "KHID"))] += jeb;
        out[key("ZH.QMJE", account)] += je;
    } else if (is(d, "pXsthzb")) {
        if (id(h, "THLX") == 2)
            out[key("KH.YXJE", id(h, "KHID"))] += je;
        if (id(h, "THLX") == 1)
            out[key("ZH.QMJE", account)] -= je;
    } else if (is(d, "pFykzzb")) {
        out[key("ZH.QMJE", account)] -= je;
    } else if (is(d, "pQtsrzb")) {
        out[key("ZH.QMJE", account)] += je;
    } else if (is(d, "pYhckqk")) {
        out[key("ZH.QMJE", id(h, "ZCZHID"))] -= je;
        out[key("ZH.QMJE", id(h, "ZRZHID"))] += je;
    }
}

// The cost is kept per item, so the stock of all its CKIDs is summed: JCS:2:1 and JCS:2:2 both
// count for item 2. Other figures are ignored.
CostReplay::CostReplay(const Figures &opening)
{
    for (auto it = opening.begin(); it != opening.end(); ++it) {
        const QStringList parts = it.key().split(QLatin1Char(':'));
        const int item = parts.value(1).toInt();
        if (parts[0] == QLatin1String("JQJ"))
            m_cost[item] = it.value();
        else if (parts[0] == QLatin1String("JJ"))
            m_latest[item] = it.value();
        else if (parts[0] == QLatin1String("JCS"))
            m_stock[item] += it.value();
    }
}

void CostReplay::line(const Doc &d, const QCborMap &l, int direction)
{
    const int item = id(l, "HPID");
    // Has to come before the stock is changed below, since the average is weighted with the stock
    // from before the line.
    if (feedsAverageCost(d))
        m_cost[item] = replayCost(m_stock[item], m_cost[item], direction, num(l, "SL"), num(l, "DJ"));
    m_stock[item] += direction * totalStockEffect(d, l);
    // Posting takes the new price, taking back returns to the earlier one: with JDJ 4 and DJ 4.5
    // the cost goes to 4.5 and back to 4.
    if (setsCost(d))
        m_cost[item] = num(l, direction > 0 ? "DJ" : "JDJ");
    // Taking a line back leaves the latest price as it is.
    if (setsLatestPrice(d) && direction > 0)
        m_latest[item] = num(l, "DJ");
}

// An empty header in before means a new document. Added and changed lines go first, in their
// order, then the dropped ones. A changed header corrects only the total stock, for instance when
// CRLX turns the sign; costs are not recalculated for it.
void CostReplay::save(const Doc &before, const Doc &after)
{
    // lines post under the header as stored when they come (their own copies for a new one)
    const Doc &lineHeader = before.header.isEmpty() ? after : before;
    for (const QCborMap &l : after.lines) {
        const QCborMap *old = withNumber(before.lines, l.value(QStringLiteral("HH")).toInteger());
        if (!old) {
            line(lineHeader, l, 1);
        } else if (lineEffectChanged(*old, l)) {
            // Old out, then new in: at stock 15 and cost 6, changing 5 at 10 to 5 at 4 goes back
            // to 4 and then gives (40 + 20) / 15 = 4.
            line(lineHeader, *old, -1);
            line(lineHeader, l, 1);
        }
    }
    for (const QCborMap &l : before.lines)
        if (!withNumber(after.lines, l.value(QStringLiteral("HH")).toInteger()))
            line(lineHeader, l, -1);
    // then the header moves them to where it says
    for (const QCborMap &l : after.lines)
        m_stock[id(l, "HPID")] += totalStockEffect(after, l) - totalStockEffect(lineHeader, l);
}

void CostReplay::remove(const Doc &d)
{
    QList<QCborMap> lines = d.lines;
    // costs set by a document come back last first; everything else line by line in order
    std::sort(lines.begin(), lines.end(), [&](const QCborMap &a, const QCborMap &b) {
        // If two lines take one item from 4 to 4.5 and from 4.5 to 5, undoing the second first
        // ends at 4; the other way round would end at 4.5.
        return setsCost(d) ? id(a, "HH") > id(b, "HH") : id(a, "HH") < id(b, "HH");
    });
    for (const QCborMap &l : lines)
        line(d, l, -1);
}

// Replaces the costs in the map and leaves the stock out, as only its total per item is known
// here.
void CostReplay::writeInto(Figures &out) const
{
    for (auto it = m_cost.begin(); it != m_cost.end(); ++it)
        out.insert(key("JQJ", it.key()), it.value());
    for (auto it = m_latest.begin(); it != m_latest.end(); ++it)
        out.insert(key("JJ", it.key()), it.value());
}

// Numbers start at 10000 for client 0 and 20000 for client 1, so clients do not clash while n
// stays below 10000. Type 2 keeps the documents off the ZH accounts.
Doc randomDocument(int client, int n, const std::function<int(int, int)> &between)
{
    const bool receipt = between(1, 10) <= 6;
    const qint64 id = 10000 * (client + 1) + n;
    Doc d{receipt ? QStringLiteral("pCgshzb") : QStringLiteral("pXskdzb"),
          receipt ? QStringLiteral("pCgsh") : QStringLiteral("pXskd"),
          map({{QStringLiteral("ID"), id},
               {QStringLiteral("DJBH"), QStringLiteral("C%1").arg(id)},
               {receipt ? QStringLiteral("GYSID") : QStringLiteral("KHID"), between(1, 4)},
               {QStringLiteral("CKID"), between(1, 2)},
               {receipt ? QStringLiteral("CGLX") : QStringLiteral("XSLX"), 2},
               {QStringLiteral("JE"), between(100, 900)}}),
          {}};
    // The number of lines is drawn once, before the first. Few items make documents of different
    // clients meet on the same stock and cost.
    for (int l = 1, lines = between(1, 3); l <= lines; ++l)
        d.lines << map({{QStringLiteral("HH"), l},
                        {QStringLiteral("HPID"), between(17, 19)},
                        {QStringLiteral("SL"), between(1, 10)},
                        {QStringLiteral("DJ"), between(100, 2000) / 100.0}});
    return d;
}
