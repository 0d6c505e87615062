// The rights of the operator's group as a real appserver enforces them, whatever the client sends:
// hand-made requests of users whose group lacks a right are refused with a clear message and
// write nothing; the department scope limits what a scoped operator reads; after every case a
// well-behaved client is still served promptly.

#include "tests/support/appserverprocess.h"
#include "tests/support/rawwsclient.h"
#include "tests/support/testusers.h"
#include "tests/support/wsclient.h"

#include <QCborArray>
#include <QElapsedTimer>

#include <gtest/gtest.h>
#include <memory>

namespace {

const QString P = QStringLiteral("provider");
const QString CMD = QStringLiteral("commandText");

// Loopback addresses that keep the clients apart: at(9) is 127.0.0.9. SYS uses 2, the prompt
// client 98, and the tests take numbers of their own in between. A number above 255 does not parse
// and gives a null address.
QHostAddress at(int n) { return QHostAddress(QStringLiteral("127.0.0.%1").arg(n)); }

// Groups and users the cases need, made by SYS through the protocol as the rights window would:
// 录入组 (department 采购部) may enter and print receipts but neither delete nor audit them, and
// holds nothing else; 删除组 may also delete them; 门市组 sits on 销售部 (with 门市部 below it)
// and holds the warehouse list.
[[maybe_unused]] ::testing::Environment *const g_env =
    ::testing::AddGlobalTestEnvironment(new UsersEnvironment(
        {},
        {
            QStringLiteral("insert into AppUserGroup(gName, gMemo, bmid) values ('录入组', '', 3)"),
            QStringLiteral("insert into AppUserGroup(gName, gMemo, bmid) values ('删除组', '', 3)"),
            QStringLiteral("insert into AppUserGroup(gName, gMemo, bmid) values ('门市组', '', 4)"),
            QStringLiteral("insert into AppUserGroup(gName, gMemo, bmid) values ('用户组', '', 1)"),
            QStringLiteral(
                "insert into Sys_GroupFuncRight(CompanyCode, UserGroupNo, FuncNodeNo, ObjectName, "
                "FuncItems, ModifyDate) values ('QX', '用户组', '0105', 'mnuUser', '', '2026-01-01')"),
            QStringLiteral(
                "insert into Sys_GroupFuncRight(CompanyCode, UserGroupNo, FuncNodeNo, ObjectName, "
                "FuncItems, ModifyDate) values ('QX', '录入组', '0302', 'mnuCgsh', 'Insert,Print', "
                "'2026-01-01')"),
            QStringLiteral("insert into Sys_GroupFuncRight(CompanyCode, UserGroupNo, FuncNodeNo, ObjectName, "
                           "FuncItems, ModifyDate) values ('QX', '删除组', '0302', 'mnuCgsh', "
                           "'Insert,Delete,Print', '2026-01-01')"),
            QStringLiteral(
                "insert into Sys_GroupFuncRight(CompanyCode, UserGroupNo, FuncNodeNo, ObjectName, "
                "FuncItems, ModifyDate) values ('QX', '门市组', '0207', 'mnuCk', '', '2026-01-01')"),
        },
        {{901, "LR", "pw", "录入组"},
         {902, "DL", "pw", "删除组"},
         {903, "MS", "pw", "门市组"},
         {904, "WB", "pw", "系统管理组"},
         {905, "UM", "pw", "用户组"}}));

// One server, owned by UsersEnvironment, serves all tests here, so what a test writes is still in
// the database for the next one. A port of 0 means it is not listening, which SetUp checks first.
quint16 port() { return UsersEnvironment::server().serverPort(); }

// Gives the caller a client of its own, connected and logged in. A failed handshake or login is
// recorded with EXPECT, so the test goes on with the client and later checks may fail as a
// consequence.
std::unique_ptr<RawWsClient> client(int address, const QString &code,
                                    const QString &password = QStringLiteral("pw"))
{
    auto c = std::make_unique<RawWsClient>(port(), QStringLiteral("/datas"), at(address));
    EXPECT_TRUE(c->handshake());
    // SYS logs in with an empty password whatever the third argument says; the other users get
    // "pw" by default. A login result of 0 means accepted.
    EXPECT_EQ(c->login(code, code == u"SYS" ? QString() : password), 0) << qPrintable(code);
    return c;
}

// The rows of a statement read by SYS, each as a map of field → value.
QList<QCborMap> rowsOf(RawWsClient &c, const QString &provider, const QString &sql = {})
{
    // Without a statement the request carries the provider's name alone, as for pDq and pCk; an
    // empty commandText is not sent.
    QCborMap p = map({{P, provider}});
    if (!sql.isEmpty())
        p.insert(CMD, sql);
    const wire::Reply r = c.call(QStringLiteral("Open"), p);
    // A refused read fails the test but does not stop it: a result without fields and rows then
    // yields an empty list, and callers taking value(0) get an empty map.
    EXPECT_TRUE(r.ok) << qPrintable(r.errorMessage);
    const QCborArray fields = r.result.toMap().value(QStringLiteral("fields")).toArray();
    QList<QCborMap> out;
    for (const QCborValue &row : r.result.toMap().value(QStringLiteral("rows")).toArray()) {
        QCborMap m;
        // Field names and row values are parallel arrays, matched by position. Two columns of the
        // same name would leave only the later value in the map, so joins need distinct aliases.
        for (qsizetype i = 0; i < fields.size(); ++i)
            m.insert(fields[i].toMap().value(QStringLiteral("name")), row.toArray().at(i));
        out << m;
    }
    return out;
}

// Takes the first column of the first row by position, so the column needs no alias. The statement
// must return a row, as an aggregate without grouping does. A null, such as min(ID) over no rows,
// becomes 0, and a fraction is cut to a whole number.
qint64 count(RawWsClient &sys, const QString &sql)
{
    return rowsOf(sys, QStringLiteral("pTmp"), sql).value(0).begin().value().toInteger();
}

// Builds the parameters of an Apply with one delta of one row. The row's "old" part is sent in
// each case, empty for an insert, and "new" is left out when empty, as for a delete. With
// maxErrors 0 and a single row, the reply concerns just this change.
QCborMap applyOne(const QString &provider, const QString &change, const QCborMap &old,
                  const QCborMap &now = {})
{
    QCborMap row = map({{QStringLiteral("change"), change}, {QStringLiteral("old"), old}});
    if (!now.isEmpty())
        row.insert(QStringLiteral("new"), now);
    return map({{QStringLiteral("maxErrors"), 0},
                {QStringLiteral("deltas"),
                 QCborArray{map({{P, provider}, {QStringLiteral("rows"), QCborArray{row}}})}}});
}

// The message of a refused apply ("" when it was applied).
QString refusal(const wire::Reply &r)
{
    // A refusal arrives in one of two forms: an error reply to the call itself, or a successful
    // reply whose result says applied is false and lists the errors. Both become one text here, so
    // the tests need not know which form the server chose.
    if (!r.ok)
        return r.errorMessage;
    const QCborMap m = r.result.toMap();
    if (m.value(QStringLiteral("applied")).toBool())
        return {};
    // Reading the first error is enough, as applyOne sends a single row.
    return m.value(QStringLiteral("errors"))
        .toArray()
        .at(0)
        .toMap()
        .value(QStringLiteral("message"))
        .toString();
}

// A well-behaved client: logs in and reads within a second.
void expectServedPromptly()
{
    // The clock starts before the connection is made, so the 1000 ms cover handshake, login and
    // one read together.
    QElapsedTimer t;
    t.start();
    auto good = client(98, QStringLiteral("WB"));
    EXPECT_FALSE(rowsOf(*good, QStringLiteral("pDq")).isEmpty());
    EXPECT_LT(t.elapsed(), 1000) << "the well-behaved client waited";
}

// Gives each test a fresh SYS connection to the shared server and ends each with the promptness
// check. GoogleTest runs TearDown after a failed body too, so a server left hanging or blocked by
// a failing test also shows up there.
class RightsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so sys may be used there without
        // a null check.
        ASSERT_NE(port(), 0);
        sys = client(2, QStringLiteral("SYS"));
    }
    void TearDown() override { expectServedPromptly(); }

    // A draft purchase receipt as stored.
    QCborMap receipt(qint64 id)
    {
        // The whole stored row, fit to be sent back as "old" in a delta or as "row" in an audit
        // request. An unknown id gives an empty map.
        return rowsOf(*sys, QStringLiteral("pCgshzb"),
                      QStringLiteral("select * from CGSHZB where ID = %1").arg(id))
            .value(0);
    }
    QCborArray linesOf(qint64 id)
    {
        QCborArray a;
        // The lines go back to the server in line order, as the "lines" of an audit or unaudit
        // request.
        for (const QCborMap &l :
             rowsOf(*sys, QStringLiteral("pCgsh"),
                    QStringLiteral("select * from CGSH where ZBID = %1 order by HH").arg(id)))
            a.append(l);
        return a;
    }
    // A draft purchase receipt as stored: SYS takes back the audit of one when none is left.
    QCborMap draftReceipt()
    {
        // With no draft left, min(ID) is null and count() makes it 0, which leads into the branch
        // below. The condition ID > 0 keeps that result distinct from a real receipt.
        qint64 id = count(*sys, QStringLiteral("select min(ID) from CGSHZB where uFlag = 0 and ID > 0"));
        if (id <= 0) {
            // Earlier tests share the database and may have used up the drafts, so a receipt with
            // uFlag above 0 is taken back through the protocol, with its row and lines as stored.
            id = count(*sys, QStringLiteral("select min(ID) from CGSHZB where uFlag > 0 and ID > 0"));
            const wire::Reply r = sys->call(QStringLiteral("UnauditDocument"),
                                            map({{P, QStringLiteral("pCgshzb")},
                                                 {QStringLiteral("row"), receipt(id)},
                                                 {QStringLiteral("lines"), linesOf(id)}}));
            EXPECT_TRUE(r.ok) << qPrintable(r.errorMessage);
        }
        EXPECT_GT(id, 0);
        // Read again at the end, because after an unaudit the row fetched for the request still
        // has the old uFlag.
        return receipt(id);
    }

    // The connection of SYS, who is not limited by a group: it prepares data and reads the true
    // state against which the restricted clients are checked.
    std::unique_ptr<RawWsClient> sys;
};

