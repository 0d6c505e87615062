// A few hundred documents of every kind saved, changed and deleted in a generated order: every
// figure the server keeps must match what the documents and the opening balances give, and once
// everything is deleted the balances and stock must be back where they started.
#include "server/posting/postings.h"
#include "tests/server/posting/ledgermodel.h"
#include "tests/support/serverfixture.h"

#include <gtest/gtest.h>
#include <random>

namespace {

// All random choices of the test come from this one engine, so adding or moving a single draw
// changes every document generated after it. Bounds are inclusive.
class Generator
{
public:
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_rng); }
    // Draws whole cents and divides, so amounts have at most two decimals: amount(1, 100) draws
    // 100 to 10000 and gives 1.00 to 100.00.
    double amount(int low, int high) { return between(low * 100, high * 100) / 100.0; }
    bool chance(int percent) { return between(1, 100) <= percent; }
    // The list must not be empty, since the upper bound would then be -1, below the lower one.
    template <typename T> T pick(const QList<T> &list) { return list.at(between(0, int(list.size()) - 1)); }

private:
    // A fixed seed, so that a failing sequence comes up again on the next run.
    std::mt19937 m_rng{20240611};
};

using Fields = std::function<QCborMap(const Doc &)>;
using LineFields = std::function<QCborMap(const Doc &, const QCborMap &line)>;

// How to create and change one sort of document. The change functions return only the fields to
// set, which step() merges over the present values; newLine leaves out HH, which numbered() adds.
// A single-row kind has no newLine and no lineChanges, so neither may be used before checking that
// the document has lines.
struct Kind {
    const char *header;
    const char *lines; // null for a single-row document
    Fields newHeader;
    std::function<QCborMap()> newLine;
    QList<Fields> headerChanges;
    QList<LineFields> lineChanges;
};

class GeneratedSequence : public ::testing::Test
{
protected:
    // The postings are registered before the test body opens its connection.
    GeneratedSequence() { posting::registerAll(server.postings()); }

    // Draws until the value differs from `current`, so the range must hold at least one other
    // value or the loop does not end. A missing field reads as 0, which a range starting at 1
    // accepts at the first draw.
    QCborValue other(const QCborValue &current, int low, int high)
    {
        int v;
        do
            v = g.between(low, high);
        while (v == current.toInteger());
        return v;
    }
    // A change of one integer field to another value in [low, high].
    Fields headerInt(const char *field, int low, int high)
    {
        // The value is drawn when the change is applied, not when the table is built. `field` is
        // captured as a bare pointer, so it has to be a string literal.
        return [=, this](const Doc &d) {
            return map({{QLatin1String(field), other(d.header.value(QLatin1String(field)), low, high)}});
        };
    }
    LineFields lineInt(const char *field, int low, int high)
    {
        return [=, this](const Doc &, const QCborMap &l) {
            return map({{QLatin1String(field), other(l.value(QLatin1String(field)), low, high)}});
        };
    }
    Fields headerAmount(const char *field, int low, int high)
    {
        // Unlike headerInt this may draw the amount already there. Where deltasFor computes a
        // total from the lines, a JE set here is overwritten before sending.
        return [=, this](const Doc &) { return map({{QLatin1String(field), g.amount(low, high)}}); };
    }
    LineFields lineAmount(const char *field, int low, int high)
    {
        return [=, this](const Doc &, const QCborMap &) {
            return map({{QLatin1String(field), g.amount(low, high)}});
        };
    }
    // Receipts or issues that payment lines can settle: the opening pseudo documents and those saved.
    int settled(const char *header, int partners)
    {
        // The opening documents have the ids -1 to -partners, so with 4 partners the list starts
        // as -1, -2, -3, -4 and there is something to pick before any document is saved.
        QList<int> ids;
        for (int i = 1; i <= partners; ++i)
            ids << -i;
        for (const Doc &d : std::as_const(docs))
            if (d.headerProvider == QLatin1String(header))
                ids << int(d.id());
        return g.pick(ids);
    }

