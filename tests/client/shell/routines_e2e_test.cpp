// The shared routines against a real account set: bill numbers, the query routines on the
// free-SQL pool, reference checks, stock on hand, quoting by effect.
#include "client/data/clientdataset.h"
#include "client/shell/shellroutines.h"
#include "client/shell/sqltext.h"
#include "client/shell/valueroutines.h"
#include "common/error.h"
#include "tests/client/shell/shellfixture.h"

using namespace shell;

using Routines = LoggedInTest;

// A counter is a row of MaxBillNo named by key, year and month, such as CGSH203103. The bill
// number is the prefix, the same six digits and a four-digit count: CS + 203103 + 0001. The prefix
// takes no part in choosing the counter.
TEST_F(Routines, NewBillNoCountsPerKindAndMonth)
{
    clientdata::ClientDataSet &tmp = *modules->data().dataSet(u"Tmp");
    const struct {
        const char *prefix, *date, *key, *billNo;
    } cases[] = {
        {"CS", "2031-03-05", "CGSH", "CS2031030001"},
        {"CS", "2031-03-20", "CGSH", "CS2031030002"},
        {"XS", "2031-03-05", "XSKD", "XS2031030001"}, // issue and receipt share a prefix,
        {"XS", "2031-03-07", "XSSK", "XS2031030001"}, // not a counter
        {"CS", "2031-12-31", "CGSH", "CS2031120001"}, // the month turns
        {"CS", "2032-01-01", "CGSH", "CS2032010001"}, // and the year
        {"CS", "2031-03-31", "CGSH", "CS2031030003"},
        {"LS", "2031-03-01", "LL", "LS2031030001"}, // requisition variants share the counter
        {"LW", "2031-03-01", "LL", "LW2031030002"},
        {"SCJH", "2031-03-01", "SC_SCJH", "SCJH2031030001"},
    };
    // The order of the cases matters, since each call moves its counter on. The late CGSH case
    // returns to March 2031 after December and January and still gets 0003.
    for (const auto &c : cases)
        EXPECT_EQ(
            NewBillNo(QString::fromUtf8(c.prefix), QString::fromUtf8(c.date), QString::fromUtf8(c.key), tmp),
            QString::fromUtf8(c.billNo));
    // MaxNo holds the next number to hand out, not the last one given: three CGSH numbers taken in
    // March leave 4.
    EXPECT_EQ(
        GetSQLValue(QStringLiteral("select MaxNo from MaxBillNo where TableName = 'CGSH203103'")).toInt(), 4);
    EXPECT_EQ(
        GetSQLValue(QStringLiteral("select MaxNo from MaxBillNo where TableName = 'XSSK203103'")).toInt(), 2);
    // Called without a dataset, the routine uses the same counter and takes the fourth number.
    // BillNoToID drops the letters, so CS2031030004 becomes 2031030004.
    EXPECT_EQ(
        BillNoToID(NewBillNo(QStringLiteral("CS"), QStringLiteral("2031-03-05"), QStringLiteral("CGSH"))),
        2031030004);
}

TEST_F(Routines, ACounterAtZeroHandsOutTheFirstNumber)
{
    // A row that exists but stands at 0 must not give 0000. It hands out 0001 and moves to 2, the
    // same state that a first call without any row leaves.
    ExecSQLText(QStringLiteral("INSERT into MaxBillNo(TableName,MaxNo) VALUES ('CGTH203105',0)"));
    EXPECT_EQ(NewBillNo(QStringLiteral("CT"), QStringLiteral("2031-05-02"), QStringLiteral("CGTH")),
              QStringLiteral("CT2031050001"));
    EXPECT_EQ(
        GetSQLValue(QStringLiteral("select MaxNo from MaxBillNo where TableName = 'CGTH203105'")).toInt(), 2);
}

