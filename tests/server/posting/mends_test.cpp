// Faults of the posting rules as first written down, and the behaviour that replaced them.
#include "common/error.h"
#include "server/posting/postings.h"
#include "tests/server/posting/checks.h"
#include "tests/server/posting/postingclient.h"
#include "tests/support/serverfixture.h"

#include <gtest/gtest.h>

namespace {

// The message of a delete the server refuses; empty when it is stored.
QString deleteRefusal(PostingClient &c, const char *provider, const QCborMap &old)
{
    // Sends a single delete and returns the first error's message, so a caller can compare the
    // exact wording or expect an empty string for success.
    const QCborMap r = c.apply({delta(QLatin1String(provider), {deleteRow(old)})});
    if (r.value(QStringLiteral("applied")).toBool())
        return {};
    return r.value(QStringLiteral("errors"))
        .toArray()
        .at(0)
        .toMap()
        .value(QStringLiteral("message"))
        .toString();
}

using Values = std::initializer_list<std::pair<QString, QCborValue>>;

// Builds a document from field lists and numbers its lines through HH from 1 in the order given.
// The lines get no ZBID here. An empty list of rows makes a document of a header alone.
Doc doc(const char *header, const char *lines, Values head, std::initializer_list<Values> rows)
{
    Doc d{QLatin1String(header), QLatin1String(lines), map(head), {}};
    int hh = 0;
    for (const Values &r : rows)
        d.lines << merged(map(r), map({{QStringLiteral("HH"), ++hh}}));
    return d;
}

// gtest builds a new fixture for each test, so the registration below runs anew each time, and a
// test that replaces a handler does so on its own server member.
class Mends : public ::testing::Test
{
protected:
    // Runs before any test body, so the postings are in place before the first client sends a
    // save.
    Mends() { posting::registerAll(server.postings()); }
    // Uses the query of a check and ignores its expected value; that is why callers pass a plain 0
    // as the last argument of cost() and stock().
    double figure(PostingClient &c, const Check &k) { return c.figure(k.sql); }
    ServerFixture server;
};

// The two providers of a receipt kind. Both kinds are sent the same field names, so one test body
// serves them.
struct ReceiptKind {
    const char *name;
    const char *header;
    const char *lines;
};

void PrintTo(const ReceiptKind &k, std::ostream *os) { *os << k.name; }

class WholeDocumentDelete : public Mends, public ::testing::WithParamInterface<ReceiptKind>
{ };

// Deleting a receipt as a whole took every line's cost back from the stock before any of them
// left it: one item on two lines ended at another cost than deleting the lines one by one.
TEST_P(WholeDocumentDelete, TakesTheCostBackAsDeletingTheLinesOneByOneWould)
{
    const ReceiptKind k = GetParam();
    PostingClient c(server.url());
    // Leaves 10 at 5 in stock, worth 50, so that the item still has a cost to compare once the
    // later receipt is gone.
    Doc earlier =
        doc(k.header, k.lines, {{"ID", 201}, {"DJBH", "R0201"}, {"GYSID", 2}, {"CKID", 1}, {"CGLX", 2}},
            {{{"HPID", 11}, {"SL", 10}, {"DJ", 5}}});
    c.insert(earlier);
    // One item on two lines at different prices: 10 at 4 and 10 at 6, worth 100 together. The ID
    // also makes the bill number, 202 giving R0202.
    auto twoLines = [&](int id) {
        return doc(
            k.header, k.lines,
            {{"ID", id}, {"DJBH", QStringLiteral("R0%1").arg(id)}, {"GYSID", 2}, {"CKID", 1}, {"CGLX", 2}},
            {{{"HPID", 11}, {"SL", 10}, {"DJ", 4}}, {{"HPID", 11}, {"SL", 10}, {"DJ", 6}}});
    };

    Doc whole = twoLines(202);
    c.insert(whole);
    EXPECT_NEAR(figure(c, cost(11, 0)), 5, 1e-9); // (50 + 40 + 60) / 30
    // Taken back line by line, the 150 in stock first loses 40 and leaves 110 / 20 = 5.5, then
    // loses 60 and leaves 50 / 10 = 5. Dividing by a stock that has not yet dropped gives another
    // cost.
    c.remove(whole);
    const double afterWhole = figure(c, cost(11, 0));
    EXPECT_NEAR(afterWhole, 5, 1e-9);
    EXPECT_NEAR(figure(c, stock(11, 1, 0)), 10, 1e-9);

    // The same receipt under a new ID and number, starting from the stock and cost that the whole
    // delete left.
    Doc byLines = twoLines(203);
    c.insert(byLines);
    c.deleteLine(byLines, 0);
    // Index 0 again: with the first line gone, the remaining one has moved up to its place. The
    // remove below then has just the header left to delete.
    c.deleteLine(byLines, 0);
    c.remove(byLines);
    // Compared with the measured result rather than a constant, so the two ways of deleting are
    // held against each other.
    EXPECT_NEAR(figure(c, cost(11, 0)), afterWhole, 1e-9);
    EXPECT_NEAR(figure(c, stock(11, 1, 0)), 10, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Posting, WholeDocumentDelete,
                         ::testing::Values(ReceiptKind{"PurchaseReceipt", "pCgshzb", "pCgsh"},
                                           ReceiptKind{"ProductReceipt", "pCpjczb", "pCpjc"}),
                         [](const auto &i) { return std::string(i.param.name); });

// One document, the changes made to its header and first line in a single save, and the stock
// figures to watch. A warehouse that should end unchanged is listed with 0, since goods left
// behind there are what the test looks for.
struct OneSave {
    const char *name;
    Doc doc;
    QCborMap headerChanges;
    QCborMap lineChanges; // for the first line
    QList<Check> expect;  // stock changes after the save, from before the document
};

void PrintTo(const OneSave &s, std::ostream *os) { *os << s.name; }

class HeaderAndLinesInOneSave : public Mends, public ::testing::WithParamInterface<std::tuple<OneSave, bool>>
{ };

// The header moved the stock of its lines as stored when it came: after lines that had already
// changed their quantities in the same save, the new quantities left a warehouse that held the old.
TEST_P(HeaderAndLinesInOneSave, LeavesEveryWarehouseRight)
{
    // Without a reference the binding copies the case, so the document can be worked on without
    // touching the parameter shared by the suite.
    auto [s, headerFirst] = GetParam();
    PostingClient c(server.url());
    // Figures as they stand before the document, keyed by their query. The expected values are
    // differences, so the test does not depend on the opening stock.
    QHash<QString, double> opening;
    for (const Check &k : std::as_const(s.expect))
        opening.insert(k.sql, c.figure(k.sql));
    c.insert(s.doc);
    // The 0 is the index of the changed line. headerFirst picks which of the two deltas comes
    // first in the request; both orders must end with the same stock.
    c.modify(s.doc, s.headerChanges, {{0, s.lineChanges}}, headerFirst);
    for (const Check &k : std::as_const(s.expect))
        EXPECT_NEAR(c.figure(k.sql), opening.value(k.sql) + k.value, 1e-9) << qPrintable(k.sql);
    // Deleting the changed document must undo its present quantities in its present warehouses,
    // bringing each figure back to its opening value.
    c.remove(s.doc);
    for (const Check &k : std::as_const(s.expect))
        EXPECT_NEAR(c.figure(k.sql), opening.value(k.sql), 1e-9) << "deleted: " << qPrintable(k.sql);
}

// The cases differ in how a line moves stock: into one warehouse, out of one, by a counted
// difference, between two, and in a direction that the header sets.
std::vector<OneSave> oneSaves()
{
    // Receipt: 10 leave warehouse 1 and 15 enter warehouse 2. Issue: 4 of item 2 return to
    // warehouse 1 and 6 of item 3 leave warehouse 3. Count: SL less F1, so 8 - 10 in warehouse 1
    // becomes 9 - 10 = -1 in warehouse 2. Transfer: 7 leave warehouse 1 for 3, and warehouse 2
    // ends as it began. Other change: SL less THSL, so 6 out becomes 12 - 4 = 8 in.
    return {
        {"Receipt",
         doc("pCgshzb", "pCgsh",
             {{"ID", 301}, {"DJBH", "CS0301"}, {"GYSID", 2}, {"CKID", 1}, {"CGLX", 2}, {"JE", 50}},
             {{{"HPID", 1}, {"SL", 10}, {"DJ", 5}}}),
         map({{QStringLiteral("CKID"), 2}}),
         map({{QStringLiteral("SL"), 15}}),
         {stock(1, 1, 0), stock(1, 2, 15)}},
        {"IssueWithAnotherItem",
         doc("pXskdzb", "pXskd",
             {{"ID", 302}, {"DJBH", "XS0302"}, {"KHID", 2}, {"CKID", 1}, {"XSLX", 2}, {"JE", 50}},
             {{{"HPID", 2}, {"SL", 4}, {"DJ", 5}}}),
         map({{QStringLiteral("CKID"), 3}}),
         map({{QStringLiteral("SL"), 6}, {QStringLiteral("HPID"), 3}}),
         {stock(2, 1, 0), stock(2, 3, 0), stock(3, 1, 0), stock(3, 3, -6)}},
        {"Count",
         doc("pKcpdzb", "pKcpd", {{"ID", 303}, {"DJBH", "PD0303"}, {"CKID", 1}, {"CZY", "KCPD"}},
             {{{"HPID", 4}, {"SL", 8}, {"F1", 10}}}),
         map({{QStringLiteral("CKID"), 2}}),
         map({{QStringLiteral("SL"), 9}}),
         {stock(4, 1, 0), stock(4, 2, -1)}},
        {"Transfer",
         doc("pCkdbzb", "pCkdb", {{"ID", 304}, {"DJBH", "DB0304"}, {"DCCID", 1}, {"DRCID", 2}},
             {{{"HPID", 5}, {"SL", 5}}}),
         map({{QStringLiteral("DRCID"), 3}}),
         map({{QStringLiteral("SL"), 7}}),
         {stock(5, 1, -7), stock(5, 2, 0), stock(5, 3, 7)}},
        {"OtherChangeTurnedInbound",
         doc("pQtkcbdzb", "pQtkcbd",
             {{"ID", 305}, {"DJBH", "QB0305"}, {"CKID", 1}, {"QTKCBDLXID", 2}, {"CRLX", 1}},
             {{{"HPID", 6}, {"SL", 10}, {"THSL", 4}}}),
         map({{QStringLiteral("CRLX"), 2}, {QStringLiteral("QTKCBDLXID"), 5}}),
         map({{QStringLiteral("SL"), 12}}),
         {stock(6, 1, 8)}},
    };
}

// Five documents in two orders make ten tests.
INSTANTIATE_TEST_SUITE_P(Posting, HeaderAndLinesInOneSave,
                         ::testing::Combine(::testing::ValuesIn(oneSaves()), ::testing::Bool()),
                         [](const auto &i) {
                             // The order has to be part of the name: gtest wants unique names, and
                             // each document occurs twice.
                             return std::string(std::get<0>(i.param).name)
                                 + (std::get<1>(i.param) ? "_HeaderFirst" : "_LinesFirst");
                         });

// The parameter is the number of refused rows the request allows.
class RefusedRow : public Mends, public ::testing::WithParamInterface<int>
{ };

// A row whose postings fail after some of them ran leaves none of them behind, however many
// refused rows the request allows; the other rows of the request stay whole.
TEST_P(RefusedRow, LeavesNoPostingBehindWhateverTheErrorAllowance)
{
    const int maxErrors = GetParam();
    // A copy of the registered handler, not a pointer to it: the next statement registers another
    // under the same provider, and the wrapper must still reach the first.
    const module::PostingHandler lines = *server.postings().find(QStringLiteral("pCgsh"));
    server.postings().add(QStringLiteral("pCgsh"),
                          [lines](module::PostingContext &ctx, const module::RowEvent &e) {
                              // The real postings run before the throw, so the refused line has
                              // already changed stock, cost and price when it fails. Throwing
                              // first would leave nothing to take back and prove nothing.
                              lines(ctx, e);
                              if (e.newValues.value(QStringLiteral("SL")).toDouble() == 13)
                                  throw common::Error(QStringLiteral("拒绝"));
                          });
    PostingClient c(server.url());
    // Cost, latest price and payable are compared with their values before the save. The stock of
    // item 16 is compared with plain numbers below, which relies on warehouse 1 holding none of it
    // at the start.
    const double cost0 = c.figure(cost(16, 0).sql), price0 = c.figure(latestPrice(16, 0).sql);
    const double payable0 = c.figure(payable(2, 0).sql);

    // The header's total is that of the lines that will be stored: 5@10 and 7@16.
    Doc d = doc("pCgshzb", "pCgsh",
                {{"ID", 401}, {"DJBH", "CS0401"}, {"GYSID", 2}, {"CKID", 1}, {"CGLX", 2}, {"JE", 162}},
                {{{"HPID", 16}, {"SL", 5}, {"DJ", 10}},
                 {{"HPID", 16}, {"SL", 13}, {"DJ", 99}},
                 {{"HPID", 16}, {"SL", 7}, {"DJ", 16}}});
    // The document before has providers and no rows, so everything in d is sent as an insert, in
    // one request.
    const QCborMap r = c.apply(
        PostingClient::deltasFor({d.headerProvider, d.lineProvider, {}, {}}, d, false, false), maxErrors);
    EXPECT_EQ(r.value(QStringLiteral("errorCount")).toInteger(), 1);
    // A negative allowance sets no limit. With one refused row, -1, 1 and 5 let the request
    // through and 0 turns it down.
    const bool applied = maxErrors < 0 || maxErrors >= 1;
    // An ASSERT, since the branch below would check the wrong set of figures if the server had
    // decided otherwise.
    ASSERT_EQ(r.value(QStringLiteral("applied")).toBool(), applied);
    if (applied) {
        EXPECT_NEAR(c.figure(stock(16, 1, 0).sql), 12, 1e-9);
        EXPECT_NEAR(c.figure(cost(16, 0).sql), 13.5,
                    1e-9); // (50 + 112) / 12: the refused 13 @ 99 counts nowhere
        // The price of the third line. The 99 of the refused line was posted between the two good
        // ones and must not show.
        EXPECT_NEAR(c.figure(latestPrice(16, 0).sql), 16, 1e-9);
        EXPECT_NEAR(c.figure(payable(2, 0).sql), payable0 + 162, 1e-9);
        // Two of the three lines are stored: the refused one leaves no row either.
        EXPECT_NEAR(c.figure(rowsOf("CGSH", 401, 0).sql), 2, 1e-9);
    } else {
        // Here the whole request is undone, the two good lines and the header with their postings
        // included.
        EXPECT_NEAR(c.figure(stock(16, 1, 0).sql), 0, 1e-9);
        EXPECT_NEAR(c.figure(cost(16, 0).sql), cost0, 1e-9);
        EXPECT_NEAR(c.figure(latestPrice(16, 0).sql), price0, 1e-9);
        EXPECT_NEAR(c.figure(payable(2, 0).sql), payable0, 1e-9);
        EXPECT_NEAR(c.figure(rowsOf("CGSH", 401, 0).sql), 0, 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(Posting, RefusedRow, ::testing::Values(-1, 0, 1, 5));

// Only a new warehouse got stock rows: an item created later had none, and every stock
// statement for it changed nothing while the save reported success.
TEST_F(Mends, NewItemGetsAStockRowInEveryWarehouse)
{
    // Covers the ways an item can arrive: alone, along with its own stock row, in one save with a
    // receipt, added and deleted at once, and by the hundred.
    PostingClient c(server.url());
    // Counted from the table, so the expectations follow whatever warehouses the account set has.
    const double warehouses = c.figure(QStringLiteral("select count(*) from CK"));
    auto item = [](int id) {
        return map({{QStringLiteral("ID"), id},
                    {QStringLiteral("BH"), QStringLiteral("N%1").arg(id)},
                    {QStringLiteral("PM"), QStringLiteral("新货品")},
                    {QStringLiteral("DW"), QStringLiteral("个")},
                    {QStringLiteral("HPLBID"), 4},
                    {QStringLiteral("HPSXID"), 1}});
    };
    c.save({delta(QStringLiteral("pHp"), {insertRow(item(99))})});
    // Counting just the rows with both quantities at 0 checks their number and their starting
    // values together.
    EXPECT_EQ(c.figure(QStringLiteral("select count(*) from HPKC where HPID = 99 and QCS = 0 and JCS = 0")),
              warehouses);

    Doc d = doc("pCgshzb", "pCgsh",
                {{"ID", 501}, {"DJBH", "CS0501"}, {"GYSID", 2}, {"CKID", 3}, {"CGLX", 2}, {"JE", 20}},
                {{{"HPID", 99}, {"SL", 4}, {"DJ", 5}}});
    c.insert(d);
    // The receipt raises the row created with the item from 0 to 4. Without that row the update
    // would match nothing and the figure would not become 4.
    EXPECT_NEAR(c.figure(stock(99, 3, 0).sql), 4, 1e-9);

    // a stock row the client writes itself in the same save is kept, not doubled
    const QCborMap own = map({{QStringLiteral("CKID"), 1},
                              {QStringLiteral("HPID"), 98},
                              {QStringLiteral("QCS"), 5},
                              {QStringLiteral("JCS"), 5}});
    // The client's stock row comes first, before the item it belongs to. The server then has to
    // fill in the other warehouses alone.
    c.save({delta(QStringLiteral("pHpkc"), {insertRow(own)}),
            delta(QStringLiteral("pHp"), {insertRow(item(98))})});
    // One row per warehouse in total, the client's own counted among them; its quantity of 5 must
    // survive as well.
    EXPECT_EQ(c.figure(QStringLiteral("select count(*) from HPKC where HPID = 98")), warehouses);
    EXPECT_NEAR(c.figure(stock(98, 1, 0).sql), 5, 1e-9);

    // an item and a receipt of it in one save: its stock rows are there when the receipt posts
    Doc same = doc("pCgshzb", "pCgsh",
                   {{"ID", 502}, {"DJBH", "CS0502"}, {"GYSID", 2}, {"CKID", 3}, {"CGLX", 2}, {"JE", 14}},
                   {{{"HPID", 97}, {"SL", 7}, {"DJ", 2}}});
    // The item's delta stands first, and the receipt's deltas are appended behind it, so the item
    // and its stock rows exist by the time the lines post.
    QCborArray together{delta(QStringLiteral("pHp"), {insertRow(item(97))})};
    for (const QCborValue &d : PostingClient::deltasFor({}, same))
        together.append(d);
    c.save(together);
    EXPECT_NEAR(c.figure(stock(97, 3, 0).sql), 7, 1e-9);

    // an item added and deleted in one delta keeps no stock rows; many new items get all of theirs
    c.save({delta(QStringLiteral("pHp"), {insertRow(item(96)), deleteRow(item(96))})});
    // The delete in the same delta must also clear what the insert would have created, or rows
    // would stay for an item that no longer exists.
    EXPECT_EQ(c.figure(QStringLiteral("select count(*) from HPKC where HPID = 96")), 0);
    QCborArray many;
    for (int id = 2001; id <= 2700; ++id)
        many.append(insertRow(item(id)));
    // IDs 2001 to 2700 inclusive are 700 items in a single delta.
    c.save({delta(QStringLiteral("pHp"), many)});
    EXPECT_EQ(c.figure(QStringLiteral("select count(*) from HPKC where HPID between 2001 and 2700")),
              700 * warehouses);

    // and a new warehouse still gets a row for every item, the new ones included
    c.save({delta(QStringLiteral("pCk"),
                  {insertRow(map({{QStringLiteral("ID"), 9},
                                  {QStringLiteral("XH"), 9},
                                  {QStringLiteral("MC"), QStringLiteral("新仓")}}))})});
    // The number of items is read from HP, so the 700 just added and the single ones before them
    // all count.
    EXPECT_EQ(c.figure(QStringLiteral("select count(*) from HPKC where CKID = 9")),
              c.figure(QStringLiteral("select count(*) from HP")));
}

// Deleting a warehouse or an item dropped its stock rows whatever they held, and left documents
// naming it behind: their lines vanished from every read that joins the item.
// What an Apply answers for the rows it inserted, laid over what the client sent, is what the
// tables hold: the columns left out (their defaults), a null number (stored as 0), the figures
// the postings keep on the row itself (a new customer's balance). (A later delta of the same
// request may change them again, as the receipt below changes its item's prices: that the client
// hears of by reading the item again.)
TEST_F(Mends, InsertedRowsAnswerWhatTheServerStored)
{
    // Plays the part of a client that never reads back: it lays the reply's changed values over
    // what it sent and expects to hold the stored row, column by column.
    PostingClient c(server.url());
    // Says where to find a written row again, and holds the values the client sent for it.
    struct Written {
        QString table, where;
        QCborMap sent;
    };
    // each request's deltas and the rows written, delta by delta
    const auto check = [&](const QCborArray &deltas, const QList<QList<Written>> &written) {
        // Brings both sides to one form: a tagged value is cut to its first 10 characters, the day
        // of a date, and an integer becomes a double, so 3 and 3.0 count as equal.
        const auto wire = [](const QCborValue &v) -> QCborValue {
            if (v.isTag())
                return v.taggedValue().toString().left(10);
            if (v.isInteger())
                return double(v.toInteger());
            return v;
        };
        const QCborMap r = c.apply(deltas);
        ASSERT_TRUE(r.value(QStringLiteral("applied")).toBool());
        // The reply names a row by the index of its delta and its index within that delta, which
        // is also how written is laid out.
        QHash<QPair<qint64, qint64>, QCborMap> changed;
        for (const QCborValue &e : r.value(QStringLiteral("changed")).toArray())
            changed.insert({e[QStringLiteral("delta")].toInteger(), e[QStringLiteral("row")].toInteger()},
                           e[QStringLiteral("values")].toMap());
        for (qsizetype d = 0; d < written.size(); ++d)
            for (qsizetype k = 0; k < written[d].size(); ++k) {
                const Written &w = written[d][k];
                // Reads the stored row through the server with a free select, as field
                // descriptions and a matching array of values.
                const QCborMap stored =
                    c.ws()
                        .ok(QStringLiteral("Open"),
                            map({{QStringLiteral("provider"), QStringLiteral("pTmp")},
                                 {QStringLiteral("commandText"),
                                  QStringLiteral("select * from %1 where %2").arg(w.table, w.where)}}))
                        .toMap();
                const QCborArray fields = stored.value(QStringLiteral("fields")).toArray();
                const QCborArray values = stored.value(QStringLiteral("rows")).toArray().at(0).toArray();
                ASSERT_EQ(fields.size(), values.size()) << qPrintable(w.table);
                // Empty when the reply says nothing about the row; the table must then hold just
                // what was sent.
                const QCborMap told = changed.value({d, k});
                for (qsizetype i = 0; i < fields.size(); ++i) {
                    const QString name = fields.at(i)[QStringLiteral("name")].toString();
                    // Columns that the server marks as long are left out of the comparison.
                    if (fields.at(i)[QStringLiteral("long")].toBool())
                        continue;
                    // The answer is searched before the sent values, and the first value that is
                    // not null wins. Names are compared without regard to case. A column found in
                    // neither is expected to be null in the table: a default the server stored but
                    // did not report fails here.
                    QCborValue held = QCborValue(QCborValue::Null);
                    for (const QCborMap *m : {&told, &w.sent})
                        for (auto it = m->constBegin(); it != m->constEnd(); ++it)
                            if (held.isNull() && it.key().toString().compare(name, Qt::CaseInsensitive) == 0)
                                held = it.value();
                    EXPECT_EQ(wire(held), wire(values.at(i)))
                        << qPrintable(w.table) << "." << qPrintable(name) << " (" << qPrintable(w.where)
                        << ")";
                }
            }
    };

    const QCborMap region =
        map({{QStringLiteral("ID"), 801}, {QStringLiteral("MC"), QStringLiteral("新区")}});
    // DQID names the region above, which therefore goes first in the request. XYED is sent as
    // null, so the reply has to tell the 0 stored in its place.
    const QCborMap customer = map({{QStringLiteral("ID"), 801},
                                   {QStringLiteral("BH"), QStringLiteral("C801")},
                                   {QStringLiteral("MC"), QStringLiteral("新客户")},
                                   {QStringLiteral("DQID"), 801},
                                   {QStringLiteral("XYED"), QCborValue(QCborValue::Null)},
                                   {QStringLiteral("QCJE"), 120.5}}); // the balance follows it
    const QCborMap item = map({{QStringLiteral("ID"), 801},
                               {QStringLiteral("BH"), QStringLiteral("N801")},
                               {QStringLiteral("PM"), QStringLiteral("新货品")},
                               {QStringLiteral("HPLBID"), 4},
                               {QStringLiteral("HPSXID"), 1},
                               {QStringLiteral("JJ"), 2.5}});
    // The rows are listed in the order of the deltas, since check() pairs the two by position.
    check({delta(QStringLiteral("pDq"), {insertRow(region)}),
           delta(QStringLiteral("pKh"), {insertRow(customer)}),
           delta(QStringLiteral("pHp"), {insertRow(item)})},
          {{{QStringLiteral("DQ"), QStringLiteral("ID = 801"), region}},
           {{QStringLiteral("KH"), QStringLiteral("ID = 801"), customer}},
           {{QStringLiteral("HP"), QStringLiteral("ID = 801"), item}}});

    // Must follow the check above, because the receipts use item 801 saved there. The kind also
    // makes the ID and number: 801 with CS0801, then 802 with CS0802.
    for (int kind : {1, 2}) { // paid in cash, and on account
        Doc receipt = doc("pCgshzb", "pCgsh",
                          {{"ID", 800 + kind},
                           {"DJBH", QStringLiteral("CS080%1").arg(kind)},
                           {"RQ", "2031-05-06"},
                           {"GYSID", 2},
                           {"CKID", 1},
                           {"CGLX", kind},
                           {"ZHID", 1}},
                          {{{"HPID", 801}, {"SL", 3}, {"DJ", 4}}, {{"HPID", 1}, {"SL", 2}, {"DJ", 5}}});
        const QCborArray deltas = PostingClient::deltasFor({}, receipt);
        // Built by walking the deltas themselves, so the indexes agree whether header or lines
        // come first in the request.
        QList<QList<Written>> written;
        for (const QCborValue &d : deltas) {
            const bool lines =
                d.toMap().value(QStringLiteral("provider")).toString() == QLatin1String("pCgsh");
            QList<Written> rows;
            for (const QCborValue &r : d.toMap().value(QStringLiteral("rows")).toArray()) {
                const QCborMap sent = r.toMap().value(QStringLiteral("new")).toMap();
                // A line is found again by its document and its HH, a header by its ID.
                rows.append({lines ? QStringLiteral("CGSH") : QStringLiteral("CGSHZB"),
                             lines ? QStringLiteral("ZBID = %1 and HH = %2")
                                         .arg(800 + kind)
                                         .arg(sent.value(QStringLiteral("HH")).toInteger())
                                   : QStringLiteral("ID = %1").arg(800 + kind),
                             sent});
            }
            written.append(rows);
        }
        check(deltas, written);
    }
}

TEST_F(Mends, WarehouseOrItemInUseStays)
{
    // Follows one warehouse through three states: holding stock, empty but named by documents, and
    // named by nothing. The last alone lets it go.
    PostingClient c(server.url());
    auto refused = [&](const char *provider, const QCborMap &old, const QString &message) {
        EXPECT_EQ(deleteRefusal(c, provider, old), message) << provider;
    };
    const QCborMap warehouse9 = map({{QStringLiteral("ID"), 9},
                                     {QStringLiteral("XH"), 9},
                                     {QStringLiteral("MC"), QStringLiteral("新仓")}});
    c.save({delta(QStringLiteral("pCk"), {insertRow(warehouse9)})});
    // Puts 3 of item 20 into the new warehouse, which from now on both holds stock and is named by
    // a document.
    Doc receipt = doc("pCgshzb", "pCgsh",
                      {{"ID", 601}, {"DJBH", "CS0601"}, {"GYSID", 2}, {"CKID", 9}, {"CGLX", 2}, {"JE", 6}},
                      {{{"HPID", 20}, {"SL", 3}, {"DJ", 2}}});
    c.insert(receipt);
    const QString warehouseHeld = QStringLiteral("该仓库还有库存,不能删除！");
    // Both reasons to refuse apply at this point, and the message about stock is the one expected:
    // it takes precedence over the one about references.
    refused("pCk", warehouse9, warehouseHeld);
    // The refusal must leave the stock as well as the warehouse; dropping the stock rows first and
    // refusing afterwards would show here.
    EXPECT_NEAR(c.figure(stock(20, 9, 0).sql), 3, 1e-9);
    EXPECT_EQ(c.figure(QStringLiteral("select count(*) from CK where ID = 9")), 1);

    // an issue takes the stock out again: the documents still name the warehouse
    Doc issue = doc("pXskdzb", "pXskd",
                    {{"ID", 602}, {"DJBH", "XS0602"}, {"KHID", 2}, {"CKID", 9}, {"XSLX", 2}, {"JE", 9}},
                    {{{"HPID", 20}, {"SL", 3}, {"DJ", 3}}});
    // 3 - 3 = 0: the stock reason is gone, so the next refusal can come from the references alone.
    c.insert(issue);
    refused("pCk", warehouse9, QStringLiteral("仓库可能被单据引用,不能删除！"));
    const QCborMap item20 =
        map({{QStringLiteral("ID"), 20}, {QStringLiteral("ITMP"), 0}, {QStringLiteral("IsMaterial"), true}});
    refused("pHp", item20, QStringLiteral("该数据已被引用,不能删除！"));

    // With the receipt gone first the stock stands at -3 until the issue goes too. Both must be
    // deleted, since either one still names the warehouse.
    c.remove(receipt);
    c.remove(issue);
    c.save({delta(QStringLiteral("pCk"), {deleteRow(warehouse9)})});
    // The warehouse had a stock row per item, all of them at zero by now; they must go with it.
    EXPECT_EQ(c.figure(QStringLiteral("select count(*) from HPKC where CKID = 9")), 0);

    // an item that holds stock, and an unused one with a price, which goes with its rows
    Doc stocked =
        doc("pTlzb", "pTl", {{"ID", 603}, {"DJBH", "TL0603"}, {"CKID", 1}}, {{{"HPID", 19}, {"SL", 2}}});
    // Brings 2 of item 19 into warehouse 1, so its delete must be refused for the stock it holds.
    c.insert(stocked);
    refused(
        "pHp",
        map({{QStringLiteral("ID"), 19}, {QStringLiteral("ITMP"), 0}, {QStringLiteral("IsMaterial"), true}}),
        QStringLiteral("该货品还有库存,不能删除！"));
    const QCborMap unused = map({{QStringLiteral("ID"), 97},
                                 {QStringLiteral("BH"), QStringLiteral("N97")},
                                 {QStringLiteral("PM"), QStringLiteral("新货品")},
                                 {QStringLiteral("ITMP"), 0},
                                 {QStringLiteral("IsMaterial"), true}});
    // The price goes in after the item it belongs to, within the same save. Neither the price nor
    // the zero stock rows count as use of the item.
    c.save({delta(QStringLiteral("pHp"), {insertRow(unused)}),
            delta(QStringLiteral("pHpsj"),
                  {insertRow(map({{QStringLiteral("SJZLID"), 1},
                                  {QStringLiteral("HPID"), 97},
                                  {QStringLiteral("SJ"), 9.9}}))})});
    c.save({delta(QStringLiteral("pHp"), {deleteRow(unused)})});
    EXPECT_EQ(c.figure(QStringLiteral("select count(*) from HPKC where HPID = 97")), 0);
    EXPECT_EQ(c.figure(QStringLiteral("select count(*) from HPSJ where HPID = 97")), 0);
}

// The lists checked for references before a delete by the client alone: a hand-made request, or an
// operator who sees only some departments' documents, deleted partners, departments and categories
// that documents and data still named. The server runs the same checks on every delete.
TEST_F(Mends, BaseDataNamedElsewhereStays)
{
    // Each record to be deleted is named by exactly the kind of data its check has to find:
    // partners by documents, the department by an employee, the category by an item.
    PostingClient c(server.url());
    const auto row = [](std::initializer_list<std::pair<QString, QCborValue>> values) { return map(values); };
    // Names supplier 2, and the issue after it names customer 2.
    Doc receipt = doc("pCgshzb", "pCgsh",
                      {{"ID", 611}, {"DJBH", "CS0611"}, {"GYSID", 2}, {"CKID", 1}, {"CGLX", 2}, {"JE", 6}},
                      {{{"HPID", 20}, {"SL", 3}, {"DJ", 2}}});
    c.insert(receipt);
    Doc issue = doc("pXskdzb", "pXskd",
                    {{"ID", 612}, {"DJBH", "XS0612"}, {"KHID", 2}, {"CKID", 1}, {"XSLX", 2}, {"JE", 3}},
                    {{{"HPID", 20}, {"SL", 1}, {"DJ", 3}}});
    c.insert(issue);
    const QCborMap department =
        row({{QStringLiteral("ID"), 90}, {QStringLiteral("MC"), QStringLiteral("新部门")}});
    // BMID ties the employee to department 90, as HPLBID ties the item below to category 95.
    const QCborMap staff = row({{QStringLiteral("ID"), 91},
                                {QStringLiteral("BH"), QStringLiteral("Y91")},
                                {QStringLiteral("XM"), QStringLiteral("新员工")},
                                {QStringLiteral("BMID"), 90}});
    const QCborMap category =
        row({{QStringLiteral("ItemType"), 95}, {QStringLiteral("TypeName"), QStringLiteral("新类别")}});
    const QCborMap item = row({{QStringLiteral("ID"), 96},
                               {QStringLiteral("BH"), QStringLiteral("N96")},
                               {QStringLiteral("PM"), QStringLiteral("新货品")},
                               {QStringLiteral("HPLBID"), 95},
                               {QStringLiteral("ITMP"), 0},
                               {QStringLiteral("IsMaterial"), true}});
    // Records that are named go in ahead of those naming them: department before employee,
    // category before item.
    c.save({delta(QStringLiteral("pBm"), {insertRow(department)}),
            delta(QStringLiteral("pYg"), {insertRow(staff)}),
            delta(QStringLiteral("pItemType"), {insertRow(category)}),
            delta(QStringLiteral("pHp"), {insertRow(item)})});
    // The partners are sent with their ID alone, so the refusal cannot depend on other old values
    // from the client.
    const struct {
        const char *provider;
        QCborMap old;
        const char *message;
    } cases[] = {
        {"pKh", row({{QStringLiteral("ID"), 2}}), "该数据已被引用,不能删除！"},
        {"pGys", row({{QStringLiteral("ID"), 2}}), "该数据已被引用,不能删除！"},
        {"pBm", department, "部门可能被【仓库，员工，用户组】引用,不能删除！"},
        {"pItemType", category, "该数据已被引用,不能删除！"},
    };
    for (const auto &k : cases)
        EXPECT_EQ(deleteRefusal(c, k.provider, k.old), QString::fromUtf8(k.message)) << k.provider;
    // Besides the message, the rows themselves must still be there after the refusals.
    EXPECT_EQ(c.figure(QStringLiteral("select count(*) from KH where ID = 2")), 1);
    EXPECT_EQ(c.figure(QStringLiteral("select count(*) from BM where ID = 90")), 1);
    // once nothing names them, they go
    c.save(
        {delta(QStringLiteral("pYg"), {deleteRow(staff)}), delta(QStringLiteral("pHp"), {deleteRow(item)})});
    // A save of its own, after the employee and the item are gone; the same two deletes that were
    // refused above now succeed.
    c.save({delta(QStringLiteral("pBm"), {deleteRow(department)}),
            delta(QStringLiteral("pItemType"), {deleteRow(category)})});
    EXPECT_EQ(c.figure(QStringLiteral("select count(*) from BM where ID = 90")), 0);
    EXPECT_EQ(c.figure(QStringLiteral("select count(*) from Pub_ItemType where ItemType = 95")), 0);
}

// A transfer into the place it comes from moved nothing and said so nowhere; the save is refused,
// on insert and when a change makes the two the same, and nothing it would post is left behind.
TEST_F(Mends, TransferIntoItsOwnSourceIsRefused)
{
    // Runs the same steps for goods and for money. The watched figure belongs to the source in
    // both cases, so a posting left behind by a refused save would move it.
    PostingClient c(server.url());
    // from and to are the header fields that must differ; figure is the query for the balance or
    // stock that a transfer moves.
    struct Case {
        const char *name;
        Doc doc;
        const char *from, *to, *message;
        QString figure;
    };
    // The accounts case is a header alone: its line provider is empty and it has no rows.
    const Case cases[] = {
        {"warehouses",
         doc("pCkdbzb", "pCkdb", {{"ID", 701}, {"DJBH", "DB0701"}, {"DCCID", 1}, {"DRCID", 2}},
             {{{"HPID", 3}, {"SL", 2}, {"DJ", 5}}}),
         "DCCID", "DRCID", "'调出仓'与'调入仓'不能相同, 请重新录入!", stock(3, 1, 0).sql},
        {"accounts", doc("pYhckqk", "", {{"ID", 702}, {"ZCZHID", 1}, {"ZRZHID", 2}, {"JE", 40}}, {}),
         "ZCZHID", "ZRZHID", "'转出帐户'与'转入帐户'不能相同, 请重新录入!",
         QStringLiteral("select QMJE from ZH where ID = 1")},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        const QString from = QLatin1String(k.from), to = QLatin1String(k.to);
        const double before = c.figure(k.figure);
        // Expects the exact message as the first error, and the figure as it was before any save.
        auto refusal = [&](const QCborArray &deltas) {
            const QCborMap r = c.apply(deltas);
            EXPECT_FALSE(r.value(QStringLiteral("applied")).toBool());
            EXPECT_EQ(r.value(QStringLiteral("errors"))
                          .toArray()
                          .at(0)
                          .toMap()
                          .value(QStringLiteral("message"))
                          .toString(),
                      QString::fromUtf8(k.message));
            EXPECT_NEAR(c.figure(k.figure), before, 1e-9);
        };
        // Copies the source into the destination, so the document goes from 1 to 1, and sends it
        // as an insert.
        Doc same = k.doc;
        same.header.insert(to, same.header.value(from));
        refusal(PostingClient::deltasFor({same.headerProvider, same.lineProvider, {}, {}}, same));

        // The same document with its two places apart is valid: it is stored and moves the figure,
        // which gives the change below something to disturb.
        Doc d = k.doc;
        c.insert(d);
        const double saved = c.figure(k.figure);
        Doc changed = d;
        // This time the source takes the destination's value, 2 and 2, so the check has to notice
        // a change of either field.
        changed.header.insert(from, d.header.value(to));
        const QCborMap r = c.apply(PostingClient::deltasFor(d, changed));
        EXPECT_FALSE(r.value(QStringLiteral("applied")).toBool());
        // The figure must stay as the valid document left it. Taking back the old posting before
        // refusing would show here.
        EXPECT_NEAR(c.figure(k.figure), saved, 1e-9);
        // d and not changed is deleted, because d is what is still stored.
        c.remove(d);
        EXPECT_NEAR(c.figure(k.figure), before, 1e-9);
    }
}

TEST_F(Mends, PriceKindGoesWithItsPrices)
{
    PostingClient c(server.url());
    // Makes sure there are prices to lose; with none, the count of 0 below would hold even if the
    // delete did nothing.
    ASSERT_GT(c.figure(QStringLiteral("select count(*) from HPSJ where SJZLID = 3")), 0);
    c.save({delta(QStringLiteral("pSjzl"), {deleteRow(map({{QStringLiteral("ID"), 3}}))})});
    EXPECT_EQ(c.figure(QStringLiteral("select count(*) from HPSJ where SJZLID = 3")), 0);
    // Prices of another kind stay, so the delete is limited to its own.
    EXPECT_GT(c.figure(QStringLiteral("select count(*) from HPSJ where SJZLID = 1")), 0);
}

// Restoring the old costs of a price adjustment with one item on two lines: the first line's
// old cost is the one the item had before the document.
TEST_F(Mends, PriceAdjustmentOfOneItemTwiceRestoresTheCostBeforeIt)
{
    PostingClient c(server.url());
    // JDJ is a line's old cost and DJ its new one. The second line starts where the first ended:
    // 720 to 700, then 700 to 690.
    Doc d = doc("pChtjzb", "pChtj", {{"ID", 701}, {"DJBH", "TJ0701"}},
                {{{"HPID", 11}, {"JDJ", 720}, {"DJ", 700}}, {{"HPID", 11}, {"JDJ", 700}, {"DJ", 690}}});
    c.insert(d);
    EXPECT_NEAR(c.figure(cost(11, 0).sql), 690, 1e-9);
    // Undone last line first, the cost goes 690, 700, 720. In the order of entry it would end at
    // 700, the old cost of the second line.
    c.remove(d);
    EXPECT_NEAR(c.figure(cost(11, 0).sql), 720, 1e-9);
}

// A save that changes only what no posting reads runs no posting statement.
TEST_F(Mends, RemarkAloneRunsNoPosting)
{
    PostingClient c(server.url());
    Doc d = doc("pCgshzb", "pCgsh",
                {{"ID", 801}, {"DJBH", "CS0801"}, {"GYSID", 2}, {"CKID", 1}, {"CGLX", 2}, {"JE", 50}},
                {{{"HPID", 1}, {"SL", 10}, {"DJ", 5}}});
    c.insert(d);
    // The insert has posted and filled the log. It is emptied so that what follows is from the
    // change alone.
    server.log().clear();
    // One unread field on each level: BZ on the header and S1 on the line, so both rows are sent
    // as changed.
    c.modify(d, map({{QStringLiteral("BZ"), QStringLiteral("备注")}}),
             {{0, map({{QStringLiteral("S1"), QStringLiteral("x")}})}});
    const QString log = server.log().text();
    // Proves that the log caught the save; the checks for absent names below would also pass on an
    // empty log.
    EXPECT_TRUE(log.contains(QStringLiteral("BZ"))) << qPrintable(log);
    for (const char *figure : {"HPKC", "JQJ", "QMJE", "JJ ="})
        EXPECT_FALSE(log.contains(QLatin1String(figure))) << figure << "\n" << qPrintable(log);
}

// One kind of record with an opening amount. For partners that amount is also kept as a pseudo
// document in the table of their documents; accounts have none.
struct Opening {
    const char *name;
    const char *provider;
    const char *table;
    const char *document; // table of the pseudo document; null for accounts
    const char *number;
    const char *payment;                // a document that takes 30 off the balance
    const char *paidBy;                 // its field naming the partner or account
    const char *paymentLines = nullptr; // the lines that make up its amount, where it has them
};

void PrintTo(const Opening &o, std::ostream *os) { *os << o.name; }

class OpeningBalance : public Mends, public ::testing::WithParamInterface<Opening>
{ };

// The balance takes the difference between the old and new opening amount and is never set to the
// new one, so movements in between survive.
TEST_P(OpeningBalance, FollowsTheOpeningAmountWhateverMovedTheBalance)
{
    const Opening o = GetParam();
    PostingClient c(server.url());
    const QString table = QLatin1String(o.table), provider = QLatin1String(o.provider);
    const QString balanceSql = QStringLiteral("select QMJE from %1 where ID = 60").arg(table);
    const QString document = o.document ? QLatin1String(o.document) : QString();
    // The pseudo document has the negative of the partner's ID, -60 for 60. For an account the
    // table name is empty, and the query is never run.
    const QString documentSql = QStringLiteral("select JE from %1 where ID = -60").arg(document);
    QCborMap row = map({{QStringLiteral("ID"), 60},
                        {QStringLiteral("BH"), QStringLiteral("N60")},
                        {QStringLiteral("MC"), QStringLiteral("新开户")},
                        {QStringLiteral("QCJE"), 100}});
    c.save({delta(provider, {insertRow(row)})});
    EXPECT_NEAR(c.figure(balanceSql), 100, 1e-9);
    if (o.document) {
        EXPECT_NEAR(c.figure(documentSql), 100, 1e-9);
        // The document must carry its fixed number as well as the amount, and there must be
        // exactly one.
        EXPECT_NEAR(
            c.figure(QStringLiteral("select count(*) from %1 where ID = -60 and DJBH = '%2' and JE = 100")
                         .arg(document, QString::fromUtf8(o.number))),
            1, 1e-9);
    }

    // a document moves the balance meanwhile; the opening amount still counts by its change
    const QCborMap payment = map({{QStringLiteral("ID"), 900},
                                  {QStringLiteral("DJBH"), QStringLiteral("P0900")},
                                  {QLatin1String(o.paidBy), 60},
                                  {QStringLiteral("ZHID"), o.document ? 1 : 60},
                                  {QStringLiteral("JE"), 30}});
    // Kinds with payment lines send the line ahead of its header, both over 30. The payment's ZHID
    // is account 1 for partners and the tested account 60 itself for accounts.
    QCborArray paymentDeltas;
    if (o.paymentLines)
        paymentDeltas.append(delta(
            QLatin1String(o.paymentLines),
            {insertRow(map(
                {{QStringLiteral("ZBID"), 900}, {QStringLiteral("HH"), 1}, {QStringLiteral("JE"), 30}}))}));
    paymentDeltas.append(delta(QLatin1String(o.payment), {insertRow(payment)}));
    c.save(paymentDeltas);
    c.save({delta(provider, {modifyRow(row, map({{QStringLiteral("QCJE"), 250}}))})});
    // Kept equal to what is stored, since the next change and the delete send it as the old row.
    row = merged(row, map({{QStringLiteral("QCJE"), 250}}));
    // 100 - 30 + (250 - 100) = 220. Setting the balance to the new amount would give 250 and lose
    // the payment.
    EXPECT_NEAR(c.figure(balanceSql), 220, 1e-9);
    if (!o.document)
        return;
    // The pseudo document shows the opening amount itself, so the payment does not reduce it.
    EXPECT_NEAR(c.figure(documentSql), 250, 1e-9);

    // a missing pseudo document is made again; deleting the partner removes it
    c.ws().ok(QStringLiteral("Execute"),
              map({{QStringLiteral("provider"), QStringLiteral("pTmp")},
                   {QStringLiteral("commandText"),
                    QStringLiteral("delete from %1 where ID = -60").arg(document)}}));
    // An update of the deleted pseudo document would match no row, so this change succeeds only if
    // the server creates it again.
    c.save({delta(provider, {modifyRow(row, map({{QStringLiteral("QCJE"), 300}}))})});
    row = merged(row, map({{QStringLiteral("QCJE"), 300}}));
    EXPECT_NEAR(c.figure(documentSql), 300, 1e-9);
    // 220 + (300 - 250) = 270: making the document anew must not add the whole 300 to the balance.
    EXPECT_NEAR(c.figure(balanceSql), 270, 1e-9);
    c.save({delta(provider, {deleteRow(row)})});
    // A pseudo document left behind would still stand for an amount of a partner that is gone.
    EXPECT_EQ(c.figure(QStringLiteral("select count(*) from %1 where ID = -60").arg(document)), 0);
}

// The two partner kinds give the number of their pseudo document and need no payment lines; the
// account gives null for table and number but names its line provider.
INSTANTIATE_TEST_SUITE_P(
    Posting, OpeningBalance,
    ::testing::Values(Opening{"Supplier", "pGys", "GYS", "CGSHZB", "期初应付", "pCgfkzb", "GYSID"},
                      Opening{"Customer", "pKh", "KH", "XSKDZB", "期初应收", "pXsskzb", "KHID"},
                      Opening{"Account", "pZh", "ZH", nullptr, nullptr, "pFykzzb", "ZHID", "pFykz"}),
    [](const auto &i) { return std::string(i.param.name); });

} // namespace