    // The functions in the table capture `this` and read g, docs and replay when they run. They
    // therefore see the documents saved so far and the current replay, even after the test puts a
    // new one in its place.
    QList<Kind> kinds()
    {
        const auto goodsLine = [this] {
            return map({{QStringLiteral("HPID"), g.between(1, 20)},
                        {QStringLiteral("SL"), g.between(1, 20)},
                        {QStringLiteral("DJ"), g.amount(1, 100)}});
        };
        // Two sets of line changes: this one leaves DJ as it was first drawn, pricedChanges also
        // draws a new price.
        const QList<LineFields> goodsChanges{lineInt("HPID", 1, 20), lineInt("SL", 1, 20)};
        const QList<LineFields> pricedChanges{lineInt("HPID", 1, 20), lineInt("SL", 1, 20),
                                              lineAmount("DJ", 1, 100)};
        // A function that makes functions: the inner one copies the parameters, because it runs
        // long after this call has returned.
        const auto partnerDoc = [this](const char *partner, int partners, const char *kindField) {
            return [=, this](const Doc &) {
                return map({{QLatin1String(partner), g.between(1, partners)},
                            {QStringLiteral("CKID"), g.between(1, 3)},
                            {QLatin1String(kindField), g.between(1, 2)},
                            {QStringLiteral("SFKFSID"), 1},
                            {QStringLiteral("ZHID"), g.between(1, 3)},
                            {QStringLiteral("JE"), g.amount(10, 5000)}});
            };
        };
        const auto partnerChanges = [this](const char *partner, int partners, const char *kindField) {
            return QList<Fields>{headerInt(partner, 1, partners), headerInt("CKID", 1, 3),
                                 headerInt(kindField, 1, 2), headerInt("ZHID", 1, 3),
                                 headerAmount("JE", 10, 5000)};
        };
        const auto payment = [this](const char *partner, int partners) {
            return [=, this](const Doc &) {
                return map({{QLatin1String(partner), g.between(1, partners)},
                            {QStringLiteral("FKLX"), 1},
                            {QStringLiteral("SFKFSID"), 1},
                            {QStringLiteral("ZHID"), g.between(1, 3)},
                            {QStringLiteral("JE"), g.amount(10, 3000)},
                            {QStringLiteral("JEB"), g.amount(0, 300)}});
            };
        };
        const auto paymentChanges = [this](const char *partner, int partners) {
            return QList<Fields>{headerInt(partner, 1, partners), headerInt("ZHID", 1, 3),
                                 headerAmount("JE", 10, 3000), headerAmount("JEB", 0, 300)};
        };
        const auto settlement = [this](const char *settles, int partners) {
            // The document to settle is looked up as each line is made, so receipts and issues
            // saved earlier in the sequence become candidates. Several lines may pick the same
            // one.
            return [=, this] {
                return map({{QStringLiteral("DDID"), settled(settles, partners)},
                            {QStringLiteral("JE"), g.amount(1, 900)}});
            };
        };
        const auto settlementChanges = [this](const char *settles, int partners) {
            // The new pick can be the same document again; the line then shows no difference and
            // no row is sent for it.
            return QList<LineFields>{[=, this](const Doc &, const QCborMap &) {
                                         return map({{QStringLiteral("DDID"), settled(settles, partners)}});
                                     },
                                     lineAmount("JE", 1, 900)};
        };
        const auto warehouse = [this](const Doc &) {
            return map({{QStringLiteral("CKID"), g.between(1, 3)}});
        };
        const auto cashVoucher = [this](const Doc &) {
            return map({{QStringLiteral("SFKFSID"), 1},
                        {QStringLiteral("ZHID"), g.between(1, 3)},
                        {QStringLiteral("JE"), g.amount(1, 800)}});
        };
        const auto voucherLine = [this] {
            return map({{QStringLiteral("SRZCLBID"), 1}, {QStringLiteral("JE"), g.amount(1, 800)}});
        };
        const QList<Fields> warehouseChange{headerInt("CKID", 1, 3)};

        // Each entry follows the member order of Kind: the two providers, new header, new line,
        // header changes, line changes. step() picks among the entries with equal chance, so a
        // further entry also shifts what the seed generates.
        return {
            {"pCgshzb", "pCgsh", partnerDoc("GYSID", 4, "CGLX"), goodsLine,
             partnerChanges("GYSID", 4, "CGLX"), pricedChanges},
            {"pCgfkzb", "pCgfk", payment("GYSID", 4), settlement("pCgshzb", 4), paymentChanges("GYSID", 4),
             settlementChanges("pCgshzb", 4)},
            {"pCgthzb", "pCgth", partnerDoc("GYSID", 4, "THLX"), goodsLine,
             partnerChanges("GYSID", 4, "THLX"), goodsChanges},
            {"pXskdzb", "pXskd", partnerDoc("KHID", 8, "XSLX"), goodsLine, partnerChanges("KHID", 8, "XSLX"),
             goodsChanges},
            {"pXsskzb", "pXssk", payment("KHID", 8), settlement("pXskdzb", 8), paymentChanges("KHID", 8),
             settlementChanges("pXskdzb", 8)},
            {"pXsthzb", "pXsth", partnerDoc("KHID", 8, "THLX"), goodsLine, partnerChanges("KHID", 8, "THLX"),
             goodsChanges},
            {"pLlzb", "pLl", warehouse, goodsLine, warehouseChange, goodsChanges},
            {"pTlzb", "pTl", warehouse, goodsLine, warehouseChange, goodsChanges},
            {"pCpjczb", "pCpjc", warehouse, goodsLine, warehouseChange, pricedChanges},
            {"pKcpdzb",
             "pKcpd",
             [this](const Doc &) {
                 // CZY is chosen once; the only header change of this kind is CKID, so a document
                 // keeps its CZY until it is deleted.
                 return map({{QStringLiteral("CKID"), g.between(1, 3)},
                             {QStringLiteral("CZY"),
                              g.pick(QStringList{QStringLiteral("KCPD"), QStringLiteral("KCCS"),
                                                 QStringLiteral("KCTZ")})}});
             },
             [this] {
                 // SL may be zero or negative here, unlike in goodsLine.
                 return map({{QStringLiteral("HPID"), g.between(1, 20)},
                             {QStringLiteral("SL"), g.between(-10, 20)},
                             {QStringLiteral("F1"), g.between(0, 20)}});
             },
             warehouseChange,
             {lineInt("HPID", 1, 20), lineInt("SL", -10, 20), lineInt("F1", 0, 20)}},
            {"pChtjzb",
             "pChtj",
             [](const Doc &) { return QCborMap(); },
             [this] {
                 // The item is drawn first because JDJ has to be the cost that the replay holds
                 // for that very item at this moment.
                 const int item = g.between(1, 20);
                 return map({{QStringLiteral("HPID"), item},
                             {QStringLiteral("JDJ"), replay->cost(item)},
                             {QStringLiteral("DJ"), g.amount(1, 100)}});
             },
             {[this](const Doc &) {
                 return map({{QStringLiteral("BZ"), QStringLiteral("调价%1").arg(g.between(1, 99))}});
             }},
             {lineAmount("DJ", 1, 100),
              [this](const Doc &, const QCborMap &l) {
                  // HPID and JDJ change together: a new item with the JDJ of the old one would
                  // start the price change from a cost that is not its own.
                  const int item = other(l.value(QStringLiteral("HPID")), 1, 20).toInteger();
                  return map({{QStringLiteral("HPID"), item}, {QStringLiteral("JDJ"), replay->cost(item)}});
              }}},
            {"pCkdbzb",
             "pCkdb",
             [this](const Doc &) {
                 const int from = g.between(1, 3);
                 // The step from % 3 + 1 turns 1 into 2, 2 into 3 and 3 into 1, so the two sides
                 // always differ.
                 return map({{QStringLiteral("DCCID"), from}, {QStringLiteral("DRCID"), from % 3 + 1}});
             },
             goodsLine,
             {[this](const Doc &d) {
                  // Drawn to differ from the opposite side, not from its own present value. With
                  // DCCID 1 and DRCID 2 it gives 1 or 3, and 1 means that nothing changes.
                  return map(
                      {{QStringLiteral("DCCID"), other(d.header.value(QStringLiteral("DRCID")), 1, 3)}});
              },
              [this](const Doc &d) {
                  return map(
                      {{QStringLiteral("DRCID"), other(d.header.value(QStringLiteral("DCCID")), 1, 3)}});
              }},
             goodsChanges},
            {"pQtkcbdzb",
             "pQtkcbd",
             [this](const Doc &) {
                 const int direction = g.between(1, 2);
                 // QTKCBDLXID goes with the direction at creation: 2 for direction 1, 5 for
                 // direction 2. CRLX is also among the header fields that deltasFor copies into
                 // the lines.
                 return map({{QStringLiteral("CKID"), g.between(1, 3)},
                             {QStringLiteral("CRLX"), direction},
                             {QStringLiteral("QTKCBDLXID"), direction == 1 ? 2 : 5}});
             },
             [this] {
                 // SL is drawn first to bound THSL, so a new line has THSL no greater than SL. The
                 // later changes draw the two independently.
                 const int sl = g.between(1, 20);
                 return map({{QStringLiteral("HPID"), g.between(1, 20)},
                             {QStringLiteral("SL"), sl},
                             {QStringLiteral("THSL"), g.between(0, sl)}});
             },
             {headerInt("CKID", 1, 3), headerInt("CRLX", 1, 2)},
             {lineInt("HPID", 1, 20), lineInt("SL", 1, 20), lineInt("THSL", 0, 10)}},
            {"pFykzzb",
             "pFykz",
             cashVoucher,
             voucherLine,
             {headerInt("ZHID", 1, 3), headerAmount("JE", 1, 800)},
             {lineAmount("JE", 1, 800)}},
            {"pQtsrzb",
             "pQtsr",
             cashVoucher,
             voucherLine,
             {headerInt("ZHID", 1, 3), headerAmount("JE", 1, 800)},
             {lineAmount("JE", 1, 800)}},
            {"pYhckqk",
             nullptr,
             [this](const Doc &) {
                 // The same ring of three as for DCCID and DRCID, so a transfer does not name one
                 // account twice.
                 const int from = g.between(1, 3);
                 return map({{QStringLiteral("ZCZHID"), from},
                             {QStringLiteral("ZRZHID"), from % 3 + 1},
                             {QStringLiteral("JE"), g.amount(1, 5000)}});
             },
             {},
             {[this](const Doc &d) {
                  return map(
                      {{QStringLiteral("ZCZHID"), other(d.header.value(QStringLiteral("ZRZHID")), 1, 3)}});
              },
              [this](const Doc &d) {
                  return map(
                      {{QStringLiteral("ZRZHID"), other(d.header.value(QStringLiteral("ZCZHID")), 1, 3)}});
              },
              headerAmount("JE", 1, 5000)},
             {}},
            {"pCgddzb",
             "pCgdd",
             [this](const Doc &) {
                 return map(
                     {{QStringLiteral("GYSID"), g.between(1, 4)}, {QStringLiteral("JE"), g.amount(1, 999)}});
             },
             goodsLine,
             {headerAmount("JE", 1, 999)},
             goodsChanges},
            {"pXsddzb",
             "pXsdd",
             [this](const Doc &) {
                 return map(
                     {{QStringLiteral("KHID"), g.between(1, 8)}, {QStringLiteral("JE"), g.amount(1, 999)}});
             },
             goodsLine,
             {headerAmount("JE", 1, 999)},
             goodsChanges},
        };
    }