// Tries the delete as a header delta, as a line delta and as plain statements, then compares
// receipt, lines and stock with the figures taken before. At the end a group with the right sends
// the same delta.
TEST_F(RightsTest, AGroupWithoutTheDeleteRightCannotDeleteAReceiptByAnyRequest)
{
    const QCborMap receipt = draftReceipt();
    const qint64 id = receipt.value(QStringLiteral("ID")).toInteger();
    const QString lines = QStringLiteral("select count(*) from CGSH where ZBID = %1").arg(id);
    const qint64 linesBefore = count(*sys, lines);
    // count() returns whole numbers, so the sum is scaled to keep three decimals: a stock of 12.5
    // is compared as 12500 and not as 12.
    const qint64 stockBefore = count(*sys, QStringLiteral("select sum(JCS) * 1000 from HPKC"));
    auto lr = client(3, QStringLiteral("LR"));

    EXPECT_TRUE(refusal(lr->call(QStringLiteral("Apply"),
                                 applyOne(QStringLiteral("pCgshzb"), QStringLiteral("delete"), receipt)))
                    .contains(QStringLiteral("“采购入库”的删除权限")));
    // One stored line of the receipt: removing lines singly through their own provider must be
    // refused like removing the header.
    const QCborMap line =
        rowsOf(*sys, QStringLiteral("pCgsh"), QStringLiteral("select * from CGSH where ZBID = %1").arg(id))
            .value(0);
    EXPECT_TRUE(refusal(lr->call(QStringLiteral("Apply"),
                                 applyOne(QStringLiteral("pCgsh"), QStringLiteral("delete"), line)))
                    .contains(QStringLiteral("删除权限")));
    // statements on documents are refused to every operator but the administrator, as are writes
    // through the free-SQL providers' reads
    for (const QString &sql : {QStringLiteral("delete from CGSHZB where ID = %1").arg(id),
                               QStringLiteral("delete from CGSH where ZBID = %1").arg(id),
                               QStringLiteral("update CGSHZB set uFlag = 1 where ID = %1").arg(id)}) {
        const wire::Reply e =
            lr->call(QStringLiteral("Execute"), map({{P, QStringLiteral("pTmp")}, {CMD, sql}}));
        EXPECT_FALSE(e.ok) << qPrintable(sql);
        EXPECT_EQ(e.errorCode, -32000);
        // The message has to name the document, which ties the refusal to the right on receipts
        // and not to some other failure of the statement.
        EXPECT_TRUE(e.errorMessage.contains(QStringLiteral("采购入库"))) << qPrintable(e.errorMessage);
        // The same writing statement sent as a read, through another provider, must fail too.
        EXPECT_FALSE(lr->call(QStringLiteral("Open"), map({{P, QStringLiteral("pTmpf")}, {CMD, sql}})).ok);
    }
    EXPECT_EQ(count(*sys, QStringLiteral("select count(*) from CGSHZB where ID = %1").arg(id)), 1);
    EXPECT_EQ(count(*sys, lines), linesBefore);
    EXPECT_EQ(count(*sys, QStringLiteral("select sum(JCS) * 1000 from HPKC")), stockBefore);

    // the same request of a group that holds the right deletes it
    auto dl = client(4, QStringLiteral("DL"));
    // The delta is the one refused to LR above, so this success shows that the refusal came from
    // the group's rights and not from a badly formed request.
    EXPECT_EQ(refusal(dl->call(QStringLiteral("Apply"),
                               applyOne(QStringLiteral("pCgshzb"), QStringLiteral("delete"), receipt))),
              QString());
    EXPECT_EQ(count(*sys, QStringLiteral("select count(*) from CGSHZB where ID = %1").arg(id)), 0);
    // The delta named the header only; its lines must have gone with it.
    EXPECT_EQ(count(*sys, lines), 0);
}