TEST_F(Routines, BillNoToIdOfAnEmptyNumberSaysSo)
{
    EXPECT_EQ(BillNoToID(QStringLiteral("CS2008030003")), 2008030003);
    EXPECT_TRUE(messages.empty());
    // An empty number shows a message and gives 0, while a prefix without digits, below, throws
    // and shows none.
    EXPECT_EQ(BillNoToID(QString()), 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("单号格式错误！"));
    EXPECT_THROW(BillNoToID(QStringLiteral("CS")), common::Error);
}

// The original dropped the error of a failing statement and the caller carried on as if the
// change had been made.
TEST_F(Routines, ExecSqlTextNoLongerSwallowsAFailingStatement)
{
    // The first statement names a table that does not exist, the second breaks off after its
    // where; both errors have to reach the caller.
    EXPECT_THROW(ExecSQLText(QStringLiteral("update NOSUCHTABLE set X = 1")), common::Error);
    EXPECT_THROW(ExecSQLText(QStringLiteral("update BM set MC = 'x' where")), common::Error);
    EXPECT_TRUE(messages.empty()); // the window action that ran it shows the text, once
    // Pool datasets are found by the names TMP0, TMP1 and so on. None may stay open after the
    // exceptions above.
    for (int i = 0; i < modules->data().poolSize(); ++i)
        EXPECT_FALSE(modules->data().findDataSet(QStringLiteral("TMP%1").arg(i))->isActive());
    // a statement that works changes the data
    ExecSQLText(QStringLiteral("insert into BM(ID, ParentCode, MC) values (9001, 0, 'E1')"));
    EXPECT_EQ(GetSQLValue(QStringLiteral("select MC from BM where ID = 9001")).toString(),
              QStringLiteral("E1"));
}

TEST_F(Routines, QueryRoutinesOnThePool)
{
    // A query without rows gives an empty text, not an invalid QVariant. With count(*) there is
    // always one row, so the value is a real 0.
    EXPECT_EQ(GetSQLValue(QStringLiteral("select MC from BM where ID = -99")), QVariant(QString()));
    EXPECT_EQ(GetSQLValue(QStringLiteral("select count(*) from BM where ID = -99")).toInt(), 0);
    EXPECT_TRUE(HasRecords(QStringLiteral("select * from BM")));
    EXPECT_TRUE(NotEmpty(QStringLiteral("select * from BM")));
    EXPECT_FALSE(HasRecords(QStringLiteral("select * from BM where ID = -99")));
    EXPECT_FALSE(NotEmpty(QStringLiteral("select * from BM where ID = -99")));

    clientdata::ClientDataSet &target = *modules->data().dataSet(u"Tmpf");
    target.setCommandText(QStringLiteral("select ID, MC, ParentCode from BM where ID = 1"));
    target.open();
    // Columns go to the listed fields by position, the first to ID and the second to MC, so the
    // expressions need no matching names. The routine leaves the target in edit state for the
    // caller to post or cancel.
    EXPECT_TRUE(
        SQLToFields(QStringLiteral("select iif(isnull(max(ID)), 1, max(ID)+1), 'new' from BM where ID > 0"),
                    target, QStringLiteral("ID;MC"), true));
    EXPECT_EQ(target.state(), clientdata::DataSetState::Edit);
    EXPECT_GT(target.field(u"ID")->asInteger(), 1);
    EXPECT_EQ(target.field(u"MC")->asString(), QStringLiteral("new"));
    // When the query finds no row, the fields are emptied and do not keep the values of the call
    // before: ID reads 0 and MC loses its "new".
    EXPECT_FALSE(SQLToFields(QStringLiteral("select ID, MC from BM where ID = -99"), target,
                             QStringLiteral("ID;MC"), true));
    EXPECT_EQ(target.field(u"ID")->value().toInt(), 0);
    EXPECT_EQ(target.field(u"MC")->value(), QVariant(QString()));
    // Drops the edit, so the values put into the row of department 1 are not kept.
    target.cancel();
    target.close();
    // A dataset that was not given back would make the next call need another one, and the pool
    // would grow with the calls above.
    EXPECT_LE(modules->data().poolSize(), 2); // every routine gave its dataset back
}