    // Only for documents made from the table: a provider not listed there ends in Q_UNREACHABLE,
    // which is undefined behaviour. The reference points into m_kinds, which must not change while
    // it is held.
    const Kind &kindOf(const Doc &d) const
    {
        for (const Kind &k : m_kinds)
            if (d.headerProvider == QLatin1String(k.header))
                return k;
        Q_UNREACHABLE();
    }

    QCborMap numbered(const Doc &d, QCborMap line)
    {
        qint64 hh = 0;
        for (const QCborMap &l : d.lines)
            hh = std::max(hh, l.value(QStringLiteral("HH")).toInteger());
        line.insert(QStringLiteral("HH"), hh + 1);
        return line;
    }

    // Whether saving `after` in place of `before` would settle a receipt or an issue beyond its
    // amount, which the server refuses.
    bool overSettles(const Doc &before, const Doc &after)
    {
        QString table, column;
        if (after.headerProvider == u"pCgfkzb")
            table = QStringLiteral("CGSHZB"), column = QStringLiteral("YFJE");
        else if (after.headerProvider == u"pXsskzb")
            table = QStringLiteral("XSKDZB"), column = QStringLiteral("YSJE");
        else
            return false;
        // Adds up all lines of the document on one target, since a payment may settle the same
        // receipt in more than one line.
        const auto settles = [](const Doc &d, qint64 id) {
            double sum = 0;
            for (const QCborMap &l : d.lines)
                if (l.value(QStringLiteral("DDID")).toInteger() == id)
                    sum += l.value(QStringLiteral("JE")).toDouble();
            return sum;
        };
        // Only the lines of `after` matter: a target that appears in `before` alone loses settled
        // amount and cannot go over.
        for (const QCborMap &l : after.lines) {
            const qint64 id = l.value(QStringLiteral("DDID")).toInteger();
            const QCborArray row =
                client->rows(QStringLiteral("select JE, %1 from %2 where ID = %3").arg(column, table).arg(id))
                    .at(0)
                    .toArray();
            // The stored amount already contains the share of `before`, so that is taken out
            // first. With JE 500, 450 settled and a line going from 100 to 160, the result is 450
            // - 100 + 160 = 510, which is too much.
            const double settled = row.at(1).toDouble() - settles(before, id) + settles(after, id);
            // Half a cent of slack keeps rounding noise in the sums from turning an exact full
            // settlement into an excess.
            if (settled > row.at(0).toDouble() + 0.005)
                return true;
        }
        return false;
    }

