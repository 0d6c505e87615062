// A document's total against its lines, and audit and unaudit as one server operation each: the
// stock journal of a fully audited document, a document changed since it was read, hostile calls.
#include "server/posting/postings.h"
#include "tests/server/posting/postingclient.h"
#include "tests/support/serverfixture.h"

#include <QCborArray>
#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

using Values = std::initializer_list<std::pair<QString, QCborValue>>;

Doc doc(const char *header, const char *lines, Values head, std::initializer_list<Values> rows)
{
    Doc d{QLatin1String(header), QLatin1String(lines), map(head), {}};
    int hh = 0;
    for (const Values &r : rows)
        d.lines << merged(map(r), map({{QStringLiteral("HH"), ++hh}}));
    return d;
}

// Starts a server with the postings registered and sends documents to the audit operations as the
// client holds them. Because the whole copy travels with the call, the server can tell a stale
// copy from the stored document.
class Documents : public ::testing::Test
{
protected:
    Documents() { posting::registerAll(server.postings()); }

    // The operation's call with the document as the client holds it.
    static QCborMap asRead(const Doc &d)
    {
        QCborArray lines;
        for (const QCborMap &l : d.lines)
            lines.append(l);
        return map({{QStringLiteral("provider"), d.headerProvider},
                    {QStringLiteral("row"), d.header},
                    {QStringLiteral("lines"), lines}});
    }
    static wire::Reply audit(PostingClient &c, const Doc &d, bool up = true)
    {
        return c.ws().call(up ? QStringLiteral("AuditDocument") : QStringLiteral("UnauditDocument"),
                           asRead(d));
    }
    // Audits (or unaudits) and keeps the level in the client's copy, as the form does.
    static void step(PostingClient &c, Doc &d, bool up = true)
    {
        const wire::Reply r = audit(c, d, up);
        // A failed assert leaves this function but not the calling test, and d then keeps its old
        // level.
        ASSERT_TRUE(r.ok) << qPrintable(r.errorMessage);
        // The next audit or unaudit sends this header again, so the copy has to carry the level
        // the server has just set.
        d.header.insert(QStringLiteral("uFlag"), r.result.toMap().value(QStringLiteral("uFlag")));
    }
    // Writes the journal rows of a document as one text, cells joined by commas and rows by
    // semicolons, so that one comparison covers them. Flag sorts descending, which puts a row into
    // stock (1) before one out of it (-1). Without rows the text is empty.
    static QString journal(PostingClient &c, const QString &billNo)
    {
        QStringList out;
        for (const QCborValue &r :
             c.rows(QStringLiteral("select BillType, Flag, HPID, SL, JE, CustVendID, Employee, CKID, F1 from "
                                   "Inv_Itemlist where DJBH = '%1' order by Flag desc, HH")
                        .arg(billNo))) {
            QStringList cells;
            // A whole number reads the same whether it arrives as a double or as an integer: 20.0
            // becomes 20, while 99.5 stays 99.5.
            for (const QCborValue &v : r.toArray())
                cells << (v.isDouble() ? QString::number(v.toDouble()) : v.toVariant().toString());
            out << cells.join(u',');
        }
        return out.join(u"; ");
    }

    ServerFixture server;
};

struct JournalCase {
    const char *name;
    Doc doc;
    const char *journal; // BillType, Flag, HPID, SL, JE, CustVendID, Employee, CKID, F1 per row
};

void PrintTo(const JournalCase &c, std::ostream *os) { *os << c.name; }

// Documents already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class Journal : public Documents, public ::testing::WithParamInterface<JournalCase>
{ };