TEST_F(RightsTest, AuditLevelsMoveOnlyWithTheirSteps)
{
    const QCborMap receipt = draftReceipt();
    const qint64 id = receipt.value(QStringLiteral("ID")).toInteger();
    const QCborArray lines = linesOf(id);
    auto lr = client(5, QStringLiteral("LR"));
    // One request serves both LR and SYS, so the different outcomes depend on the operator alone.
    const QCborMap audit = map(
        {{P, QStringLiteral("pCgshzb")}, {QStringLiteral("row"), receipt}, {QStringLiteral("lines"), lines}});
    const wire::Reply r = lr->call(QStringLiteral("AuditDocument"), audit);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.errorCode, -32000);
    EXPECT_TRUE(r.errorMessage.contains(QStringLiteral("第1级审核权限"))) << qPrintable(r.errorMessage);
    // nor by writing the level itself
    EXPECT_TRUE(refusal(lr->call(QStringLiteral("Apply"),
                                 applyOne(QStringLiteral("pCgshzb"), QStringLiteral("modify"), receipt,
                                          map({{QStringLiteral("uFlag"), 1}}))))
                    .contains(QStringLiteral("审核权限")));
    EXPECT_EQ(count(*sys, QStringLiteral("select uFlag from CGSHZB where ID = %1").arg(id)), 0);
    // A refused audit must leave no entry in the stock journal under the receipt's number, besides
    // leaving uFlag at 0.
    EXPECT_EQ(count(*sys,
                    QStringLiteral("select count(*) from Inv_Itemlist where DJBH = '%1'")
                        .arg(receipt.value(QStringLiteral("DJBH")).toString())),
              0);

    // audited by SYS, it cannot be taken back without the unaudit right
    ASSERT_TRUE(sys->call(QStringLiteral("AuditDocument"), audit).ok);
    // The local copy dates from before the audit by SYS, so its level is raised by hand to match
    // the stored row. The refusal is then about the missing right and not about an outdated row.
    QCborMap audited = receipt;
    audited.insert(QStringLiteral("uFlag"), 1);
    const wire::Reply u = lr->call(QStringLiteral("UnauditDocument"),
                                   map({{P, QStringLiteral("pCgshzb")},
                                        {QStringLiteral("row"), audited},
                                        {QStringLiteral("lines"), lines}}));
    EXPECT_FALSE(u.ok);
    EXPECT_TRUE(u.errorMessage.contains(QStringLiteral("反审权限"))) << qPrintable(u.errorMessage);
    // Here "old" is still the draft with uFlag 0 and "new" is 0 as well, so the delta by itself
    // shows no change of level. The refusal has to rest on the stored level, which is 1.
    EXPECT_TRUE(refusal(lr->call(QStringLiteral("Apply"),
                                 applyOne(QStringLiteral("pCgshzb"), QStringLiteral("modify"), receipt,
                                          map({{QStringLiteral("uFlag"), 0}}))))
                    .contains(QStringLiteral("反审权限")));
    EXPECT_EQ(count(*sys, QStringLiteral("select uFlag from CGSHZB where ID = %1").arg(id)), 1);
}