    // Saves `after` in place of `before` and replays it; a save the server must refuse is tried
    // and refused, and leaves `before` as it was.
    void save(const Doc &before, Doc after, bool headerFirst = false)
    {
        // Asked before anything is sent, as it reads the settled amounts that the server holds
        // without this change.
        if (overSettles(before, after)) {
            // Sent through call() rather than client->save(), which would record the expected
            // refusal as a test failure.
            const wire::Reply r = client->ws().call(
                QStringLiteral("Apply"),
                map({{QStringLiteral("maxErrors"), 0},
                     {QStringLiteral("deltas"), PostingClient::deltasFor(before, after, headerFirst)}}));
            EXPECT_FALSE(r.ok) << "an over-settlement was stored";
            // The text shows that the request failed for the excess and not for some unrelated
            // error.
            EXPECT_TRUE(r.errorMessage.contains(QStringLiteral("超过"))) << qPrintable(r.errorMessage);
            ++m_refused;
            // Neither docs nor the replay has been touched, so both still describe what the server
            // holds.
            return;
        }
        client->save(PostingClient::deltasFor(before, after, headerFirst));
        // By now deltasFor has put the total and the copied header fields into `after`; the replay
        // and docs need that completed form, so the request has to be built first.
        replay->save(before, after);
        const qsizetype i = indexOf(before);
        if (i < 0)
            docs << after;
        else
            docs[i] = after;
    }
    // Gives -1 for a document with an empty header, which is how save() tells a new document from
    // a changed one.
    qsizetype indexOf(const Doc &d) const
    {
        for (qsizetype i = 0; i < docs.size(); ++i)
            if (docs[i].headerProvider == d.headerProvider && docs[i].id() == d.id() && !d.header.isEmpty())
                return i;
        return -1;
    }
    void remove(qsizetype i)
    {
        Doc d = docs.takeAt(i);
        // The replay has to come first, because client->remove() empties the header and lines of
        // d.
        replay->remove(d);
        client->remove(d);
    }

