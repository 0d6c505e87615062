/*
 * Checks an account store against real SQLite files, and the password hashing it relies on. Each
 * fixture test starts with an empty data directory, makes account sets with create(), then opens
 * them with openAccountSet() and asks the database itself what tables, rows, constraints and
 * indexes it has. The two upgrade tests first alter a file through a direct SqliteConnection,
 * because it is the later openAccountSet() that has to repair it. Refusals are expected as
 * common::Error.
 */
#include "common/error.h"
#include "schema/catalogue.h"
#include "server/engine/sqliteconnection.h"
#include "server/store/accountstore.h"
#include "server/store/passwordhash.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using store::AccountStore;

namespace {

// GoogleTest builds a new fixture for each test, so codes and rows made in one test are not there
// in the next.
class StoreTest : public ::testing::Test
{
protected:
    // Must stay declared before accounts: members are initialised in this order and the store's
    // path is taken from tmp. Destruction runs in reverse, so the store goes before its directory
    // is removed.
    QTemporaryDir tmp;
    AccountStore accounts{tmp.path() + QStringLiteral("/data")};

    // A null or non-numeric result converts to 0, so an expected 0 does not by itself tell a zero
    // from a null.
    qint64 count(engine::Connection &c, const QString &sql) { return c.scalar(sql).toLongLong(); }
};

} // namespace

TEST_F(StoreTest, NewAccountSetHasEveryTableAndItsSeedRows)
{
    accounts.create(QStringLiteral("001"), QStringLiteral("测试帐套"), QStringLiteral("测试公司"));
    ASSERT_TRUE(accounts.isListed(QStringLiteral("001")));
    const auto listed = accounts.list();
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0].name, QStringLiteral("测试帐套"));

    auto c = accounts.openAccountSet(QStringLiteral("001"));
    // The catalogue is the source of the expected names, so a table added there is checked here
    // without touching the test.
    for (const auto &t : schema::Catalogue::instance().tables())
        EXPECT_EQ(count(*c,
                        QStringLiteral("select count(*) from sqlite_master where type='table' and name='%1'")
                            .arg(t.name)),
                  1)
            << qPrintable(t.name);

    const QString hash =
        c->scalar(QStringLiteral("select uPassword from AppUser where uCode='SYS'")).toString();
    EXPECT_TRUE(store::verifyPassword(QString(), hash));
    EXPECT_FALSE(hash.isEmpty());
    EXPECT_EQ(count(*c, QStringLiteral("select fAuditNum from CompanyInfo")), 1);
    EXPECT_EQ(c->scalar(QStringLiteral("select fCompanyName from CompanyInfo")).toString(),
              QStringLiteral("测试公司"));
    EXPECT_EQ(count(*c, QStringLiteral("select count(*) from BM")), 1);
    EXPECT_EQ(count(*c, QStringLiteral("select count(*) from AppUserGroup")), 1);
    // The inner join drops a user whose gName matches no group. A count of 1 therefore shows that
    // the seeded user belongs to the one seeded group.
    EXPECT_EQ(
        count(*c, QStringLiteral("select count(*) from AppUser a join AppUserGroup g on a.gName = g.gName")),
        1);
    EXPECT_EQ(count(*c, QStringLiteral("select count(*) from HPHSFF where ID = 1")), 1);
    // These tables only have to be non-empty, so seed rows can be added to them freely, unlike BM
    // and AppUserGroup above, whose count is exactly 1.
    for (const char *table :
         {"Gz_Item", "AppMenu", "Sys_FuncTree_erp", "Sys_FuncItem", "AppGroupDesktopClass"})
        EXPECT_GT(count(*c, QStringLiteral("select count(*) from %1").arg(QLatin1String(table))), 0) << table;
    // no sample data without --demo
    EXPECT_EQ(count(*c, QStringLiteral("select count(*) from HP")), 0);
}

TEST_F(StoreTest, DemoAccountSetHasSampleBaseData)
{
    // The last argument asks for the sample data; the empty third one leaves the company name out.
    accounts.create(QStringLiteral("demo"), QStringLiteral("演示帐套"), {}, true);
    auto c = accounts.openAccountSet(QStringLiteral("demo"));
    for (const char *table : {"HP", "CK", "KH", "GYS", "DQ", "ZH", "YG", "BM"})
        EXPECT_GT(count(*c, QStringLiteral("select count(*) from %1").arg(QLatin1String(table))), 0) << table;
    // every item has a stock row in every warehouse
    EXPECT_EQ(count(*c, QStringLiteral("select count(*) from HPKC")),
              count(*c, QStringLiteral("select count(*) from HP"))
                  * count(*c, QStringLiteral("select count(*) from CK")));
}

