// Posting and client statements that write, run through the translator on a fresh account set
// each, and checked by their effect on the stored rows.

#include "common/error.h"
#include "tests/server/jetsql/accountsetfixture.h"

#include <gtest/gtest.h>

namespace {

// One statement with its expected effect. The names become test names, so they must be unique and
// made of letters, digits and underscores.
struct WriteCase {
    const char *name;
    QString jet;
    // Counts rows of the written table, not joined pairs: two purchase lines that meet the same
    // stock row count once.
    qint64 changed;       // rows the statement changes
    const char *check;    // a query that shows the effect, on either engine
    const char *expected; // rows separated by ';', values by '|'
};

// GoogleTest finds this overload through the namespace of WriteCase, so the two have to stay
// together. Without it a failing case would be printed as raw bytes instead of its name.
void PrintTo(const WriteCase &c, std::ostream *os) { *os << c.name; }

// Rows with a zero quantity are left out, so a stock row that a case fills from zero shows up as
// an additional row. The order by makes the text comparable between engines.
const char *const kStock = "select HPID, CKID, JCS from HPKC where JCS <> 0 order by HPID, CKID";

// The expected values rest on the rows of the account set that AccountSetFixture creates; a change
// to those rows means working the values out again.
std::vector<WriteCase> writeCases()
{
    // Item 1 in warehouse 1 starts at 10 and item 2 at 20. Bill 5 takes 5 and 4 of them, which
    // leaves 5 and 16 in the first case; adding the same bill to warehouse 2 turns 0 and 5 into 5
    // and 9. Other cases turn on one rule of Jet: JCS --2 is 10 - (-2) = 12, and "set JJ = 8, JJJ
    // = JJ" stores 8 and the former 5, not 8 twice. A new true is stored as 1 while a -1 already
    // in the table stays, and #2/3/2008# has the month first, so it becomes 2008-02-03.
    return {
        {"JoinedUpdateWithTwoLinesOfOneItemMovesTheStockTwice",
         QStringLiteral(
             "update CGSH J, HPKC K set K.JCS = K.JCS - J.SL where J.ZBID = 5 and J.HPID = K.HPID and "
             "K.CKID = 1"),
         2, kStock, "1|1|5;2|1|16;2|2|5"},
        {"JoinedUpdateWrittenWithInnerJoin",
         QStringLiteral("update CGSH J inner join HPKC K on J.HPID = K.HPID set K.JCS = K.JCS + J.SL "
                        "where J.ZBID = 5 and K.CKID = 2"),
         2, kStock, "1|1|10;1|2|5;2|1|20;2|2|9"},
        {"JoinedUpdateWithABracketedDifference",
         QStringLiteral("update QTKCBD J, HPKC K set K.JCS = K.JCS - (J.SL - J.THSL) where J.ZBID = 15 and "
                        "J.HPID = K.HPID and K.CKID = 1"),
         1, kStock, "1|1|1;2|1|20;2|2|5"},
        {"JoinedUpdateOfTheSettledAmount",
         QStringLiteral(
             "update CGFK J, CGSHZB S set S.YFJE = S.YFJE - J.JE where J.ZBID = 7 and J.DDID = S.ID"),
         1, "select ID, YFJE from CGSHZB where YFJE <> 0", ""},
        {"JoinedUpdateWithAPlainAssignmentTakesTheFirstLine",
         QStringLiteral("update CHTJ J, HP K set K.JQJ = J.JDJ where J.ZBID = 16 and J.HPID = K.ID"), 1,
         "select JQJ from HP where ID = 1", "5"},
        {"JoinedUpdateWithPlainAndAdditiveAssignments",
         QStringLiteral(
             "update CGSH J, HP K set K.JJ = J.DJ, K.JQJ = K.JQJ + J.SL where J.ZBID = 5 and J.HPID = K.ID"),
         2, "select ID, JJ, JQJ from HP order by ID", "1|5|12;2|2.5|6;3|1|1"},
        {"MinusMinusSubtractsANegativeNumber",
         QStringLiteral("update HPKC set JCS = JCS --2 where HPID = 1 and CKID = 1"), 1,
         "select JCS from HPKC where HPID = 1 and CKID = 1", "12"},
        {"SetReadsTheValuesHeldBeforeTheStatement",
         QStringLiteral("update HP set JJ = 8, JJJ = JJ where ID = 1"), 1,
         "select JJ, JJJ from HP where ID = 1", "8|5"},
        {"IifInARelativeUpdate",
         QStringLiteral("update ZH set QMJE = QMJE - iif(1 = 1, 300, 0) where ID = 2"), 1,
         "select QMJE from ZH where ID = 2", "150"},
        {"SingleTableUpdateWithAnAlias", QStringLiteral("update HP H set H.JJ = H.JJ * 2 where H.ID = 2"), 1,
         "select JJ from HP where ID = 2", "5"},
        {"TrueIsStoredAsOne", QStringLiteral("update KH set ZT = true where ID = 1"), 1,
         "select ID, ZT from KH order by ID", "1|1;2|-1"},
        {"InsertValuesWithANegativeKey",
         QStringLiteral(
             "insert into CGSHZB (ID, DJBH, GYSID, JE, YFJE, CGLX, BZ) values(-2, '期初应付', 2, 150, 0, 0, "
             "'供应商期初应付款')"),
         1, "select DJBH, JE, BZ from CGSHZB where ID = -2", "期初应付|150|供应商期初应付款"},
        {"InsertSelectForANewWarehouse",
         QStringLiteral("insert into HPKC (CKID, HPID, QCS, JCS) select 4, ID, 0, 0 from HP"), 3,
         "select HPID, JCS from HPKC where CKID = 4 order by HPID", "1|0;2|0;3|0"},
        {"InsertSelectInTheJoinIdiomWritesTheStockJournal",
         QStringLiteral(
             " insert into Inv_Itemlist(RQ,BillType,Flag,DJBH,HPID,HH,SL,DJ,JE,CKID)  select D.RQ,'QB',"
             "iif(L.RKL,1, -1),M.DJBH,D.HPID,D.HH,D.SL,D.DJ,D.SL*D.DJ,M.CKID    from QTKCBDZB M,QTKCBD D, "
             "QTKCBDLX L , M inner join D on M.ID=D.ZBID,  M inner join L on M.QTKCBDLXID = L.ID  "
             "where M.DJBH='QB2008010001'"),
         2, "select RQ, Flag, HH, SL, JE from Inv_Itemlist where BillType = 'QB' order by HH",
         "2008-01-18|-1|1|10|50;2008-01-18|-1|2|3|15"},
        {"InsertSelectOfAPurchaseReceiptIntoTheStockJournal",
         QStringLiteral(
             " insert into Inv_Itemlist(RQ,BillType,Flag,DJBH,HPID,HH,SL,DJ,JE,CustVendID,Employee,CKID,F1) "
             " select D.RQ,'CS',1,M.DJBH,D.HPID,D.HH,D.SL,D.DJ,D.SL*D.DJ,M.GYSID,M.YWY,M.CKID,M.CGLX   "
             " from CGSHZB M,CGSH D     where M.ID=D.ZBID   and M.DJBH='CS2008010003'"),
         1, "select RQ, SL, JE, CustVendID, F1 from Inv_Itemlist where DJBH = 'CS2008010003'",
         "2008-01-31|10|10|2|1"},
        {"DateTextIsStoredAsIsoText",
         QStringLiteral("insert into XSKDZB (ID, DJBH, RQ, KHID) values (20, 'XS2008019999', '2008-1-5', 1)"),
         1, "select RQ from XSKDZB where ID = 20", "2008-01-05"},
        {"DateLiteralIsStoredAsIsoText", QStringLiteral("update XSKDZB set RQ = #2/3/2008# where ID = 8"), 1,
         "select RQ from XSKDZB where ID = 8", "2008-02-03"},
        {"DeleteStarFrom", QStringLiteral("delete * from CK where ID = 3"), 1,
         "select ID from CK order by ID", "1;2"},
        {"DeleteTableStarFrom", QStringLiteral("delete CGSH.* from CGSH where ZBID = 6"), 1,
         "select count(*) from CGSH", "3"},
        {"DeleteFromAJoinRemovesOnlyTheTargetRows",
         QStringLiteral("delete M.* from CGSH M, CGSHZB Z where M.ZBID = Z.ID and Z.GYSID = 2"), 1,
         "select (select count(*) from CGSH), (select count(*) from CGSHZB)", "3|5"},
    };
}

// Its parameter pairs a statement with an engine, so the same expected text has to hold on both.
class TranslatedWrite : public ::testing::TestWithParam<std::tuple<WriteCase, engine::Dialect>>
{ };

} // namespace