    // One draw from 1 to 100 picks the action: up to 30 a new document, to 50 a header change, to
    // 72 a line change, to 80 a new line, to 86 a deleted line, above that the whole document. A
    // case that does not fit falls through to the next, so a single-row document drawn with 60 is
    // deleted.
    void step()
    {
        const int r = g.between(1, 100);
        if (docs.isEmpty() || r <= 30) {
            const Kind &k = m_kinds.at(g.between(0, int(m_kinds.size()) - 1));
            Doc d{QLatin1String(k.header), k.lines ? QLatin1String(k.lines) : QString(), {}, {}};
            // Ids count up over all kinds, from 1001 with DJBH G1001. A braced list is evaluated
            // left to right, so DJBH sees the number already raised. A refused document uses up
            // its number too.
            d.header = merged(k.newHeader(d),
                              map({{QStringLiteral("ID"), ++m_lastId},
                                   {QStringLiteral("DJBH"), QStringLiteral("G%1").arg(m_lastId)}}));
            if (k.lines)
                for (int n = g.between(1, 3); n > 0; --n)
                    d.lines << numbered(d, k.newLine());
            save({d.headerProvider, d.lineProvider, {}, {}}, d);
            return;
        }
        const qsizetype i = g.between(0, int(docs.size()) - 1);
        // A copy, since save() overwrites docs[i] while the old state is still needed for
        // comparison.
        const Doc before = docs[i];
        const Kind &k = kindOf(before);
        Doc after = before;
        if (r <= 50) {
            after.header = merged(after.header, g.pick(k.headerChanges)(before));
            const bool withLine = !after.lines.isEmpty() && g.chance(40);
            if (withLine) {
                const qsizetype l = g.between(0, int(after.lines.size()) - 1);
                // The line change is given `after`, in which the header change has already been
                // made.
                after.lines[l] = merged(after.lines[l], g.pick(k.lineChanges)(after, after.lines[l]));
            }
            // Half of the combined changes send the header first, so that the figures are tested
            // in both orders. Without a line change the usual order stays, even though copied
            // header fields may still produce line rows.
            save(before, after, withLine && g.chance(50));
        } else if (r <= 72 && !after.lines.isEmpty()) {
            const qsizetype l = g.between(0, int(after.lines.size()) - 1);
            after.lines[l] = merged(after.lines[l], g.pick(k.lineChanges)(after, after.lines[l]));
            save(before, after);
        } else if (r <= 80 && k.lines) {
            after.lines << numbered(after, k.newLine());
            save(before, after);
        } else if (r <= 86 && after.lines.size() > 1) {
            after.lines.removeAt(g.between(0, int(after.lines.size()) - 1));
            save(before, after);
        } else {
            remove(i);
        }
    }

