// Client queries, as the client builds them, run through the translator on a small account set
// and checked by the rows they return.

#include "common/error.h"
#include "tests/server/jetsql/accountsetfixture.h"

#include <gtest/gtest.h>

namespace {

// Runs each case on both engines and compares the fixture's text of the result with the expected
// string. Longer report queries are put together by helper functions; queryCases() gathers them
// with the short ones into one list, which is crossed with the engines at the end. The test body
// takes its account set from fixture(), which keeps it for later cases, so a case that changed
// data would alter the rows of those after it.
struct QueryCase {
    const char *name;
    // A QString, unlike the other members, because some cases join pieces at run time, such as the
    // set from purchaseLineSet().
    QString jet;
    // Names are those of the result, so an expression without an alias is asked for as Expr1000.
    // Listing columns keeps a select M.* case independent of columns it is not about.
    const char *columns;  // result columns to compare, by name; empty for all
    // Compared as one string, so the order of the rows counts. Null is written NULL, a date at
    // midnight loses its time, and amounts lose trailing zeros.
    const char *expected; // rows separated by ';', values by '|'
};

// gtest finds PrintTo through the namespace of its argument, so it has to stay beside QueryCase.
// Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const QueryCase &c, std::ostream *os) { *os << c.name; }

// Both branches must give the same columns in the same order, as a union matches them by position.
// Returns carry -M.SL: a return of 1 at a DJ of 5 gives JEA -5 in the report case, and with JEB
// -0.85 the JEC is -5.85. The text is placed in parentheses as a derived table, so it ends without
// order by or semicolon, and GYSID and HPID must stay in it for the caller's joins.
QString purchaseLineSet()
{
    // Part of the purchase reports: receipt and return lines of audited documents in January.
    return QStringLiteral(
        " select * from ( select iif(Z.CGLX=1, '现金采购', '挂帐采购') as LX,  M.ZBID, Z.DJBH, Z.RQ, "
        "Z.GYSID, "
        "L.TypeName as HPLBMC, Z.YWY, M.HPID, M.SL as SL1, M.DJ, M.NSL  from CGSHZB Z, CGSH M, GYS K, HP H, "
        "Pub_ItemType L  where Z.ID = M.ZBID and K.ID = Z.GYSID and H.ID = M.HPID and L.ItemType = H.HPLBID "
        "and "
        " uFlag=1 and M.RQ between  #2008-01-01# and #2008-01-31#  ) m  union all  select * from ( "
        " select '采购退货' as LX,  M.ZBID, Z.DJBH, Z.RQ, Z.GYSID, L.TypeName as HPLBMC, Z.YWY, M.HPID, "
        "-M.SL as SL1, "
        "M.DJ, M.NSL  from CGTHZB Z, CGTH M, GYS K, HP H, Pub_ItemType L  where Z.ID = M.ZBID and K.ID = "
        "Z.GYSID "
        "and H.ID = M.HPID and L.ItemType = H.HPLBID and  uFlag=1 and M.RQ between  #2008-01-01# and "
        "#2008-01-31#   ) m ");
}

// Nests the selects from the inside out: movements lists documents, inner sums them by ZHID, and
// middle adds the sums to the QCJE of ZH. Names change meaning on the way: JEB leaving inner is
// the sum of the movements' JEA from 15 January on, JEC the sum of their JEB, and QCJE the net of
// the two before that day.
QString cashSummary()
{
    // Purchases put JE in JEB and zero in JEA, sales the other way round, so JEA - JEB is signed:
    // a purchase of 50 counts as -50. The union pairs columns by position, so both selects keep
    // one order. The upper limit is midnight, so a document of 31 January at 08:00 is left out.
    const QString movements = QStringLiteral(
        "select '采购收货' as LX, ZHID, RQ, ID, DJBH, 0.000 as JEA, JE as JEB, JE as JYJE from CGSHZB "
        "where CGLX = 1 and uFlag=1 and RQ <= #2008-01-31# union all "
        "select '销售开单' as LX, ZHID, RQ, ID, DJBH, JE as JEA, 0 as JEB, JE as JYJE from XSKDZB "
        "where XSLX = 1 and RQ <= #2008-01-31#");
    // JEB is both a column of the movements and an alias of this select: inside the sums it is the column.
    const QString inner =
        QStringLiteral(
            "select ZHID, sum(iif(RQ < #2008-01-15#, JEA - JEB, 0)) as QCJE_1, "
            "iif(isnull(QCJE_1), 0, QCJE_1) as QCJE, sum(iif(RQ >= #2008-01-15#, JEA, 0)) as JEB_1, "
            "iif(isnull(JEB_1), 0, JEB_1) as JEB, sum(iif(RQ >= #2008-01-15#, JEB, 0)) as JEC_1, "
            "iif(isnull(JEC_1), 0, JEC_1) as JEC from (")
        + movements + QStringLiteral(") M group by ZHID");
    // JEA in JEA + JEB - JEC is the alias given earlier in this list, as J has no such column,
    // while JEB and JEC come from J. For account 2 that makes 500 + 0 - 50 = 450. The left join
    // keeps an account without movements, with null in J's columns.
    const QString middle = QStringLiteral("select Z.ID, Z.MC, Z.YHZH, Z.QCJE + J.QCJE as JEA, J.JEB, J.JEC, "
                                          "JEA + JEB - JEC as JED from ZH Z, (")
        + inner + QStringLiteral(") J, Z left join J on Z.ID = J.ZHID");
    // The extra select turns the aliases into real columns of B, which where and order by can then
    // use by name.
    return QStringLiteral("select * from (") + middle
        + QStringLiteral(") B where JEA <> 0 or JEB <> 0 or JEC <> 0 or JED <> 0 order by ID");
}

std::vector<QueryCase> queryCases()
{
    // DateArithmeticInDays has RQ 2008-01-10 and SKQX 30, giving 2008-02-09 and 2007-12-11, and 51
    // days to 1 March in a leap year. In ArithmeticAndText 5 --2 is 5 minus -2, so 7, where SQL
    // would begin a comment at the two dashes; -2^2 is -4 because the power binds first.
    // RoundingAndFormat rounds 2.5 to the even 2 but formats 2.675 as 2.68. GroupByHaving sums
    // HPID 2 to 4, which is not above 4, so that group is dropped.
    return {
        {"RegisterJoinIdiomAliasesAndDateRange",
         QStringLiteral("select Z.*, iif(CGLX=1, JE, YFJE) as YFJE1, JE - YFJE1 as MFJE, "
                        "switch(CGLX=1,'现款', CGLX=2,'挂帐') "
                        "as aCGLX, switch(FPLX=1,'收据', FPLX=2,'普通发票', FPLX=3,'增值税发票') as aFPLX, "
                        "K.BH as aGYSBH, K.MC "
                        "as aGYSMC, C.MC as aCKMC, S.MC as aSFKFSMC, H.MC as aZHMC from CGSHZB Z,GYS K,CK C, "
                        "SFKFS S, ZH H, "
                        "Z inner join K on Z.GYSID = K.ID, Z inner join C on Z.CKID = C.ID, Z left join S on "
                        "Z.SFKFSID = S.ID, "
                        "Z left join H on Z.ZHID = H.ID where Z.RQ between #2008-01-01# and #2008-01-31# "
                        "order by Z.DJBH"),
         "DJBH,YFJE1,MFJE,aCGLX,aFPLX,aGYSMC,aCKMC,aSFKFSMC,aZHMC",
         // 9 is dated 2008-01-31 08:00, after the last midnight; 6 has no payment method (outer join)
         "CS2008010001|50|50|挂帐|收据|供应商甲|一号仓|现金|现金;"
         "CS2008010003|50|0|现款|增值税发票|Supplier B|二号仓|NULL|工行;"
         "CS2008010004|0|60|挂帐|收据|供应商甲|一号仓|现金|现金"},
        {"LineQueryOfOneDocument",
         QStringLiteral("select M.*, H.BH as aBH, H.PM as aPM, H.DW as aDW , H.GG as aGG from CGSH M, HP H, "
                        "M inner join H on M.HPID=H.ID where ZBID = 5  order by M.HH"),
         "HH,HPID,SL,aBH,aPM", "1|1|2|A001|螺丝;2|1|3|A001|螺丝;3|2|4|A002|螺母"},
        {"AliasOfASubqueryUsedLaterInTheSelectList",
         QStringLiteral(
             "select M.*, (select HH from XSDD where XSDD.ZBID=M.ZBID and XSDD.HH=M.HH) as TMP, "
             "(select sum(SL) from XSKD where SRCNO=M.DJBH and SRCSEQ=M.HH) as aYTSL, "
             "iif(M.SL > aYTSL, M.SL - aYTSL, 0) as aMTSL, H.BH as aBH, H.PM as aPM, H.DW as aDW , "
             "H.GG as aGG from XSDD M, HP H, M inner join H on M.HPID=H.ID where ZBID = 11 order by M.HH"),
         "HH,TMP,aYTSL,aMTSL", "1|1|4|6;2|2|NULL|0"},
        {"ReportOverAUnionWithRoundedAmounts",
         QStringLiteral(
             " select M.LX, M.ZBID, M.RQ, M.DJBH, K.BH AS ABH, K.MC,H.BH,H.PM,M.SL1 as SL, M.DJ, M.NSL, "
             " val(format(M.SL1 * M.DJ, '0.00')) as JEA,  val(format(M.SL1 * M.DJ * M.NSL / 100, '0.00')) "
             "as JEB,  JEA + JEB as JEC  from (")
             + purchaseLineSet()
             + QStringLiteral(
                 ") M, GYS K ,HP H where K.ID = M.GYSID and H.ID = M.HPID order by M.RQ, M.DJBH, SL"),
         "LX,DJBH,SL,JEA,JEB,JEC",
         "挂帐采购|CS2008010001|2|10|1.7|11.7;挂帐采购|CS2008010001|3|15|0|15;挂帐采购|CS2008010001|4|10|0|"
         "10;"
         "采购退货|CT2008010001|-1|-5|-0.85|-5.85;现金采购|CS2008010003|10|10|0|10"},
        {"SummaryWhereAColumnWinsOverAnAliasOfTheSameName", cashSummary(), "ID,MC,JEA,JEB,JEC,JED",
         "1|现金|1040|0|0|1040;2|工行|500|0|50|450"},
        {"OpenDocumentsCountAMissingSettlementAsZero",
         QStringLiteral(
             "select M.*,D.YFJE as YJE   from CGSHZB M left outer join  ( select a.DDID ,sum(a.JE) as YFJE "
             "from CGFK a,CGFKZB b where a.ZBID=b.ID and b.uFlag=1 group by DDID  )D on M.ID=D.DDID   "
             "where CGLX = 2 and GYSID = 1 and val(Format(M.JE, '0.00')) > val(Format(D.YFJE, '0.00'))   "
             "and M.uFlag = 1   order by ID "),
         "ID,JE,YJE", "5|100|50;14|60|NULL"},
        {"OpenDocumentsInTheJoinIdiomWithDerivedTables",
         QStringLiteral(
             " select M.DJBH,M.RQ,K.MC,M.LX,M.JE,D.YFJE,(M.JE- val(Format(D.YFJE, '0.00'))) as WFJE  from  ("
             "select '挂帐采购' as LX, Z.RQ, Z.ID as ZBID, Z.DJBH, Z.GYSID,ID, Z.JE as JE, 0.00000 as JEB, "
             "Z.JE as JYJE "
             "from CGSHZB Z where Z.CGLX <> 1 and uFlag=1 and (Z.RQ is null or Z.RQ between #2008-01-01# and "
             "#2008-01-31#) union all select '采购退货' as LX, Z.RQ, Z.ID as ZBID, Z.DJBH, Z.GYSID,ID, -Z.JE "
             "as JE, "
             "0.00000 as JEB, Z.JE as JYJE from CGTHZB Z where Z.THLX <> 1 and uFlag=1 and (Z.RQ is null or "
             "Z.RQ "
             "between #2008-01-01# and #2008-01-31#)) M,  ( select a.DDID ,sum(a.JE) as YFJE from CGFK "
             "a,CGFKZB b "
             "where a.ZBID=b.ID and b.uFlag=1 group by DDID  ) D ,GYS K,M left outer join D on M.ID=D.DDID,  "
             "M left outer join  K on M.GYSID = K.ID  where 1=1  order by M.DJBH,M.RQ,K.MC "),
         "DJBH,MC,JE,YFJE,WFJE",
         "CS2008010001|供应商甲|100|50|50;CS2008010004|供应商甲|60|NULL|60;CT2008010001|供应商甲|-5|NULL|-5"},
        {"YesNoEqualTrueReadsMinusOneAsTrue",
         QStringLiteral(
             "select H.*, 0  as Tmp, 10.12 as aZKCL, iif(H.ZT,'是','否') as aZT, '折扣' as aHPSX,  "
             "L.TypeName as aHPLBMC  from HP H Left outer join Pub_ItemType L on H.HPLBID=L.ItemType "
             "where 1=1  and H.ZT = true  order by H.BH "),
         "BH,aZT,aHPLBMC", "A002|是|五金;B001|是|五金"},
        {"YesNoNotAndEqualFalse",
         QStringLiteral("select BH from GYS where not ZT union all select BH from KH where ZT = false"), "",
         "G001;K001"},
        {"YesNoComparedWithMinusOne", QStringLiteral("select BH from KH where ZT = -1 and not (ZT <> true)"),
         "", "K002"},
        {"LikeWithPercentAndStar", QStringLiteral("select PM from HP where PM like '*螺%' order by BH"), "",
         "螺丝;螺母"},
        {"LikeIgnoresCase", QStringLiteral("select BH from HP where PM like 'BO*' or BH like 'b00_'"), "",
         "B001"},
        {"LikeWithACharacterClass", QStringLiteral("select PM from HP where BH like 'A00[!1]'"), "", "螺母"},
        {"DateArithmeticInDays",
         QStringLiteral(
             "select DJBH, RQ+SKQX as aSKQX, RQ - 1 as QT, #2008-03-01# - RQ as TS, RQ - SKQX as BACK "
             "from XSKDZB where ID = 8"),
         "", "XS2008010001|2008-02-09|2008-01-09|51|2007-12-11"},
        {"DatesComparedWithDateLiterals",
         QStringLiteral("select (select count(*) from CGSHZB where RQ <= #2008-01-31#), "
                        "(select count(*) from CGSHZB where RQ = #2008-01-31#), "
                        "(select count(*) from CGSHZB where RQ > #2008-01-31#), "
                        "(select count(*) from CGSHZB where RQ >= #2008-01-31#), "
                        "(select count(*) from CGSHZB where RQ < #2008-01-31 08:00:00#), "
                        "(select count(*) from CGSHZB where RQ between #2008-01-25# and #2008-01-31#), "
                        "(select count(*) from CGSHZB where RQ >= '2008-1-25'), "
                        "(select count(*) from CGSHZB where #1/31/2008# >= RQ) from CK where ID = 1"),
         "", "3|1|1|2|3|2|3|3"},
        {"RoundingAndFormat",
         QStringLiteral(
             "select val(format(2.675, '0.00')), format(1234.5, '#,0.00'), format(-1.23456, '0.000'), "
             "round(2.5), round(3.5), cint(2.5), format(#2008-03-05#, 'yyyy-mm'), format(0.5, '0%') "
             "from CK where ID = 1"),
         "", "2.68|1,234.50|-1.235|2|4|2|2008-03|50%"},
        {"DateParts",
         QStringLiteral("select year(RQ), month(RQ), day(RQ), datediff('d', RQ, #2008-02-01#), "
                        "dateadd('m', 1, #2008-01-31#), weekday(#2008-01-06#) from XSKDZB where ID = 8"),
         "", "2008|1|10|22|2008-02-29|1"},
        {"ArithmeticAndText",
         QStringLiteral(
             "select 7 / 2, 7 \\ 2, 7 mod 3, 2^3, 5 --2, -2^2, 'a' & null & 3, 'x' + 'y', len('abc'), "
             "mid('abcdef', 2, 3), left('abc', 2), right('abc', 2), ucase('ab'), trim('  a  ') "
             "from CK where ID = 1"),
         "", "3.5|3|1|8|7|-4|a3|xy|3|bcd|ab|bc|AB|a"},
        {"ConditionalFunctions",
         QStringLiteral("select switch(ID=1,'one',ID=2,'two'), nz(null, 5), iif(isnull(null), 'n', 'v'), "
                        "iif(null, 'a', 'b'), iif('abc' = 'ABC', 1, 0) from CK where ID = 3"),
         "", "NULL|5|n|b|1"},
        {"TextComparisonIgnoresCase",
         QStringLiteral("select count(*) from HP where PM = 'BOLT' or ucase(PM) = 'Bolt'"), "Expr1000", "1"},
        {"BirthdaysByDayAndMonth",
         QStringLiteral(
             " select Y.*, C.MC as aBMMC  from YG Y,  BM C  where   Y.BMID = C.ID  and day(CSRQ) = 5 "
             "and Month(CSRQ) = 3 order by XM "),
         "XM,aBMMC", "张三|总经办"},
        {"TopN", QStringLiteral("select top 2 DJBH from CGSHZB where ID > 0 order by DJBH desc"), "",
         "CS2008010004;CS2008010003"},
        {"UnionWithInAndExists",
         QStringLiteral(
             "select MC from GYS where ID in (select GYSID from CGSHZB where JE > 55) union "
             "select MC from KH where exists (select * from XSKDZB where KHID = KH.ID) order by MC"),
         "", "供应商甲;客户甲"},
        {"GroupByHaving",
         QStringLiteral("select HPID, sum(SL) as S from CGSH group by HPID having sum(SL) > 4 order by HPID"),
         "", "1|5;3|10"},
        {"NestedJoinsWithADerivedTable",
         QStringLiteral(
             " select M.*, c.HaverefSL, H.BH as aBH, H.PM as aPM,  H.DW as aDW, H.GG as aGG  FROM ( "
             "XSDD  as M LEFT JOIN HP  H ON M.HPID=H.ID )   LEFT JOIN (select SRCNO,SRCSEQ,sum(SL) as "
             "HaverefSL from XSKD group by SRCNO,SRCSEQ) C    on  (C.SRCNO=M.DJBH and C.SRCSEQ=M.HH)  "
             "where M.ZBID in (11) and (c.HaverefSL is null or (M.SL-c.HaverefSL)>0) order by M.HH"),
         "HH,HaverefSL,aBH", "1|4|A001;2|NULL|A002"},
        {"CommaJoinWithConditionsInWhere",
         QStringLiteral("select Y.XM, C.MC from YG Y, BM C where Y.BMID = C.ID"), "", "张三|总经办"},
        {"DerivedWarehouseSource",
         QStringLiteral("select MC from (select * from CK where F1 in (1)) C order by MC"), "",
         "二号仓;一号仓"}, // by pinyin: èr before yī
        {"StockOnHandFromTheJournal",
         QStringLiteral(
             " select mc,sum(flag*sl) as qty From Inv_ItemList a,  CK C  where 1=1  and  a.CKID=C.ID  "
             "and hpid =1 and RQ <= #2008-01-31#  group by mc "),
         "", "一号仓|1"},
        {"NextKeyFromMax",
         QStringLiteral("select iif(isnull(max(ID)), 1, max(ID)+1) from CGSHZB where ID > 0"), "Expr1000",
         "15"},
        {"NextKeyOfAnEmptyTable", QStringLiteral("select iif(isnull(max(XH)), 1, max(XH)+1) from CJ"), "",
         "1"},
        {"StarOverTwoTablesNamesColumnsWithoutPrefix",
         QStringLiteral(
             "select * from CK C, HPKC K where C.ID = K.CKID and K.HPID = 2 and K.JCS > 0 order by C.ID"),
         "MC,JCS", "一号仓|20;二号仓|5"},
        {"BracketedNamesDoubleQuotedTextAndTrailingSemicolon",
         QStringLiteral("select [PM], 'it''s' as T from [HP] where [BH] = \"A001\";"), "", "螺丝|it's"},
        {"Aggregates", QStringLiteral("select count(*), sum(SL), avg(SL), min(SL), max(SL) from CGSH"), "",
         "4|19|4.75|2|10"},
        {"Distinct", QStringLiteral("select distinct CKID from CGSH order by CKID"), "", "1;2"},
        {"SelectListAliasInWhere",
         QStringLiteral("select HPID, SL * DJ as JE1 from CGSH where JE1 > 12 order by HPID"), "", "1|15"},
        {"OrderByPrefersTheColumnOverAnAliasOfTheSameName",
         QStringLiteral("select BH, -JJ as JQJ from HP order by JQJ"), "BH", "B001;A002;A001"},
    };
}

// The queries only read: one account set per engine serves them all.
class TranslatedQuery : public ::testing::TestWithParam<std::tuple<QueryCase, engine::Dialect>>
{
protected:
    // SQLite takes the first slot and any other dialect the second, so a third engine would need a
    // slot of its own here and in s_fixtures. An account set is built when a case first asks for
    // it, and the reference stays valid until TearDownTestSuite().
    static AccountSetFixture &fixture(engine::Dialect d)
    {
        auto &f = s_fixtures[d == engine::Dialect::Sqlite ? 0 : 1];
        if (!f)
            f = std::make_unique<AccountSetFixture>(d);
        return *f;
    }
    // gtest calls this once, after the last case of the suite. Without it the account sets would
    // live until static objects are destroyed, after main has returned.
    static void TearDownTestSuite()
    {
        for (auto &f : s_fixtures)
            f.reset();
    }
    // Static because gtest makes a new TranslatedQuery object for each test; a plain member would
    // start empty every time.
    static std::unique_ptr<AccountSetFixture> s_fixtures[2];
};

std::unique_ptr<AccountSetFixture> TranslatedQuery::s_fixtures[2];

} // namespace