// The statement runs first and the check query after it, on an account set made for this one test,
// so cases can change the same rows without affecting one another.
TEST_P(TranslatedWrite, HasTheEffectJetHas)
{
    // Binds to the parameter by reference, which stays valid for the whole test.
    const auto &[c, dialect] = GetParam();
    AccountSetFixture f(dialect);
    try {
        // exec() takes the Jet text and translates it itself. The second translation supplies the
        // engine's SQL for the failure message and does not run it.
        EXPECT_EQ(f.exec(c.jet), c.changed) << qPrintable(f.translator().translate(c.jet).sql);
        // The check goes through native() and not the translator, so a translation error cannot
        // hide itself in the reading back. The texts are decoded as UTF-8 because some cases store
        // Chinese.
        EXPECT_EQ(f.native(QString::fromUtf8(c.check)), QString::fromUtf8(c.expected))
            << qPrintable(f.translator().translate(c.jet).sql);
    } catch (const common::Error &e) {
        // Turns a refusal into a failure that carries the message of the error.
        ADD_FAILURE() << qPrintable(e.message());
    }
}

// Combine crosses the list with the engines, so a case added to writeCases() runs on both without
// more work.
INSTANTIATE_TEST_SUITE_P(Statements, TranslatedWrite,
                         ::testing::Combine(::testing::ValuesIn(writeCases()),
                                            ::testing::ValuesIn(kBothEngines)),
                         [](const auto &info) {
                             // Gives names such as "DeleteStarFrom_" followed by the engine, so a
                             // single case can be picked with a test filter. The engine part keeps
                             // the two runs of one statement apart.
                             return std::string(std::get<0>(info.param).name) + "_"
                                 + engineName(std::get<1>(info.param));
                         });