// Text typed by the user stays text inside the statement, whatever it holds.
TEST_F(Routines, QuotedValuesNeverChangeTheStatement)
{
    // Unquoted, the apostrophe after O would end the literal and the rest would be read as SQL.
    // The lookup by the same text proves that it was stored unchanged.
    const QString odd = QStringLiteral("O'Neil 部门'); delete from BM; --");
    ExecSQLText(QStringLiteral("insert into BM(ID, ParentCode, MC) values (9002, 0, ") + sqlText(odd) + u')');
    EXPECT_EQ(GetSQLValue(QStringLiteral("select ID from BM where MC = ") + sqlText(odd)).toInt(), 9002);
    // Put between plain quotes, this text would make the condition uCode = 'x' or '1'='1', which
    // is true for every user.
    EXPECT_FALSE(
        HasRecords(QStringLiteral("select * from AppUser where uCode = ") + sqlText(u"x' or '1'='1")));
    EXPECT_TRUE(HasRecords(QStringLiteral("select * from BM where ID = 1"))); // nothing was deleted

    ExecSQLText(QStringLiteral("insert into BM(ID, ParentCode, MC) values (9003, 0, '50%折扣')"));
    ExecSQLText(QStringLiteral("insert into BM(ID, ParentCode, MC) values (9004, 0, '50元折扣')"));
    const QString like = QStringLiteral("select count(*) from BM where MC like ");
    // likePattern turns the typed % into an ordinary character, and the % added after it is the
    // wildcard. So 50%折扣 matches and 50元折扣 does not; without likePattern, below, both do.
    EXPECT_EQ(GetSQLValue(like + sqlText(likePattern(u"50%") + u'%')).toInt(), 1);
    EXPECT_EQ(GetSQLValue(like + sqlText(QStringLiteral("50%"))).toInt(),
              2); // a pattern of the program's own
}

TEST_F(Routines, CheckReferenceByKind)
{
    ExecSQLText(QStringLiteral("insert into BM(ID, ParentCode, MC) values (9100, 0, 'D')"));
    // The group's bmid points to department 1, so its gMemo is what ties it to 9100.
    ExecSQLText(QStringLiteral("insert into AppUserGroup(gName, gMemo, bmid) values ('G9100', '9100', 1)"));
    EXPECT_TRUE(CheckReference(QStringLiteral("dept"), QStringLiteral("9100"))); // by the group's gMemo only
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, QStringLiteral("资料删除失败"));
    EXPECT_EQ(messages[0].kind, widgets::MessageBox::Kind::Warning);
    EXPECT_EQ(messages[0].text, QStringLiteral("部门可能被【仓库，员工，用户组】引用,不能删除！"));

    messages.clear();
    // The group of SYS is read from the data, so at least one user is sure to refer to it.
    const QString group =
        GetSQLValue(QStringLiteral("select gName from AppUser where uCode = 'SYS'")).toString();
    EXPECT_TRUE(CheckReference(QStringLiteral("YHZ"), group));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("用户组被【用户管理】引用,不能删除！"));

    messages.clear();
    // An id that nothing uses gives false for each kind, and no message is shown.
    for (const char *kind : {"HP", "HPLB", "CUST", "CK", "PUR", "ITEMTYPE", "DEPT", "YHZ", "YGLB", "HPHSFF"})
        EXPECT_FALSE(CheckReference(QString::fromLatin1(kind), QStringLiteral("987654"))) << kind;
    // As part of the SQL this key would be true for every row; as a value it matches none.
    EXPECT_FALSE(CheckReference(QStringLiteral("HP"), QStringLiteral("1 or 1=1")));
    EXPECT_TRUE(messages.empty());
    // The kind is accepted in lower case too.
    EXPECT_TRUE(CheckReference(QStringLiteral("hphsff"), QStringLiteral("1"))) << "the items' costing method";
    EXPECT_TRUE(CheckReference(QStringLiteral("YGLB"), QStringLiteral("2"))) << "a staff category in use";
    EXPECT_EQ(messages.size(), 2u);
    // An unknown kind throws, because false would tell the caller that nothing refers to the
    // record.
    EXPECT_THROW(CheckReference(QStringLiteral("NOSUCHKIND"), QStringLiteral("1")), common::Error);
}