TEST_F(RightsTest, FunctionsTheGroupLacksAreRefused)
{
    auto lr = client(6, QStringLiteral("LR"));
    const QCborMap customer =
        rowsOf(*sys, QStringLiteral("pKh"), QStringLiteral("select * from KH")).value(0);
    const qint64 customers = count(*sys, QStringLiteral("select count(*) from KH"));
    // The replies are collected while the array is built, so all requests have been sent, in the
    // order written, before the first is checked. The label "what" tells a failing case apart.
    struct Case {
        const char *what;
        wire::Reply reply;
        const char *message;
    };
    const Case cases[] = {
        {"modify a customer",
         lr->call(QStringLiteral("Apply"),
                  applyOne(QStringLiteral("pKh"), QStringLiteral("modify"), customer,
                           map({{QStringLiteral("MC"), QStringLiteral("x")}}))),
         "“客户资料”的权限"},
        {"insert a customer by statement",
         lr->call(QStringLiteral("Execute"),
                  map({{P, QStringLiteral("pTmp")},
                       {CMD, QStringLiteral("insert into KH(ID, BH, MC) values (9999, 'X', 'X')")}})),
         "“客户资料”的权限"},
        {"delete customers through a read",
         lr->call(QStringLiteral("Open"),
                  map({{P, QStringLiteral("pTmp")}, {CMD, QStringLiteral("delete from KH")}})),
         "“客户资料”的权限"},
        {"give itself every right",
         lr->call(QStringLiteral("Execute"),
                  map({{P, QStringLiteral("pTmp")},
                       {CMD,
                        QStringLiteral("update Sys_GroupFuncRight set FuncItems = 'Insert,Delete' "
                                       "where UserGroupNo = '录入组'")}})),
         "“权限分配”的权限"},
        {"move itself into the administrators' group",
         lr->call(
             QStringLiteral("Apply"),
             applyOne(QStringLiteral("pAppUser"), QStringLiteral("modify"),
                      map({{QStringLiteral("ID"), 901}, {QStringLiteral("uCode"), QStringLiteral("LR")}}),
                      map({{QStringLiteral("gName"), QStringLiteral("系统管理组")}}))),
         "“用户管理”的权限"},
        {"change the company settings",
         lr->call(QStringLiteral("Execute"),
                  map({{P, QStringLiteral("pTmp")},
                       {CMD, QStringLiteral("update CompanyInfo set fAuditNum = 1")}})),
         "“系统设置”的权限"},
        {"write the stock journal",
         lr->call(QStringLiteral("Execute"),
                  map({{P, QStringLiteral("pTmp")}, {CMD, QStringLiteral("delete from Inv_Itemlist")}})),
         "只有系统管理员"},
    };
    for (const Case &c : cases) {
        EXPECT_TRUE(refusal(c.reply).contains(QString::fromUtf8(c.message)))
            << c.what << ": " << qPrintable(refusal(c.reply));
        // An Apply can be refused inside a successful reply, which has no error code to compare;
        // the code is checked only for calls that failed as a whole.
        if (!c.reply.ok) {
            EXPECT_EQ(c.reply.errorCode, -32000) << c.what;
        }
    }
    // The messages alone would not show that nothing was written, so the customers, LR's group and
    // the group's rights are read back through SYS.
    EXPECT_EQ(count(*sys, QStringLiteral("select count(*) from KH")), customers);
    EXPECT_EQ(count(*sys, QStringLiteral("select count(*) from AppUser where gName = '录入组'")), 1);
    // The group has a single row of rights from the set-up, so the first value of the first row is
    // its whole FuncItems.
    EXPECT_EQ(rowsOf(*sys, QStringLiteral("pTmp"),
                     QStringLiteral("select FuncItems from Sys_GroupFuncRight where UserGroupNo = '录入组'"))
                  .value(0)
                  .begin()
                  .value()
                  .toString(),
              QStringLiteral("Insert,Print"));
}