// The last audit level writes one journal row per line and warehouse the document moves.
TEST_P(Journal, TheLastAuditLevelWritesItAndUnauditTakesItAway)
{
    PostingClient c(server.url());
    // Two levels are set before the first audit, so that a level that is not the last can be told
    // from the one that is.
    c.ws().ok(QStringLiteral("Execute"),
              map({{QStringLiteral("provider"), QStringLiteral("pTmp")},
                   {QStringLiteral("commandText"), QStringLiteral("update CompanyInfo set fAuditNum = 2")}}));
    Doc d = GetParam().doc;
    d.header.insert(QStringLiteral("uFlag"), 0);
    c.insert(d);
    const QString billNo = d.header.value(QStringLiteral("DJBH")).toString();

    step(c, d);
    EXPECT_EQ(d.header.value(QStringLiteral("uFlag")).toInteger(), 1);
    EXPECT_EQ(journal(c, billNo), QString()) << "one level of two writes nothing";
    step(c, d);
    EXPECT_EQ(journal(c, billNo), QString::fromUtf8(GetParam().journal));
    const wire::Reply again = audit(c, d);
    EXPECT_EQ(again.errorMessage, QStringLiteral("本单据已经审核"));

    // One unaudit takes the document from level 2 straight to 0, not to 1, and the journal rows go
    // with it.
    step(c, d, false);
    EXPECT_EQ(d.header.value(QStringLiteral("uFlag")).toInteger(), 0);
    EXPECT_EQ(journal(c, billNo), QString());
    EXPECT_EQ(audit(c, d, false).errorMessage, QStringLiteral("本单据已经反审！"));
    // Back at 0, it takes both levels again before the journal is written.
    step(c, d);
    step(c, d);
    EXPECT_EQ(journal(c, billNo), QString::fromUtf8(GetParam().journal)) << "audited again, no duplicates";
}

// Each expected row can be worked out from its document. JE is quantity times price: in the
// receipt 2 × 10 = 20 and 3 × 5 = 15. CustVendID is the supplier or customer, 0 where the document
// has neither. Employee comes from YWY in the receipt and the issue, and from JSR in the
// requisition. F1 repeats CGLX 2 in the receipt and XSLX 1 in the issue and is 0 in the others.
std::vector<JournalCase> journalCases()
{
    // The two count variants differ in the quantity. With 7 counted and 5 in the book at price 2,
    // KCPD moves 7 - 5 = 2 worth 4, while KCCS moves the full 7 worth 14. The second KCPD line has
    // 3 against 3 and so gives no row.
    return {
        {"PurchaseReceipt",
         doc("pCgshzb", "pCgsh",
             {{"ID", 501}, {"DJBH", "CS0501"}, {"GYSID", 2}, {"CKID", 1}, {"CGLX", 2}, {"YWY", "王强"}},
             {{{"HPID", 1}, {"SL", 2}, {"DJ", 10}}, {{"HPID", 2}, {"SL", 3}, {"DJ", 5}}}),
         "CS,1,1,2,20,2,王强,1,2; CS,1,2,3,15,2,王强,1,2"},
        {"SalesIssue",
         doc("pXskdzb", "pXskd",
             {{"ID", 502}, {"DJBH", "XS0502"}, {"KHID", 3}, {"CKID", 2}, {"XSLX", 1}, {"YWY", "李红"}},
             {{{"HPID", 4}, {"SL", 1}, {"DJ", 99.5}}}),
         "XS,-1,4,1,99.5,3,李红,2,1"},
        {"Requisition",
         doc("pLlzb", "pLl", {{"ID", 503}, {"DJBH", "LS0503"}, {"CKID", 1}, {"JSR", "张三"}, {"CZY", "ls"}},
             {{{"HPID", 1}, {"SL", 4}, {"DJ", 2.5}}}),
         "LS,-1,1,4,10,0,张三,1,0"},
        // a transfer: into the receiving warehouse and out of the sending one, under its kind
        {"Transfer",
         doc("pCkdbzb", "pCkdb",
             {{"ID", 504}, {"DJBH", "DB0504"}, {"DCCID", 1}, {"DRCID", 3}, {"DBType", "CKDB"}},
             {{{"HPID", 2}, {"SL", 5}, {"DJ", 3}}}),
         "CKDB,1,2,5,15,0,,3,0; CKDB,-1,2,5,15,0,,1,0"},
        // a count in its counting variant moves counted minus book, and lines without a difference
        // move nothing
        {"Count",
         doc("pKcpdzb", "pKcpd", {{"ID", 505}, {"DJBH", "PD0505"}, {"CKID", 1}, {"CZY", "KCPD"}},
             {{{"HPID", 1}, {"SL", 7}, {"F1", 5}, {"DJ", 2}},
              {{"HPID", 2}, {"SL", 3}, {"F1", 3}, {"DJ", 4}}}),
         "KCPD,1,1,2,4,0,,1,0"},
        {"Initialisation",
         doc("pKcpdzb", "pKcpd", {{"ID", 506}, {"DJBH", "PD0506"}, {"CKID", 1}, {"CZY", "KCCS"}},
             {{{"HPID", 1}, {"SL", 7}, {"F1", 5}, {"DJ", 2}}}),
         "KCCS,1,1,7,14,0,,1,0"},
    };
}