    // The server's own check finds stock, balances and settled amounts as the documents give
    // them. The average cost and the latest price it recomputes in the order of the documents'
    // dates; these documents have none and were changed and deleted after later ones, so those
    // two may differ, and a repair makes them what the check recomputes.
    void expectCheckAgrees(const char *when)
    {
        const auto verify = [this](bool repair) {
            return client->ws()
                .ok(QStringLiteral("VerifyAccountSet"), map({{QStringLiteral("repair"), repair}}))
                .toMap();
        };
        // Stock, balances and settled amounts must not appear among the differences at all; just
        // the two figures that depend on order are let through.
        for (const QCborValue &v : verify(false).value(QStringLiteral("differences")).toArray()) {
            const QString figure = v.toMap().value(QStringLiteral("figure")).toString();
            EXPECT_TRUE(figure == u"HP.JQJ" || figure == u"HP.JJ")
                << when << ": " << qPrintable(figure) << " "
                << qPrintable(v.toMap().value(QStringLiteral("row")).toString());
        }
        // The repair writes to the database, so a CostReplay built earlier no longer matches the
        // stored costs; the test makes a new one after this check.
        EXPECT_EQ(verify(true).value(QStringLiteral("left")).toInteger(), 0) << when;
        EXPECT_EQ(verify(false).value(QStringLiteral("count")).toInteger(), 0) << when;
    }