TEST_F(Routines, StockOnHandFromTheJournal)
{
    clientdata::ClientDataSet &tmp = *modules->data().dataSet(u"Tmp");
    // An item without journal rows has a stock of 0, although a sum over no rows is null in SQL.
    EXPECT_EQ(GetStockQty(QStringLiteral("999999"), QStringLiteral("2031-01-01"), QStringLiteral("1"), tmp),
              0);
    // Flag gives the sign of the quantity SL. For store 7 the stock on 5 January is 10 - 3 = 7,
    // with that day's issue counted, and on 31 January 7 + 100 = 107. The 50 in store 8 must not
    // show up in either.
    const char *rows[] = {"(#2031-01-02#, 1, 888888, 10, 7)", "(#2031-01-05#, -1, 888888, 3, 7)",
                          "(#2031-01-09#, 1, 888888, 100, 7)", "(#2031-01-03#, 1, 888888, 50, 8)"};
    for (const char *r : rows)
        ExecSQLText(QStringLiteral("insert into Inv_Itemlist(RQ, Flag, HPID, SL, CKID) values ")
                    + QString::fromLatin1(r));
    EXPECT_EQ(GetStockQty(QStringLiteral("888888"), QStringLiteral("2031-01-05"), QStringLiteral("7"), tmp),
              7);
    EXPECT_EQ(GetStockQty(QStringLiteral("888888"), QStringLiteral("2031-01-31"), QStringLiteral("7"), tmp),
              107);
    EXPECT_EQ(GetStockQty(QStringLiteral("888888"), QStringLiteral("2031-01-01"), QStringLiteral("7"), tmp),
              0);
    // The routine closes the dataset it was lent, so the caller can use it for another query.
    EXPECT_FALSE(tmp.isActive());
    // This form could mean 5 January or 1 May, so it is refused and not guessed at.
    EXPECT_THROW(GetStockQty(QStringLiteral("888888"), QStringLiteral("1/5/2031"), QStringLiteral("7"), tmp),
                 common::Error);
}

TEST_F(Routines, MoneyFormatAndAddedFields)
{
    clientdata::ClientDataSet &ds = *modules->data().dataSet(u"Tmpl");
    // The condition is never true: the fields are needed here, not rows.
    ds.setCommandText(QStringLiteral("select DJ, JE, SL, DJBH from Inv_Itemlist where 1 = 0"));
    // Added while the dataset is closed; the field has to be there still once opening has brought
    // in the columns of the query.
    AddFieldIfMissing(QStringLiteral("cMemo"), ds, clientdata::Field::Kind::Calculated,
                      schema::FieldType::Text);
    ds.open();
    ASSERT_NE(ds.findField(u"cMemo"), nullptr);
    EXPECT_EQ(ds.findField(u"cMemo")->displayLabel(), QStringLiteral("cMemo"));
    // Kept for comparison: the money format goes to the price and the amount and must leave the
    // quantity as it was.
    const QString slFormat = ds.field(u"SL")->displayFormat();
    SetMoneyFormat(ds);
    for (const char16_t *name : {u"DJ", u"JE"}) {
        EXPECT_EQ(ds.field(name)->displayFormat(), QStringLiteral("￥,0.00"));
        EXPECT_EQ(ds.field(name)->editFormat(), QStringLiteral("0.00"));
    }
    EXPECT_EQ(ds.field(u"SL")->displayFormat(), slFormat);
    AddFieldIfMissing(QStringLiteral("DJ"), ds, clientdata::Field::Kind::Data, schema::FieldType::Float);
    EXPECT_TRUE(ds.isActive()); // a field it has already: left alone
    ds.close();
}