TEST_F(StoreTest, BadOrTakenCodesAreRefusedAndCreateNothing)
{
    accounts.create(QStringLiteral("A1"), QStringLiteral("first"));
    // Taken after A1 exists, so the comparison after the loop shows only what the refused calls
    // left behind. It covers names directly under the data directory, not the contents of A1.
    const QStringList before = QDir(accounts.dataDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    struct Case {
        QString code, name;
    };
    // Each row is meant to fail for one reason. The 21 letters test length, since short all-letter
    // codes such as demo are accepted, and B2 is a usable code whose blank name is at fault.
    const Case cases[] = {
        {QString(), QStringLiteral("x")},
        {QStringLiteral("../x"), QStringLiteral("x")},
        {QStringLiteral("a b"), QStringLiteral("x")},
        {QStringLiteral("x/y"), QStringLiteral("x")},
        {QStringLiteral("帐套"), QStringLiteral("x")},
        {QString(21, QLatin1Char('a')), QStringLiteral("x")},
        {QStringLiteral("A1"), QStringLiteral("again")}, // listed already
        {QStringLiteral("B2"), QStringLiteral(" ")},     // no name
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.code));
        // A try block instead of EXPECT_THROW, so that the message can be checked too. ADD_FAILURE
        // does not throw, so an accepted code is reported and the remaining cases still run.
        try {
            accounts.create(c.code, c.name);
            ADD_FAILURE() << "accepted";
        } catch (const common::Error &e) {
            EXPECT_FALSE(e.message().isEmpty());
        }
    }
    EXPECT_EQ(QDir(accounts.dataDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    EXPECT_EQ(accounts.list().size(), 1);
    // an unlisted folder is never opened, and nothing is created for it
    EXPECT_THROW(accounts.openAccountSet(QStringLiteral("B2")), common::Error);
    EXPECT_FALSE(QDir(accounts.dataDir()).exists(QStringLiteral("B2")));
}

TEST_F(StoreTest, ColumnsBehaveAsTheLayoutSays)
{
    accounts.create(QStringLiteral("t"), QStringLiteral("t"));
    auto c = accounts.openAccountSet(QStringLiteral("t"));
    // numbers and yes/no are never null: a null written becomes 0
    c->execute(QStringLiteral("insert into KH(ID, BH, MC, QMJE, ZT) values (1, 'K01', 'Abc', null, null)"));
    // Had the null been stored, null + 5 would be null and read back as 0.0; 5.0 proves that a
    // real 0 is in the row.
    EXPECT_EQ(c->scalar(QStringLiteral("select QMJE + 5 from KH")).toDouble(), 5.0);
    // The insert above tested nulls on the way in; this tests an update. ZT still holds what the
    // insert's null became, so one query covers both paths.
    c->execute(QStringLiteral("update KH set QCJE = null"));
    EXPECT_EQ(count(*c, QStringLiteral("select count(*) from KH where QCJE = 0 and ZT = 0")), 1);
    // text compares without regard to case and holds at most its size in characters
    EXPECT_EQ(count(*c, QStringLiteral("select count(*) from KH where MC = 'ABC'")), 1);
    // This value is exactly 12 characters but 36 bytes in UTF-8, so accepting it shows that the
    // limit counts characters. The X below makes 13 and is refused.
    c->execute(QStringLiteral("update KH set BH = '客户编号十二个字符的编号'"));
    EXPECT_THROW(c->execute(QStringLiteral("update KH set BH = '客户编号十二个字符的编号X'")), common::Error);
    // floats never divide as integers
    c->execute(QStringLiteral("update KH set QCJE = 7"));
    // Integer division would give 3 for 7 / 2. The 7 was written as an integer literal, so the
    // column has to turn it into a float.
    EXPECT_DOUBLE_EQ(c->scalar(QStringLiteral("select QCJE / 2 from KH")).toDouble(), 3.5);
    // BH differs from the stored row's, so it is the repeated ID 1 that must be refused.
    EXPECT_THROW(c->execute(QStringLiteral("insert into KH(ID, BH) values (1, 'dup')")), common::Error);

    // bill numbers are unique among real documents; the opening pseudo documents share theirs
    c->execute(QStringLiteral("insert into CGSHZB(ID, DJBH) values (-1, '期初应付')"));
    c->execute(QStringLiteral("insert into CGSHZB(ID, DJBH) values (-2, '期初应付')"));
    c->execute(QStringLiteral("insert into CGSHZB(ID, DJBH) values (2026010001, 'CS2026010001')"));
    EXPECT_THROW(
        c->execute(QStringLiteral("insert into CGSHZB(ID, DJBH) values (2026010002, 'cs2026010001')")),
        common::Error);
    // The key is the pair of ZBID and HH: the same line number may occur under another document,
    // but not twice under this one. HPKC below is keyed by item and warehouse in the same way.
    c->execute(QStringLiteral("insert into CGSH(ZBID, HH) values (2026010001, 1)"));
    EXPECT_THROW(c->execute(QStringLiteral("insert into CGSH(ZBID, HH) values (2026010001, 1)")),
                 common::Error);
    c->execute(QStringLiteral("insert into HPKC(HPID, CKID) values (1, 1)"));
    EXPECT_THROW(c->execute(QStringLiteral("insert into HPKC(HPID, CKID) values (1, 1)")), common::Error);
}

TEST_F(StoreTest, EarlierAccountSetGetsTheNewIndexesAndLosesTheReplacedOne)
{
    // The direct connection lives in its own block so that it is closed before openAccountSet()
    // opens the same file and brings the indexes up to date.
    accounts.create(QStringLiteral("old"), QStringLiteral("old"));
    {
        // as an earlier version left it: the journal's narrower index, none of the newer ones
        engine::SqliteConnection c(accounts.accountSetPath(QStringLiteral("old")),
                                   engine::SqliteConnection::Open::ExistingOnly);
        for (const char *index : {"ix_Inv_Itemlist_stock", "ix_XSKDZB_KHID", "ix_CGFKZB_GYSID", "ix_XSKD_RQ"})
            c.execute(QStringLiteral("drop index %1").arg(QLatin1String(index)));
        c.execute(QStringLiteral("create index ix_Inv_Itemlist_item on Inv_Itemlist(HPID, CKID, RQ)"));
    }
    auto c = accounts.openAccountSet(QStringLiteral("old"));
    // Returns a table's index names in name order, joined by spaces, so one string comparison
    // checks the whole set and a failure prints it.
    const auto indexes = [&](const QString &table) {
        QStringList names;
        auto rows = c->query(
            QStringLiteral(
                "select name from sqlite_master where type = 'index' and tbl_name = ? order by name"),
            {table});
        while (rows->next())
            names << rows->value(0).toString();
        return names.join(u' ').toStdString();
    };
    // An exact match, because the narrower ix_Inv_Itemlist_item must be gone as well as the new
    // index present. The tables below are only searched for their index and may have others.
    EXPECT_EQ(indexes(QStringLiteral("Inv_Itemlist")), "ix_Inv_Itemlist_DJBH ix_Inv_Itemlist_stock");
    for (const auto &[table, index] :
         {std::pair{"XSKDZB", "ix_XSKDZB_KHID"}, {"CGFKZB", "ix_CGFKZB_GYSID"}, {"XSKD", "ix_XSKD_RQ"}})
        EXPECT_NE(indexes(QLatin1String(table)).find(index), std::string::npos) << table;
    // With the narrower index left beside it SQLite chose that one for the stock summary's sum by
    // item and warehouse, and read every journal row from the table: the sum reads the index alone.
    QString plan;
    // Every Inv_Itemlist column used here has to be in ix_Inv_Itemlist_stock, or SQLite must visit
    // the table and the plan no longer says COVERING.
    auto rows = c->query(
        QStringLiteral("explain query plan select M.HPID, sum(M.SL * M.Flag), sum(M.SL * M.DJ * M.Flag) "
                       "from Inv_Itemlist M, HP A, CK C where M.HPID = A.ID and M.CKID = C.ID and M.RQ <= "
                       "'2026-12-31' group by M.HPID"));
    // Column 3 of an EXPLAIN QUERY PLAN row is the readable step. Its wording belongs to SQLite
    // and is not a fixed interface.
    while (rows->next())
        plan += rows->value(3).toString() + u'\n';
    EXPECT_TRUE(plan.contains(QStringLiteral("SCAN M USING COVERING INDEX ix_Inv_Itemlist_stock")))
        << qPrintable(plan);
}

TEST_F(StoreTest, CategoryCodesGetTheirUniqueIndexWhereTheRowsAllowIt)
{
    const auto hasIndex = [](engine::Connection &c) {
        auto rows =
            c.query(QStringLiteral("select count(*) from sqlite_master where name = 'ux_Pub_ItemType_code'"));
        return rows->next() && rows->value(0).toInt() == 1;
    };
    // With one row of code 77 the index can be rebuilt on opening. With two rows it cannot, and
    // the account set must still open, just without it.
    for (const bool duplicated : {false, true}) {
        const QString code = duplicated ? QStringLiteral("dup") : QStringLiteral("uniq");
        accounts.create(code, code);
        {
            // as an earlier version left it: no index, and maybe a code entered twice
            engine::SqliteConnection c(accounts.accountSetPath(code),
                                       engine::SqliteConnection::Open::ExistingOnly);
            c.execute(QStringLiteral("drop index ux_Pub_ItemType_code"));
            c.execute(QStringLiteral("insert into Pub_ItemType(ItemType, TypeName) values (77, '甲')"));
            if (duplicated)
                c.execute(QStringLiteral("insert into Pub_ItemType(ItemType, TypeName) values (77, '乙')"));
        }
        auto c = accounts.openAccountSet(code); // opens either way
        EXPECT_EQ(hasIndex(*c), !duplicated) << qPrintable(code);
    }
    // a new account set has it, and refuses a second row of one code
    auto c = accounts.openAccountSet(QStringLiteral("uniq"));
    // The row (77, '甲') from the loop is still in uniq, so this insert repeats the code under
    // another name.
    EXPECT_THROW(c->execute(QStringLiteral("insert into Pub_ItemType(ItemType, TypeName) values (77, '丙')")),
                 common::Error);
}

TEST_F(StoreTest, PlainDefaultReadStatementsRun)
{
    accounts.create(QStringLiteral("r"), QStringLiteral("r"), {}, true);
    auto c = accounts.openAccountSet(QStringLiteral("r"));
    // Statements in the Jet dialect (iif, switch, the join idiom, yes/no tests) wait for the translator.
    static const QRegularExpression jet(
        QStringLiteral("iif|switch|#|\\b[A-Z]\\w* (inner|left) join [A-Z]\\w* on|not \\w+\\.ZT|;$"),
        QRegularExpression::CaseInsensitiveOption);
    int plain = 0;
    for (const auto &d : schema::Catalogue::instance().datasets()) {
        const QString sql = d.qreadSql();
        // The pattern is searched anywhere in the text without regard to case, so a name that
        // merely contains iif or switch is skipped too, as is a statement ending in a semicolon.
        if (jet.match(sql).hasMatch())
            continue;
        ++plain;
        // next() is inside the check because SQLite can report an error when the first row is
        // fetched, not only when the statement is prepared.
        EXPECT_NO_THROW(c->query(sql)->next()) << d.name << ": " << qPrintable(sql);
    }
    // Guards against an empty pass: if the pattern came to match nearly everything, the loop would
    // skip it all and report no failure.
    EXPECT_GT(plain, 40);
}

// Equal passwords give different hashes, yet verifyPassword() receives only the password and the
// stored text, so whatever it needs to repeat the hash must be contained in that text.
TEST(PasswordHash, SaltedAndVerified)
{
    const QString a = store::hashPassword(QStringLiteral("abc"));
    const QString b = store::hashPassword(QStringLiteral("abc"));
    EXPECT_NE(a, b);
    EXPECT_FALSE(a.contains(QStringLiteral("abc")));
    EXPECT_TRUE(store::verifyPassword(QStringLiteral("abc"), a));
    EXPECT_TRUE(store::verifyPassword(QStringLiteral("abc"), b));
    EXPECT_FALSE(store::verifyPassword(QStringLiteral("abd"), a));
    // A stored value that is the plain password itself must not match; there is no fallback to
    // comparing text.
    EXPECT_FALSE(store::verifyPassword(QStringLiteral("abc"), QStringLiteral("abc")));
    EXPECT_FALSE(store::verifyPassword(QString(), QString()));
}
