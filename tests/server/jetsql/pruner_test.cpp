// What the translator drops from a SELECT (derived columns and joins nothing reads) never changes
// its rows: each statement returns the same rows pruned and unpruned, on both engines, and the
// pruned statement keeps or loses the tables the case names.

#include "common/error.h"
#include "tests/server/jetsql/accountsetfixture.h"

#include <gtest/gtest.h>

namespace {

struct PruneCase {
    const char *name;
    const char *jet;
    const char *dropped; // tables (as quoted in the translation) the pruned statement no longer names
    const char *kept;    // and tables it still names
};

void PrintTo(const PruneCase &c, std::ostream *os) { *os << c.name; }

const PruneCase kCases[] = {
    // the sales summary's shape: wide unions of joined lines, summed by partner outside
    {"SummedUnionDropsUnreadColumnsAndJoins",
     "select K.ID, B.JE from KH K, (select M.KHID, sum(M.SL1 * M.DJ) as JE from (select * from (select "
     "Z.KHID, D.MC as DQMC, L.TypeName as HPLBMC, M.SL as SL1, M.DJ from XSKDZB Z, XSKD M, KH K, DQ D, HP H, "
     "Pub_ItemType L, Z inner join M on Z.ID = M.ZBID, Z left join K on K.ID = Z.KHID, K left join D on "
     "D.ID = K.DQID, M left join H on H.ID = M.HPID, H left join L on L.ItemType = H.HPLBID) m union all "
     "select * from (select Z.KHID, D.MC as DQMC, '' as HPLBMC, -M.SL as SL1, M.DJ from XSKDZB Z, XSKD M, "
     "KH K, DQ D, Z inner join M on Z.ID = M.ZBID, Z left join K on K.ID = Z.KHID, K left join D on D.ID = "
     "K.DQID where Z.XSLX = 1) m) M group by M.KHID) B where K.ID = B.KHID order by K.ID",
     "\"DQ\",\"Pub_ItemType\",\"HP\"", ""},
    // a joined table that is read, filtered on or joined through stays
    {"JoinsThatAreReadStay",
     "select T.HPID from (select M.HPID, H.BH from CGSH M left join HP H on H.ID = M.HPID) T where T.BH is "
     "not null order by T.HPID",
     "", "\"HP\""},
    {"AnInnerJoinFiltersAndStays",
     "select count(*) as N from (select M.HPID, H.BH from CGSH M inner join HP H on H.ID = M.HPID) T", "",
     "\"HP\""},
    // a join not on the table's unique ID may repeat rows: it stays
    {"AJoinOnAnotherColumnStays",
     "select count(*) as N from (select M.HPID, K.MC from CGSH M left join CK K on K.F1 = M.CKID) T", "",
     "\"CK\""},
    // where dropping columns would change the rows, the derived table is kept whole
    {"DistinctKeepsItsColumns",
     "select count(*) as N from (select distinct M.CKID, M.HPID, H.BH from CGSH M left join HP H on H.ID "
     "= M.HPID) D",
     "", "\"HP\""},
    {"UnionWithoutAllKeepsItsColumns",
     "select count(*) as N from (select CKID, HPID from CGSH union select CKID, HPID from CGTH) U", "", ""},
    {"OneRowOfTotalsStaysOneRow",
     "select count(*) as N from (select sum(SL) as S, count(*) as C from CGSH) T", "", ""},
    {"ACorrelatedSubqueryReadsTheDerivedColumns",
     "select T.ZBID from (select M.ZBID, M.HPID, M.SL from CGSH M) T where exists (select * from HP H where "
     "H.ID = T.HPID and T.SL > 2) order by T.ZBID",
     "", ""},
};

class Pruned : public ::testing::TestWithParam<std::tuple<PruneCase, engine::Dialect>>
{ };

} // namespace

TEST_P(Pruned, ReturnsTheRowsOfTheUnprunedStatement)
{
    const auto &[c, dialect] = GetParam();
    AccountSetFixture f(dialect);
    jetsql::Translator::Options whole;
    whole.prune = false;
    const jetsql::Translator unpruned(dialect, whole);
    const QString jet = QString::fromUtf8(c.jet);
    try {
        const QString pruned = f.translator().translate(jet).sql, full = unpruned.translate(jet).sql;
        const QString rows = f.native(pruned);
        EXPECT_EQ(rows, f.native(full)) << qPrintable(pruned);
        EXPECT_FALSE(rows.isEmpty());
        for (const QString &t : QString::fromUtf8(c.dropped).split(u',', Qt::SkipEmptyParts)) {
            EXPECT_TRUE(full.contains(t)) << qPrintable(t);
            EXPECT_FALSE(pruned.contains(t)) << qPrintable(t) << "\n" << qPrintable(pruned);
        }
        for (const QString &t : QString::fromUtf8(c.kept).split(u',', Qt::SkipEmptyParts))
            EXPECT_TRUE(pruned.contains(t)) << qPrintable(t) << "\n" << qPrintable(pruned);
    } catch (const common::Error &e) {
        ADD_FAILURE() << qPrintable(e.message());
    }
}

INSTANTIATE_TEST_SUITE_P(Statements, Pruned,
                         ::testing::Combine(::testing::ValuesIn(kCases), ::testing::ValuesIn(kBothEngines)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).name) + "_"
                                 + engineName(std::get<1>(info.param));
                         });