TEST_P(TranslatedQuery, ReturnsTheRowsJetReturns)
{
    const auto &[c, dialect] = GetParam();
    AccountSetFixture &f = fixture(dialect);
    try {
        // Column names are ASCII while the expected rows hold Chinese, hence the two conversions:
        // fromLatin1 would garble the rows. The SQL after << is worked out only when the
        // comparison fails.
        EXPECT_EQ(f.rows(c.jet, QString::fromLatin1(c.columns)), QString::fromUtf8(c.expected))
            << qPrintable(f.translator().translate(c.jet).sql);
    } catch (const common::Error &e) {
        ADD_FAILURE() << qPrintable(e.message()) << "\n" << qPrintable(f.translator().translate(c.jet).sql);
    }
}

// Combine pairs each case with each engine, so a case added to queryCases() needs no further code
// to run on them.
INSTANTIATE_TEST_SUITE_P(Statements, TranslatedQuery,
                         ::testing::Combine(::testing::ValuesIn(queryCases()),
                                            ::testing::ValuesIn(kBothEngines)),
                         [](const auto &info) {
                             // gives names such as TopN_ followed by the engine. gtest accepts
                             // only letters, digits and underscores here and wants them unique, so
                             // a new case needs an unused name of that kind.
                             return std::string(std::get<0>(info.param).name) + "_"
                                 + engineName(std::get<1>(info.param));
                         });