TEST_F(RightsTest, TheAdministratorsRowIsOutOfReachOfOtherUserManagers)
{
    // WB's group holds the user right: other users yes, SYS never, however the row is named
    auto wb = client(7, QStringLiteral("WB"));
    // A permitted change comes first: it shows that WB may edit users, so the refusals that follow
    // concern the row of SYS.
    EXPECT_EQ(refusal(wb->call(QStringLiteral("Apply"),
                               applyOne(QStringLiteral("pAppUser"), QStringLiteral("modify"),
                                        map({{QStringLiteral("ID"), 903},
                                             {QStringLiteral("uCode"), QStringLiteral("MS")}}),
                                        map({{QStringLiteral("uName"), QStringLiteral("门市")}})))),
              QString());
    const qint64 sysId = count(*sys, QStringLiteral("select ID from AppUser where uCode = 'SYS'"));
    // The first form leaves out uCode and the second gives a wrong one. A check that trusted the
    // uCode in the request would miss both, so the row has to be recognised by its ID.
    for (const QCborMap &old :
         {map({{QStringLiteral("ID"), sysId}}),
          map({{QStringLiteral("ID"), sysId}, {QStringLiteral("uCode"), QStringLiteral("x")}})}) {
        EXPECT_TRUE(refusal(wb->call(QStringLiteral("Apply"),
                                     applyOne(QStringLiteral("pAppUser"), QStringLiteral("modify"), old,
                                              map({{QStringLiteral("uPassword"), QStringLiteral("mine")}}))))
                        .contains(QStringLiteral("SYS - 管理员")));
        EXPECT_TRUE(refusal(wb->call(QStringLiteral("Apply"),
                                     applyOne(QStringLiteral("pAppUser"), QStringLiteral("delete"), old)))
                        .contains(QStringLiteral("不能删除 'SYS - 管理员'")));
    }
    // a manager of users with a smaller group hands out no group that grants more than its own
    auto um = client(11, QStringLiteral("UM"));
    // UM's group holds mnuUser alone, so moving MS into the administrators' group would hand out
    // more rights than UM has, although changing users is permitted.
    const QCborMap ms = map({{QStringLiteral("ID"), 903}, {QStringLiteral("uCode"), QStringLiteral("MS")}});
    EXPECT_TRUE(refusal(um->call(QStringLiteral("Apply"),
                                 applyOne(QStringLiteral("pAppUser"), QStringLiteral("modify"), ms,
                                          map({{QStringLiteral("gName"), QStringLiteral("系统管理组")}}))))
                    .contains(QStringLiteral("权限超过")));
    EXPECT_EQ(
        count(*sys, QStringLiteral("select count(*) from AppUser where uCode = 'MS' and gName = '门市组'")),
        1);
    // Handing out its own group is allowed, since that grants no more than UM holds. User 906
    // stays in the shared database, so other tests must not insert that ID again.
    EXPECT_EQ(refusal(um->call(QStringLiteral("Apply"),
                               applyOne(QStringLiteral("pAppUser"), QStringLiteral("insert"), {},
                                        map({{QStringLiteral("ID"), 906},
                                             {QStringLiteral("uCode"), QStringLiteral("U2")},
                                             {QStringLiteral("gName"), QStringLiteral("用户组")}})))),
              QString());
    for (const char *sql :
         {"update AppUser set uName = 'x' where uCode = 'SYS'", "delete from AppUser where uCode = 'SYS'"})
        EXPECT_FALSE(
            wb->call(QStringLiteral("Execute"), map({{P, QStringLiteral("pTmp")}, {CMD, QLatin1String(sql)}}))
                .ok)
            << sql;
    // A new login with the empty password shows that neither the attempted uPassword change nor
    // the deletes reached the row of SYS.
    EXPECT_EQ(client(8, QStringLiteral("SYS"))->call(QStringLiteral("GetServerDate")).ok,
              true); // SYS still logs in with its password
}