INSTANTIATE_TEST_SUITE_P(Posting, Journal, ::testing::ValuesIn(journalCases()),
                         [](const auto &i) { return std::string(i.param.name); });

// A document another user changed, audited or deleted since this one read it is refused whole.
TEST_F(Documents, AnAuditOfADocumentChangedSinceItWasReadIsRefused)
{
    PostingClient c(server.url()), other(server.url());
    Doc d = doc("pCgshzb", "pCgsh", {{"ID", 601}, {"DJBH", "CS0601"}, {"GYSID", 2}, {"CKID", 1}, {"CGLX", 2}},
                {{{"HPID", 1}, {"SL", 2}, {"DJ", 10}}});
    d.header.insert(QStringLiteral("uFlag"), 0);
    c.insert(d);

    Doc theirs = d;
    // Changes the stored line from 2 to 3 and theirs with it, while d still says 2.
    other.modifyLine(theirs, 0, map({{QStringLiteral("SL"), 3}}));
    const wire::Reply stale = audit(c, d);
    EXPECT_FALSE(stale.ok);
    EXPECT_TRUE(stale.errorMessage.contains(QStringLiteral("其他用户"))) << qPrintable(stale.errorMessage);
    EXPECT_EQ(c.figure(QStringLiteral("select uFlag from CGSHZB where ID = 601")), 0);

    step(c, theirs); // the current document audits
    // This test leaves fAuditNum alone, and one audit is then enough to write the journal.
    EXPECT_EQ(c.figure(QStringLiteral("select count(*) from Inv_Itemlist where DJBH = 'CS0601'")), 1);
    EXPECT_FALSE(audit(c, d, false).ok) << "the stale copy cannot unaudit either";

    // Taken before the unaudit and the delete, so it still describes a document that the server no
    // longer holds.
    Doc gone = theirs;
    step(c, theirs, false);
    other.remove(theirs);
    EXPECT_FALSE(audit(c, gone).ok);
}

// The total of a saved document is the sum of its lines: a save that leaves them apart is refused
// whole, however it is sent.
TEST_F(Documents, AHeaderWhoseTotalDisagreesWithItsLinesIsNeverStored)
{
    PostingClient c(server.url());
    const double payable = c.figure(QStringLiteral("select QMJE from GYS where ID = 2"));
    Doc d = doc("pCgshzb", "pCgsh",
                {{"ID", 701}, {"DJBH", "CS0701"}, {"GYSID", 2}, {"CKID", 1}, {"CGLX", 2}, {"JE", 999}},
                {{{"HPID", 1}, {"SL", 2}, {"DJ", 10}, {"NSL", 17}}});
    Doc before{d.headerProvider, d.lineProvider, {}, {}};
    // An empty before makes this a plain insert. The header claims 999 while the line comes to
    // 23.4, and the request goes straight to Apply; c.insert below saves the same document and
    // ends with 23.4 stored.
    const QCborArray wrong = PostingClient::deltasFor(before, d, false, false);
    const wire::Reply r = c.ws().call(
        QStringLiteral("Apply"), map({{QStringLiteral("maxErrors"), 0}, {QStringLiteral("deltas"), wrong}}));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.errorMessage.contains(QStringLiteral("不符"))) << qPrintable(r.errorMessage);
    // Header, line and supplier balance are looked at one by one, since the refusal has to cover
    // the whole request.
    EXPECT_EQ(c.figure(QStringLiteral("select count(*) from CGSHZB where ID = 701")), 0);
    EXPECT_EQ(c.figure(QStringLiteral("select count(*) from CGSH where ZBID = 701")), 0);
    EXPECT_EQ(c.figure(QStringLiteral("select QMJE from GYS where ID = 2")), payable);

    c.insert(d); // 2 × 10 × 1.17
    EXPECT_NEAR(c.figure(QStringLiteral("select JE from CGSHZB where ID = 701")), 23.4, 1e-9);
    // lines alone, the header left as it was
    Doc more = d;
    more.lines[0].insert(QStringLiteral("SL"), 5);
    // With 5 pieces the lines would come to 5 × 10 × 1.17 = 58.5 against the 23.4 in the header.
    const QCborArray linesOnly =
        QCborArray{delta(d.lineProvider, {modifyRow(d.lines[0], map({{QStringLiteral("SL"), 5}}))})};
    EXPECT_FALSE(c.ws()
                     .call(QStringLiteral("Apply"),
                           map({{QStringLiteral("maxErrors"), 0}, {QStringLiteral("deltas"), linesOnly}}))
                     .ok);
    EXPECT_NEAR(c.figure(QStringLiteral("select SL from CGSH where ZBID = 701")), 2, 1e-9);
    c.modifyLine(d, 0, map({{QStringLiteral("SL"), 5}})); // with its header, as the client saves
    EXPECT_NEAR(c.figure(QStringLiteral("select JE from CGSHZB where ID = 701")), 58.5, 1e-9);
    // The new total replaces the old one in the supplier's balance: 58.5 on top of the opening
    // value, not 23.4 + 58.5 = 81.9.
    EXPECT_NEAR(c.figure(QStringLiteral("select QMJE from GYS where ID = 2")), payable + 58.5, 1e-9);
}