    // Figures that are plain sums are rebuilt from the opening values and the documents now in
    // docs, in whatever order. Costs depend on the order of the saves, so they come from the
    // replay, which is written in last.
    void expectFiguresMatch(const Figures &opening, const char *when)
    {
        Figures expected = opening;
        for (const Doc &d : std::as_const(docs))
            addDocumentFigures(d, expected);
        replay->writeInto(expected);
        const Figures actual = snapshot(*client);
        int wrong = 0;
        // Goes through the keys the server reports; one that is missing from the expected figures
        // counts as 0.
        for (auto it = actual.begin(); it != actual.end(); ++it) {
            const double e = expected.value(it.key());
            // Every mismatch is counted but only the first 20 are printed, as one wrong posting
            // can upset many figures.
            if (std::abs(it.value() - e) > 1e-6 && ++wrong <= 20)
                ADD_FAILURE() << when << ": " << qPrintable(it.key()) << " is " << it.value() << ", expected "
                              << e;
        }
        EXPECT_EQ(wrong, 0) << when;
    }

    // Declared first and so destroyed last, after the client that is connected to it.
    ServerFixture server;
    Generator g;
    std::unique_ptr<PostingClient> client;
    std::unique_ptr<CostReplay> replay;
    // The documents as last saved, with the fields that deltasFor filled in; refused saves are not
    // in it.
    QList<Doc> docs;
    QList<Kind> m_kinds;
    qint64 m_lastId = 1000;
    int m_refused = 0; // over-settlements tried and refused
};

TEST_F(GeneratedSequence, FiguresMatchTheDocumentsAndReturnToTheirOpeningValues)
{
    client = std::make_unique<PostingClient>(server.url());
    // Taken before the first document is saved: this is both the base of all expected figures and
    // the state to return to.
    const Figures opening = snapshot(*client);
    replay = std::make_unique<CostReplay>(opening);
    m_kinds = kinds();

    // Stops at the first failure, since the following steps would build on a state that no longer
    // agrees with the server.
    for (int n = 0; n < 400 && !HasFailure(); ++n)
        step();
    ASSERT_FALSE(HasFailure());
    expectFiguresMatch(opening, "after the sequence");
    EXPECT_GT(m_refused, 0) << "the sequence never tried to settle more than a document's amount";
    expectCheckAgrees("after the sequence");

    // the replay goes on from the costs the repair wrote
    replay = std::make_unique<CostReplay>(snapshot(*client));
    // Deleted in random order, so receipts may go before the issues that were saved after them and
    // costs are taken back out of turn.
    while (!docs.isEmpty())
        remove(g.between(0, int(docs.size()) - 1));
    // With docs empty the expected sums are the opening values themselves; only the costs still
    // come from the replay.
    expectFiguresMatch(opening, "after deleting everything");
    expectCheckAgrees("after deleting everything");
}

} // namespace