TEST_F(RightsTest, AScopedOperatorReadsTheWarehousesAndDocumentsOfItsDepartments)
{
    // 门市组 sits on 销售部 (4), which holds 门市部 (8): warehouse 门市仓 only
    // one document of each kind moved to 门市仓 (the demo keeps them in the company's warehouses)
    for (const char *header : {"CGSHZB", "XSKDZB"})
        ASSERT_TRUE(
            sys->call(QStringLiteral("Execute"),
                      map({{P, QStringLiteral("pTmp")},
                           {CMD,
                            QStringLiteral("update %1 set CKID = 3 where ID = (select max(ID) from %1)")
                                .arg(QLatin1String(header))}}))
                .ok);
    auto ms = client(9, QStringLiteral("MS"));
    QList<qint64> warehouses;
    for (const QCborMap &r : rowsOf(*ms, QStringLiteral("pCk")))
        warehouses << r.value(QStringLiteral("ID")).toInteger();
    EXPECT_EQ(warehouses, QList<qint64>{3});
    for (const char *header : {"CGSHZB", "XSKDZB"}) {
        // Derives the provider from the table name: CGSHZB becomes "p" + "C" + "gshzb", that is
        // pCgshzb, and XSKDZB becomes pXskdzb.
        const QString provider = QStringLiteral("p") + QString::fromLatin1(header).left(1)
            + QString::fromLatin1(header).mid(1).toLower();
        // The statement has a join and an alias and no condition on the warehouse, so the limit to
        // warehouse 3 must be added by the server.
        const QList<QCborMap> seen =
            rowsOf(*ms, provider,
                   QStringLiteral("select Z.*, K.MC as aCKMC from %1 Z left join CK K on Z.CKID = K.ID")
                       .arg(QLatin1String(header)));
        // Equal counts show that the scope hides none of the group's own documents; the loop below
        // shows that it lets no others through. The update at the start ensures there is something
        // to see.
        EXPECT_EQ(
            seen.size(),
            count(*sys, QStringLiteral("select count(*) from %1 where CKID = 3").arg(QLatin1String(header))))
            << header;
        for (const QCborMap &r : seen)
            EXPECT_EQ(r.value(QStringLiteral("CKID")).toInteger(), 3) << header;
    }
    // Sales documents must also exist in other warehouses, or the scope would have had nothing to
    // filter out.
    EXPECT_GT(count(*sys, QStringLiteral("select count(*) from XSKDZB where CKID <> 3")), 0);
    // SYS and the unscoped administrators' group see every warehouse
    EXPECT_EQ(rowsOf(*sys, QStringLiteral("pCk")).size(), 3);

    // Reports and ledgers are free statements, on the main connection or the report module's:
    // whatever way they name the documents, warehouses, departments and staff, they see the
    // group's alone.
    auto bb = std::make_unique<RawWsClient>(port(), QStringLiteral("/datasbb"), at(9));
    ASSERT_TRUE(bb->handshake());
    ASSERT_TRUE(bb->call(QStringLiteral("Attach"), map({{QStringLiteral("session"), ms->session()}})).ok);
    // Each pair holds a report as MS sends it, without any limit, and a statement for SYS with the
    // limit written out: warehouse 3, or departments 4 and 8. The two must count the same.
    const struct {
        const char *report, *all;
    } reports[] = {
        // lines joined to their headers, as the sales summaries read them
        {"select count(*) as N from XSKDZB Z, XSKD M where M.ZBID = Z.ID",
         "select count(*) from XSKDZB Z, XSKD M where M.ZBID = Z.ID and Z.CKID = 3"},
        // the headers named in a sub-query, under no alias
        {"select count(*) as N from XSKD where ZBID in (select ID from XSKDZB)",
         "select count(*) from XSKD where ZBID in (select ID from XSKDZB where CKID = 3)"},
        // stock by warehouse through a join, and staff by department
        {"select count(*) as N from HPKC S inner join CK on S.CKID = CK.ID",
         "select count(*) from HPKC where CKID = 3"},
        {"select count(*) as N from YG Y, BM C where Y.BMID = C.ID",
         "select count(*) from YG where BMID in (4, 8)"},
    };
    // Looks the figure up by its name, so each report needs the alias N; count() goes by position
    // and does not.
    const auto n = [](RawWsClient &c, const QString &provider, const QString &sql) {
        return rowsOf(c, provider, sql).value(0).value(QStringLiteral("N")).toInteger();
    };
    for (const auto &r : reports) {
        const qint64 expected = count(*sys, QLatin1String(r.all));
        EXPECT_EQ(n(*ms, QStringLiteral("pQryPub"), QLatin1String(r.report)), expected) << r.report;
        EXPECT_EQ(n(*bb, QStringLiteral("pBbPub"), QLatin1String(r.report)), expected) << r.report;
        // the administrator's reports are not limited, and see more
        const qint64 all =
            count(*sys, QString::fromLatin1(r.report).replace(QStringLiteral(" as N"), QString()));
        EXPECT_EQ(n(*sys, QStringLiteral("pQryPub"), QLatin1String(r.report)), all) << r.report;
        // Strictly fewer: if all the data lay within the group's scope, equal figures above would
        // prove nothing about the limit.
        EXPECT_LT(expected, all) << r.report;
    }
}