// Hostile calls of the operations get a clear refusal, write nothing and hold up no one else.
TEST_F(Documents, HostileAuditCallsAreRefusedAndOthersAreStillServed)
{
    PostingClient c(server.url());
    Doc d = doc("pCgshzb", "pCgsh", {{"ID", 801}, {"DJBH", "CS0801"}, {"GYSID", 2}, {"CKID", 1}, {"CGLX", 2}},
                {{{"HPID", 1}, {"SL", 1}, {"DJ", 1}}});
    d.header.insert(QStringLiteral("uFlag"), 0);
    c.insert(d);
    // In turn: an empty call, a number as provider, a provider that these operations do not take,
    // no lines, text in place of the header, a map as ID, a DJBH of 100000 characters, and the
    // same line twice. The last two are otherwise the stored document, so just that one change is
    // there to refuse.
    const QCborMap cases[] = {
        {},
        map({{QStringLiteral("provider"), 12}}),
        map({{QStringLiteral("provider"), QStringLiteral("pKh")},
             {QStringLiteral("row"), d.header},
             {QStringLiteral("lines"), QCborArray()}}),
        map({{QStringLiteral("provider"), QStringLiteral("pCgshzb")}, {QStringLiteral("row"), d.header}}),
        map({{QStringLiteral("provider"), QStringLiteral("pCgshzb")},
             {QStringLiteral("row"), QStringLiteral("x")},
             {QStringLiteral("lines"), QCborArray()}}),
        map({{QStringLiteral("provider"), QStringLiteral("pCgshzb")},
             {QStringLiteral("row"), map({{QStringLiteral("ID"), d.header}})},
             {QStringLiteral("lines"), QCborArray()}}),
        map({{QStringLiteral("provider"), QStringLiteral("pCgshzb")},
             {QStringLiteral("row"),
              merged(d.header, map({{QStringLiteral("DJBH"), QString(100000, u'x')}}))},
             {QStringLiteral("lines"), QCborArray{d.lines[0]}}}),
        map({{QStringLiteral("provider"), QStringLiteral("pCgshzb")},
             {QStringLiteral("row"), d.header},
             {QStringLiteral("lines"), QCborArray{d.lines[0], d.lines[0]}}}),
    };
    for (const QCborMap &p : cases) {
        EXPECT_FALSE(c.ws().call(QStringLiteral("AuditDocument"), p).ok);
        EXPECT_FALSE(c.ws().call(QStringLiteral("UnauditDocument"), p).ok);
    }
    WsClient stranger(server.url());
    EXPECT_EQ(stranger.call(QStringLiteral("AuditDocument"), asRead(d)).errorCode, wire::NotLoggedIn);
    EXPECT_EQ(c.figure(QStringLiteral("select uFlag from CGSHZB where ID = 801")), 0);

    // The time covers connecting a new client and one query, which would have to wait if a refused
    // call still held the server up.
    QElapsedTimer t;
    t.start();
    PostingClient next(server.url());
    EXPECT_EQ(next.figure(QStringLiteral("select count(*) from CGSHZB where ID = 801")), 1);
    EXPECT_LT(t.elapsed(), 1000);
    // The connection that sent the refused calls still works, and the document audits from level 0
    // to 1.
    step(c, d);
    EXPECT_EQ(c.figure(QStringLiteral("select uFlag from CGSHZB where ID = 801")), 1);
}

} // namespace