TEST_F(RightsTest, HostileRequestsOfUnprivilegedUsersGetErrorReplies)
{
    auto lr = client(10, QStringLiteral("LR"));
    // Parameters of the wrong type (a number as provider, text as row or ID), values as large as
    // 2^62 = 4611686018427387904, missing rows and lines, a receipt inserted as already audited
    // with uFlag 5, and a statement of 200000 characters.
    const struct {
        const char *method;
        QCborMap params;
    } calls[] = {
        {"AuditDocument", map({{P, 5}, {QStringLiteral("row"), QStringLiteral("x")}})},
        {"AuditDocument",
         map({{P, QStringLiteral("pCgshzb")},
              {QStringLiteral("row"), map({{QStringLiteral("ID"), qint64(1) << 62}})},
              {QStringLiteral("lines"), QCborArray{}}})},
        {"UnauditDocument", map({{P, QStringLiteral("pKh")}})},
        {"Apply",
         applyOne(QStringLiteral("pCgshzb"), QStringLiteral("modify"),
                  map({{QStringLiteral("ID"), QStringLiteral("x")}}),
                  map({{QStringLiteral("uFlag"), qint64(1) << 62}}))},
        {"Apply",
         applyOne(QStringLiteral("pCgshzb"), QStringLiteral("insert"), {},
                  map({{QStringLiteral("ID"), 77777}, {QStringLiteral("uFlag"), 5}}))},
        {"Execute", map({{P, QStringLiteral("pTmp")}, {CMD, QString(200000, u'x')}})},
    };
    for (const auto &c : calls) {
        // All the calls share one connection, so each request must also leave it usable for the
        // next. Which message comes back is left open; an empty one would mean that the change was
        // applied.
        const wire::Reply r = lr->call(QLatin1String(c.method), c.params);
        EXPECT_FALSE(refusal(r).isEmpty()) << c.method;
    }
    // The insert with uFlag 5 must not have left a receipt behind, whatever its reply said.
    EXPECT_EQ(count(*sys, QStringLiteral("select count(*) from CGSHZB where ID = 77777")), 0);
}

} // namespace
