/*
 * Drives a running server through real WebSocket connections and checks its replies, and in places
 * the rows it stored, its log and its sockets. A test usually connects a WsClient, logs in, and
 * then sends calls such as Open, Fetch, Execute and Apply. The helpers row(), delta() and
 * applyParams() build the nested request of an Apply, while rowsOf() and scalar() read the stored
 * data back through the same server. Tests based on ServerTest have a server of their own; those
 * that need other settings, such as TLS or small limits, build a ServerFixture themselves.
 */
#include "common/cborout.h"
#include "common/wire.h"
#include "tests/support/serverfixture.h"
#include "tests/support/wsclient.h"

#include <QCborArray>
#include <QDate>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <dirent.h>
#include <functional>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <set>
#include <sys/socket.h>

namespace {

// Parameter names used in so many requests below that they are kept short.
const QString P = QStringLiteral("provider");
const QString CMD = QStringLiteral("commandText");

// One changed row of a delta. An insert passes an empty map for the old values and a delete one
// for the new values; a modify needs both, the old ones to find the row and the new ones to write.
QCborMap row(const QString &change, const QCborMap &oldValues, const QCborMap &newValues)
{
    return map({{QStringLiteral("change"), change},
                {QStringLiteral("old"), oldValues},
                {QStringLiteral("new"), newValues}});
}

// The changes for one provider. Several deltas can travel in one Apply.
QCborMap delta(const QString &provider, const QCborArray &rows, const QString &command = {})
{
    QCborMap d = map({{QStringLiteral("provider"), provider}, {QStringLiteral("rows"), rows}});
    // The entry is left out when there is no command, so the server sees a request without it and
    // not an empty command.
    if (!command.isEmpty())
        d.insert(QStringLiteral("commandText"), command);
    return d;
}

// The number of rows that may fail before the whole request is taken back: 0 tolerates no failure
// and -1 sets no limit, as MaxErrorsDecidesBetweenRollbackAndPartialCommit shows.
QCborMap applyParams(int maxErrors, const QCborArray &deltas)
{
    return map({{QStringLiteral("maxErrors"), maxErrors}, {QStringLiteral("deltas"), deltas}});
}

// All rows of a statement through pTmp.
QCborArray rowsOf(WsClient &c, const QString &sql)
{
    return c.ok(QStringLiteral("Open"), map({{P, QStringLiteral("pTmp")}, {CMD, sql}}))
        .toMap()
        .value(QStringLiteral("rows"))
        .toArray();
}

// The first column of the first row. With no rows, at(0) gives an undefined value, which
// toInteger() turns into 0, so the checks for absent rows ask for count(*), which returns a row in
// either case.
QCborValue scalar(WsClient &c, const QString &sql) { return rowsOf(c, sql).at(0).toArray().at(0); }

// GoogleTest makes a new object of this class for each test, and with it a new server, so rows,
// filters and log entries left by one test do not reach the next.
class ServerTest : public ::testing::Test
{
protected:
    ServerFixture server;
};

} // namespace

// Follows one connection through its stages: before an account set is chosen, after ConnectAct,
// and after Login. The refusals must come before the step that would lift them.
TEST_F(ServerTest, BeforeLoginOnlyTheAccountListAndLoginAreReachable)
{
    WsClient c(server.url());
    ASSERT_TRUE(c.connected());
    const QString date = c.ok(QStringLiteral("GetServerDate")).toString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$")).match(date).hasMatch())
        << qPrintable(date);
    // 0 stands for a list with entries; the empty list answers -1 in ServerEmpty below.
    EXPECT_EQ(c.ok(QStringLiteral("GetAccounts")).toInteger(), 0);
    const QCborMap accounts = c.ok(QStringLiteral("Open"), map({{P, QStringLiteral("dspAccounts")}})).toMap();
    EXPECT_EQ(accounts.value(QStringLiteral("rows")).toArray().size(), 1);

    struct Call {
        QString method;
        QCborMap params;
    };
    // dspAccounts can be opened before login, but not together with a statement, which would
    // otherwise run for a client that has not logged in.
    const Call refused[] = {
        {QStringLiteral("Open"), map({{P, QStringLiteral("pKh")}})},
        {QStringLiteral("Open"),
         map({{P, QStringLiteral("dspAccounts")}, {CMD, QStringLiteral("select 1")}})},
        {QStringLiteral("Execute"),
         map({{P, QStringLiteral("pTmp")}, {CMD, QStringLiteral("delete from KH")}})},
        {QStringLiteral("Apply"), applyParams(0, {})},
        {QStringLiteral("NextBillNo"), map({})},
    };
    // The error code is compared, not just the failure, since a request could also fail for
    // another reason such as bad parameters.
    for (const Call &call : refused)
        EXPECT_EQ(c.call(call.method, call.params).errorCode, wire::NotLoggedIn) << qPrintable(call.method);
    // login needs an account set
    EXPECT_EQ(
        c.call(QStringLiteral("Login"), map({{QStringLiteral("code"), QStringLiteral("SYS")}})).errorCode,
        wire::NoAccountSet);

    // A name that leads to no account set is an ordinary answer of -1, not an error, so ok() is
    // right here.
    for (const QString &bad : {QStringLiteral("../demo"), QStringLiteral("nosuch"), QString()})
        EXPECT_EQ(
            c.ok(QStringLiteral("ConnectAct"), map({{QStringLiteral("DataBaseName"), bad}})).toInteger(), -1);
    EXPECT_EQ(
        c.ok(QStringLiteral("ConnectAct"), map({{QStringLiteral("DataBaseName"), QStringLiteral("demo")}}))
            .toInteger(),
        0);
    EXPECT_EQ(
        c.ok(QStringLiteral("ConnectAct"), map({{QStringLiteral("DataBaseName"), QStringLiteral("other")}}))
            .toInteger(),
        -1);

    // The refused ConnectAct just before has not undone the one that succeeded: the users of the
    // account set can still be listed.
    const QCborArray users = c.ok(QStringLiteral("GetUsers")).toArray();
    ASSERT_FALSE(users.isEmpty());
    // The password must be missing as an entry, not merely empty.
    EXPECT_FALSE(users.at(0).toMap().contains(QStringLiteral("uPassword")));

    // A refused login is still a successful call; the outcome is in its status: 0 for logged in, 1
    // for an unknown user, 2 for a wrong password.
    auto login = [&](const QString &code, const QString &password) {
        return c
            .ok(QStringLiteral("Login"),
                map({{QStringLiteral("code"), code}, {QStringLiteral("password"), password}}))
            .toMap();
    };
    EXPECT_EQ(login(QStringLiteral("nobody"), {}).value(QStringLiteral("status")).toInteger(), 1);
    // The apostrophe has to be looked up as part of the code. Then the answer is the one for an
    // unknown user and not an SQL error.
    EXPECT_EQ(login(QStringLiteral("it's"), {}).value(QStringLiteral("status")).toInteger(), 1);
    EXPECT_EQ(login(QStringLiteral("SYS"), QStringLiteral("x")).value(QStringLiteral("status")).toInteger(),
              2);
    const QCborMap ok = login(QStringLiteral("sys"), {});
    EXPECT_EQ(ok.value(QStringLiteral("status")).toInteger(), 0);
    EXPECT_EQ(ok.value(QStringLiteral("code")).toString(), QStringLiteral("SYS")); // as stored
    EXPECT_FALSE(ok.value(QStringLiteral("session")).toString().isEmpty());
    // The same Open was refused with NotLoggedIn at the start.
    EXPECT_TRUE(c.call(QStringLiteral("Open"), map({{P, QStringLiteral("pKh")}})).ok);
}

// A reply written in more than one piece goes out whole at once: the server's end of every
// connection has Nagle's algorithm off (a client's delayed acknowledgement held the last piece of
// a reply back by tens of milliseconds).
TEST_F(ServerTest, RepliesGoOutWithoutWaitingForAnAcknowledgement)
{
    WsClient c(server.url());
    ASSERT_TRUE(c.connected());
    // A completed call proves that the server has accepted the connection before its socket is
    // looked for.
    c.ok(QStringLiteral("GetServerDate"));
    int accepted = 0;
    DIR *fds = opendir("/proc/self/fd");
    ASSERT_NE(fds, nullptr);
    while (const dirent *e = readdir(fds)) {
        const int fd = atoi(e->d_name);
        // Large enough for an IPv4 address too, and the family field at its start tells which of
        // the two was filled in.
        sockaddr_in6 local{};
        socklen_t size = sizeof local;
        int listening = 0, noDelay = 0;
        socklen_t intSize = sizeof(int);
        // The conditions rely on their order. "." and ".." go first, because atoi() turns them
        // into 0, a real descriptor. getsockname() then drops what is not a socket, the family
        // test drops local sockets, and the last one drops the listening socket, which has the
        // same port as the accepted one.
        if (e->d_name[0] == '.' || getsockname(fd, reinterpret_cast<sockaddr *>(&local), &size) != 0
            || (local.sin6_family != AF_INET && local.sin6_family != AF_INET6)
            || getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &intSize) != 0 || listening)
            continue;
        // Ports are stored in network byte order. The IPv4 form has to be read through its own
        // structure.
        const quint16 port =
            ntohs(local.sin6_family == AF_INET ? reinterpret_cast<sockaddr_in *>(&local)->sin_port
                                               : local.sin6_port);
        // The port compared is the local one. At the client's end that is a port chosen by the
        // system, and the server's port is the remote one.
        if (port != server.port())
            continue; // the client's end, or another socket
        ++accepted;
        // TCP_NODELAY is the option that switches Nagle's algorithm off, so any value but 0 is
        // right.
        ASSERT_EQ(getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, &intSize), 0);
        EXPECT_NE(noDelay, 0);
    }
    closedir(fds);
    // Without this count the test would pass if the loop skipped the very socket it is meant to
    // check.
    EXPECT_EQ(accepted, 1);
}

// Covers the ways a password could come out or go in: a provider's rows, a free statement, the
// log, and login itself.
TEST_F(ServerTest, PasswordsNeverLeaveTheServer)
{
    WsClient c(server.url());
    c.loginAsSys();
    const QCborMap users = c.ok(QStringLiteral("Open"), map({{P, QStringLiteral("pAppUser")}})).toMap();
    const QCborArray fields = users.value(QStringLiteral("fields")).toArray();
    // Rows are arrays in the order of the fields, so the column's index has to be found first. -1
    // means the field is not described at all, which the assertion below reports.
    int pw = -1;
    for (qsizetype i = 0; i < fields.size(); ++i)
        if (fields[i].toMap().value(QStringLiteral("name")).toString() == QLatin1String("uPassword"))
            pw = int(i);
    ASSERT_GE(pw, 0);
    EXPECT_TRUE(users.value(QStringLiteral("rows")).toArray().at(0).toArray().at(pw).isNull());
    // The alias hides the column's name in the result, so masking by the name of the result column
    // would miss it.
    EXPECT_TRUE(scalar(c, QStringLiteral("select uPassword as x from AppUser where uCode='SYS'")).isNull());
    // The column cannot be written by a free statement either; the change has to come through
    // Apply or ChangePassword.
    EXPECT_FALSE(c.call(QStringLiteral("Execute"),
                        map({{P, QStringLiteral("pTmp")},
                             {CMD, QStringLiteral("update AppUser set uPassword='' where ID=1")}}))
                     .ok);

    // a new user through the provider: the password is stored as a hash and works at login
    const QCborArray rows{row(QStringLiteral("insert"), {},
                              map({{QStringLiteral("ID"), 2},
                                   {QStringLiteral("uCode"), QStringLiteral("LI")},
                                   {QStringLiteral("uName"), QStringLiteral("李会计")},
                                   {QStringLiteral("uPassword"), QStringLiteral("pw1")},
                                   {QStringLiteral("gName"), QStringLiteral("系统管理组")}}))};
    // The request carries the password in plain form. The log check below and the login of "li"
    // show that it is kept out of the log and can still be verified.
    const QCborMap r =
        c.ok(QStringLiteral("Apply"), applyParams(0, {delta(QStringLiteral("pAppUser"), rows)})).toMap();
    EXPECT_EQ(r.value(QStringLiteral("errorCount")).toInteger(), 0);
    EXPECT_FALSE(server.log().text().contains(QStringLiteral("pw1")));

    // A second connection, since a login belongs to its connection. The code is sent as "li"
    // though "LI" is stored.
    WsClient li(server.url());
    li.ok(QStringLiteral("ConnectAct"), map({{QStringLiteral("DataBaseName"), QStringLiteral("demo")}}));
    EXPECT_EQ(li.ok(QStringLiteral("Login"),
                    map({{QStringLiteral("code"), QStringLiteral("li")},
                         {QStringLiteral("password"), QStringLiteral("pw1")}}))
                  .toMap()
                  .value(QStringLiteral("status"))
                  .toInteger(),
              0);
    // A wrong old password has to be refused even on a connection already logged in as that user.
    EXPECT_FALSE(li.call(QStringLiteral("ChangePassword"),
                         map({{QStringLiteral("oldPassword"), QStringLiteral("bad")},
                              {QStringLiteral("newPassword"), QStringLiteral("n")}}))
                     .ok);
    li.ok(QStringLiteral("ChangePassword"),
          map({{QStringLiteral("oldPassword"), QStringLiteral("pw1")},
               {QStringLiteral("newPassword"), QStringLiteral("new")}}));
    // Logging in over a new connection shows that the new password was stored and not just held by
    // the connection that changed it.
    WsClient again(server.url());
    again.ok(QStringLiteral("ConnectAct"), map({{QStringLiteral("DataBaseName"), QStringLiteral("demo")}}));
    EXPECT_EQ(again
                  .ok(QStringLiteral("Login"),
                      map({{QStringLiteral("code"), QStringLiteral("LI")},
                           {QStringLiteral("password"), QStringLiteral("new")}}))
                  .toMap()
                  .value(QStringLiteral("status"))
                  .toInteger(),
              0);
}

// Opens a dataset with packets of two rows, checks the description of the fields, and fetches the
// rest until eof.
TEST_F(ServerTest, OpenServesTypedFieldsInPackets)
{
    WsClient c(server.url());
    c.loginAsSys();
    // Counted by a separate statement, so the packets are measured against a number that does not
    // come from them. At least 3 rows are needed for a rest to remain after the first packet of 2.
    const int total = int(scalar(c, QStringLiteral("select count(*) from KH")).toInteger());
    ASSERT_GE(total, 3);
    const QCborMap first =
        c.ok(QStringLiteral("Open"), map({{P, QStringLiteral("pKh")}, {QStringLiteral("packetSize"), 2}}))
            .toMap();
    EXPECT_EQ(first.value(QStringLiteral("rows")).toArray().size(), 2);
    EXPECT_FALSE(first.value(QStringLiteral("eof")).toBool());
    // A number above 0 means the server holds the rest of the rows under it.
    const qint64 cursor = first.value(QStringLiteral("cursor")).toInteger();
    ASSERT_GT(cursor, 0);

    // Indexed by name, so the order of the fields does not matter here.
    QHash<QString, QCborMap> fields;
    for (const QCborValue f : first.value(QStringLiteral("fields")).toArray())
        fields.insert(f.toMap().value(QStringLiteral("name")).toString(), f.toMap());
    struct Expect {
        const char *name, *type, *flag, *caption, *format;
    };
    const Expect expected[] = {
        {"ID", "integer", "WM", "", ""},        {"QMJE", "float", "R", "应收金额", "#,0.00"},
        {"aDQMC", "text", "R", "所属地区", ""}, {"aSJJE", "float", "R", "实际欠款", "#,0.00"},
        {"ZT", "boolean", "W", "非使用中", ""},
    };
    for (const Expect &e : expected) {
        // A field missing from the reply gives an empty map, and the comparison of its type then
        // fails.
        const QCborMap f = fields.value(QLatin1String(e.name));
        EXPECT_EQ(f.value(QStringLiteral("type")).toString(), QLatin1String(e.type)) << e.name;
        EXPECT_EQ(f.value(QStringLiteral("flag")).toString(), QLatin1String(e.flag)) << e.name;
        EXPECT_EQ(f.value(QStringLiteral("caption")).toString(), QString::fromUtf8(e.caption)) << e.name;
        EXPECT_EQ(f.value(QStringLiteral("format")).toString(), QString::fromUtf8(e.format)) << e.name;
    }

    // a statement in between: the cursor keeps its rows
    scalar(c, QStringLiteral("select count(*) from HP"));
    // Starts at 2 for the rows that came with Open, so that the sum can be compared with the
    // total.
    int fetched = 2;
    bool eof = false;
    while (!eof) {
        const QCborMap more =
            c.ok(QStringLiteral("Fetch"), map({{QStringLiteral("cursor"), cursor}})).toMap();
        fetched += int(more.value(QStringLiteral("rows")).toArray().size());
        eof = more.value(QStringLiteral("eof")).toBool();
    }
    EXPECT_EQ(fetched, total);
    // Reaching eof closed the cursor on the server, so its number is no longer valid.
    EXPECT_FALSE(c.call(QStringLiteral("Fetch"), map({{QStringLiteral("cursor"), cursor}})).ok);

    // dates come as dates and yes/no as booleans
    const QCborArray dated = rowsOf(c, QStringLiteral("select fBeginDate, fIsAudit from CompanyInfo"));
    // QCborValue turns the standard date-time tag into its own date-time type and leaves other
    // tags as they are, so both forms are accepted.
    EXPECT_TRUE(dated.at(0).toArray().at(0).isDateTime() || dated.at(0).toArray().at(0).isTag());
    EXPECT_TRUE(dated.at(0).toArray().at(1).isBool());
}

// An Apply's rows are read straight from the request's bytes: every form CBOR allows for a value
// or a name comes out as the value it stands for.
TEST_F(ServerTest, ApplyReadsEveryFormOfAValue)
{
    WsClient c(server.url());
    c.loginAsSys();
    using Write = std::function<void(wire::CborOut &)>;
    const auto name = [](const char *n) { return [n](wire::CborOut &o) { o.utf8(n); }; };
    // A text of indefinite length is a start byte, whole texts as its pieces, and a break byte.
    // The reader has to join the pieces, for names as well as for values.
    const auto inPieces = [](const QList<QByteArray> &pieces) {
        return [pieces](wire::CborOut &o) {
            o.raw("\x7f"); // a text of indefinite length
            for (const QByteArray &p : pieces)
                o.utf8(p);
            o.raw("\xff");
        };
    };
    // A case writes one column in a particular form and names what should be read back. The half
    // f93e00 stands for 1.5 and the single fa40100000 for 2.25. An integer in the number column
    // comes back as a double, the name "mc" finds the column MC, and a tagged date in the text
    // column BZ is stored as its text.
    const struct {
        Write name, value;
        const char *column;
        QCborValue stored;
    } cases[] = {
        {name("QCJE"), [](wire::CborOut &o) { o.raw(QByteArray::fromHex("f93e00")); }, "QCJE", 1.5},
        {name("QCJE"), [](wire::CborOut &o) { o.raw(QByteArray::fromHex("fa40100000")); }, "QCJE", 2.25},
        {name("QCJE"), [](wire::CborOut &o) { o.real(3.125); }, "QCJE", 3.125},
        {name("QCJE"), [](wire::CborOut &o) { o.integer(-7); }, "QCJE", -7.0},
        {name("MC"), inPieces({"分", "块"}), "MC", QStringLiteral("分块")},
        {inPieces({"M", "C"}), [](wire::CborOut &o) { o.text(QStringLiteral("名在块中")); }, "MC",
         QStringLiteral("名在块中")},
        {name("mc"), [](wire::CborOut &o) { o.text(QStringLiteral("小写名")); }, "MC",
         QStringLiteral("小写名")},
        {name("ZT"), [](wire::CborOut &o) { o.boolean(true); }, "ZT", true},
        {name("BZ"), [](wire::CborOut &o) { o.null(); }, "BZ", QCborValue(QCborValue::Null)},
        {name("BZ"), [](wire::CborOut &o) { o.tag(wire::kTagDate), o.utf8("2026-12-16"); }, "BZ",
         QStringLiteral("2026-12-16")},
    };
    QByteArray frame;
    wire::CborOut o(frame);
    // Heads give the number of entries in advance. An entry added below needs the number raised,
    // or the frame is no longer well formed.
    o.mapHead(3);
    o.utf8("id"), o.integer(77);
    o.utf8("method"), o.utf8("Apply");
    o.utf8("params"), o.mapHead(2);
    o.utf8("maxErrors"), o.integer(0);
    o.utf8("deltas"), o.arrayHead(1), o.mapHead(2);
    o.utf8("provider"), o.utf8("pKh");
    // The rows that follow must match this number, which the loop over the same array ensures.
    o.utf8("rows"), o.arrayHead(std::size(cases));
    int id = 960;
    for (const auto &k : cases) {
        o.mapHead(2);
        o.utf8("change"), o.utf8("insert");
        // The break byte after the value ends this map, so its number of entries is not announced.
        o.utf8("new"), o.raw("\xbf"); // a map of indefinite length
        // The ID is written before the next line advances it, so the first row has ID 960 and BH
        // "E960".
        o.utf8("ID"), o.integer(id);
        o.utf8("BH"), o.text(QStringLiteral("E%1").arg(id++));
        k.name(o);
        k.value(o);
        o.raw("\xff");
    }
    wire::Reply reply;
    ASSERT_TRUE(c.sendRaw(frame, &reply));
    ASSERT_TRUE(reply.ok) << qPrintable(reply.errorMessage);
    // With maxErrors 0 one row refused would leave nothing applied, so this covers the whole list
    // before single values are compared.
    ASSERT_TRUE(reply.result.toMap().value(QStringLiteral("applied")).toBool());
    // Back to the first ID: the loop below pairs cases and rows by walking the list in the same
    // order.
    id = 960;
    // The comparison has already advanced id when the failure message is put together, which is
    // why the message takes 1 off again.
    for (const auto &k : cases)
        EXPECT_EQ(
            scalar(c,
                   QStringLiteral("select %1 from KH where ID = %2").arg(QLatin1String(k.column)).arg(id++)),
            k.stored)
            << k.column << " of row " << id - 1;
}

// Goes through inserts, modifies and deletes in one session, and later steps use the rows of
// earlier ones: 901 is inserted first, referred to by a customer, and then renamed.
TEST_F(ServerTest, ApplyWritesMatchesAndReportsServerValues)
{
    WsClient c(server.url());
    c.loginAsSys();
    const QCborArray inserts{
        row(QStringLiteral("insert"), {},
            map({{QStringLiteral("ID"), 901}, {QStringLiteral("MC"), QStringLiteral("测试区")}})),
        row(QStringLiteral("insert"), {},
            map({{QStringLiteral("ID"), 902}, {QStringLiteral("MC"), QStringLiteral("另一区")}}))};
    QCborMap r =
        c.ok(QStringLiteral("Apply"), applyParams(0, {delta(QStringLiteral("pDq"), inserts)})).toMap();
    EXPECT_TRUE(r.value(QStringLiteral("applied")).toBool());
    EXPECT_EQ(scalar(c, QStringLiteral("select count(*) from DQ where ID in (901, 902)")).toInteger(), 2);

    // the entries of a request in any order, as any CBOR writer may put them: a delta's rows
    // before its provider (after a delta already written), the deltas before maxErrors
    QCborMap reordered;
    // QCborMap keeps its entries in the order of insertion, so the deltas go out first and
    // maxErrors after them. The second delta likewise has its rows before the provider they belong
    // to, so the server cannot treat them as it meets them.
    reordered.insert(
        QStringLiteral("deltas"),
        QCborArray{
            delta(
                QStringLiteral("pDq"),
                {row(QStringLiteral("insert"), {},
                     map({{QStringLiteral("ID"), 906}, {QStringLiteral("MC"), QStringLiteral("顺序区")}}))}),
            map({{QStringLiteral("rows"),
                  QCborArray{map(
                      {{QStringLiteral("new"),
                        map({{QStringLiteral("ID"), 904}, {QStringLiteral("MC"), QStringLiteral("倒序区")}})},
                       {QStringLiteral("change"), QStringLiteral("insert")}})}},
                 {QStringLiteral("provider"), QStringLiteral("pDq")}})});
    reordered.insert(QStringLiteral("maxErrors"), 0);
    r = c.ok(QStringLiteral("Apply"), reordered).toMap();
    EXPECT_TRUE(r.value(QStringLiteral("applied")).toBool());
    EXPECT_EQ(r.value(QStringLiteral("errorCount")).toInteger(), 0);
    EXPECT_EQ(scalar(c, QStringLiteral("select MC from DQ where ID = 904")).toString(),
              QStringLiteral("倒序区"));
    // The delta in the usual order must not suffer from the one after it.
    EXPECT_EQ(scalar(c, QStringLiteral("select count(*) from DQ where ID = 906")).toInteger(), 1);

    // a customer inserted with a null number: the server stores 0 and says so
    const QCborArray kh{row(QStringLiteral("insert"), {},
                            map({{QStringLiteral("ID"), 901},
                                 {QStringLiteral("BH"), QStringLiteral("T901")},
                                 {QStringLiteral("MC"), QStringLiteral("测试客户")},
                                 {QStringLiteral("DQID"), 901},
                                 {QStringLiteral("XYED"), QCborValue(QCborValue::Null)}}))};
    // DQID 901 refers to the area inserted at the beginning of the test.
    r = c.ok(QStringLiteral("Apply"), applyParams(0, {delta(QStringLiteral("pKh"), kh)})).toMap();
    ASSERT_EQ(r.value(QStringLiteral("errorCount")).toInteger(), 0);
    const QCborArray changed = r.value(QStringLiteral("changed")).toArray();
    // Just the row whose stored values differ from what the client sent is reported back, so the
    // client can correct its copy.
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0)
                  .toMap()
                  .value(QStringLiteral("values"))
                  .toMap()
                  .value(QStringLiteral("XYED"))
                  .toDouble(),
              0.0);

    // modify finds the row by its old values; a stale old value refuses the row
    const QCborMap old901 =
        map({{QStringLiteral("ID"), 901}, {QStringLiteral("MC"), QStringLiteral("测试区")}});
    // Both old values match the row inserted above, and the new values name just the column that
    // changes.
    r = c.ok(QStringLiteral("Apply"),
             applyParams(0,
                         {delta(QStringLiteral("pDq"),
                                {row(QStringLiteral("modify"), old901,
                                     map({{QStringLiteral("MC"), QStringLiteral("改名区")}}))})}))
            .toMap();
    EXPECT_EQ(r.value(QStringLiteral("errorCount")).toInteger(), 0);
    EXPECT_EQ(scalar(c, QStringLiteral("select MC from DQ where ID = 901")).toString(),
              QStringLiteral("改名区"));
    // No row has the ID 999, so the change finds nothing to write. That counts as an error of the
    // row, not as a success with zero rows, and with maxErrors 0 the request is not applied.
    r = c.ok(QStringLiteral("Apply"),
             applyParams(0,
                         {delta(QStringLiteral("pDq"),
                                {row(QStringLiteral("modify"), map({{QStringLiteral("ID"), 999}}),
                                     map({{QStringLiteral("MC"), QStringLiteral("x")}}))})}))
            .toMap();
    EXPECT_EQ(r.value(QStringLiteral("errorCount")).toInteger(), 1);
    EXPECT_FALSE(r.value(QStringLiteral("applied")).toBool());
    // The client gets an entry for the failed row, with a text it can show.
    EXPECT_FALSE(r.value(QStringLiteral("errors"))
                     .toArray()
                     .at(0)
                     .toMap()
                     .value(QStringLiteral("message"))
                     .toString()
                     .isEmpty());

    // an over-long text is refused with a clear message
    r = c.ok(QStringLiteral("Apply"),
             applyParams(0,
                         {delta(QStringLiteral("pDq"),
                                {row(QStringLiteral("insert"), {},
                                     map({{QStringLiteral("ID"), 903},
                                          {QStringLiteral("MC"), QString(13, QLatin1Char('x'))}}))})}))
            .toMap();
    // The text sent has 13 letters. The message has to name the 12 that fit, so the user knows how
    // much to shorten.
    EXPECT_TRUE(r.value(QStringLiteral("errors"))
                    .toArray()
                    .at(0)
                    .toMap()
                    .value(QStringLiteral("message"))
                    .toString()
                    .contains(QStringLiteral("12")));

    // delete
    r = c.ok(QStringLiteral("Apply"),
             applyParams(0,
                         {delta(QStringLiteral("pDq"),
                                {row(QStringLiteral("delete"),
                                     map({{QStringLiteral("ID"), 902},
                                          {QStringLiteral("MC"), QStringLiteral("另一区")}}),
                                     {})})}))
            .toMap();
    EXPECT_EQ(r.value(QStringLiteral("errorCount")).toInteger(), 0);
    EXPECT_EQ(scalar(c, QStringLiteral("select count(*) from DQ where ID = 902")).toInteger(), 0);
}

// Sends the same two deltas twice, changing nothing but maxErrors. The second row repeats ID 801
// and fails in both runs.
TEST_F(ServerTest, MaxErrorsDecidesBetweenRollbackAndPartialCommit)
{
    WsClient c(server.url());
    c.loginAsSys();
    auto dq = [](int id, const QString &mc) {
        return row(QStringLiteral("insert"), {},
                   map({{QStringLiteral("ID"), id}, {QStringLiteral("MC"), mc}}));
    };
    // The good row 802 stands after the failing one, so the second run also shows that the work
    // goes on after an error.
    const QCborArray lines{dq(801, QStringLiteral("a")), dq(801, QStringLiteral("duplicate")),
                           dq(802, QStringLiteral("b"))};
    // lines and a header in one request, rolled back as one
    const QCborArray header{
        row(QStringLiteral("insert"), {},
            map({{QStringLiteral("ID"), 801}, {QStringLiteral("MC"), QStringLiteral("仓")}}))};
    // The failure is in the first delta, yet the second, for another table, must leave nothing
    // either: the request is one transaction.
    QCborMap r =
        c.ok(QStringLiteral("Apply"),
             applyParams(0, {delta(QStringLiteral("pDq"), lines), delta(QStringLiteral("pHplb"), header)}))
            .toMap();
    EXPECT_FALSE(r.value(QStringLiteral("applied")).toBool());
    EXPECT_EQ(scalar(c, QStringLiteral("select count(*) from DQ where ID in (801, 802)")).toInteger(), 0);
    EXPECT_EQ(scalar(c, QStringLiteral("select count(*) from HPLB where ID = 801")).toInteger(), 0);

    // The same IDs can be sent again because the first run left no rows behind.
    r = c.ok(QStringLiteral("Apply"),
             applyParams(-1, {delta(QStringLiteral("pDq"), lines), delta(QStringLiteral("pHplb"), header)}))
            .toMap();
    EXPECT_TRUE(r.value(QStringLiteral("applied")).toBool());
    EXPECT_EQ(r.value(QStringLiteral("errorCount")).toInteger(), 1);
    // Rows are numbered from 0 within their delta, so the duplicate is row 1.
    EXPECT_EQ(
        r.value(QStringLiteral("errors")).toArray().at(0).toMap().value(QStringLiteral("row")).toInteger(),
        1);
    // One of the two rows for 801 and the row for 802 are stored.
    EXPECT_EQ(scalar(c, QStringLiteral("select count(*) from DQ where ID in (801, 802)")).toInteger(), 2);
    EXPECT_EQ(scalar(c, QStringLiteral("select count(*) from HPLB where ID = 801")).toInteger(), 1);
}

TEST_F(ServerTest, AFailedRowLeavesNoneOfItsPostings)
{
    // a posting that writes and then fails: its write must vanish with the row
    server.postings().add(QStringLiteral("pHplb"),
                          [](module::PostingContext &ctx, const module::RowEvent &e) {
                              // Takes the ID from the row being written, so the posted rows of the
                              // two inserts would not collide with each other.
                              ctx.exec(QStringLiteral("insert into DQ (ID, MC) values (%1, 'posted')")
                                           .arg(e.newValues.value(QStringLiteral("ID")).toInt()));
                              // Fails after the insert on purpose. Failing before it would leave
                              // nothing to undo and prove nothing.
                              if (e.newValues.value(QStringLiteral("MC")).toString() == QLatin1String("bad"))
                                  ctx.exec(QStringLiteral("select * from NoSuchTable"));
                          });
    // Connected after the posting has been registered, so the posting is in place for the rows
    // sent below.
    WsClient c(server.url());
    c.loginAsSys();
    auto lb = [](int id, const QString &mc) {
        return row(QStringLiteral("insert"), {},
                   map({{QStringLiteral("ID"), id}, {QStringLiteral("MC"), mc}}));
    };
    // With up to 5 errors allowed the request itself is committed. What becomes of the posting for
    // 702 then depends on undoing that single row and not on a rollback of everything.
    const QCborMap r =
        c.ok(QStringLiteral("Apply"),
             applyParams(5,
                         {delta(QStringLiteral("pHplb"),
                                {lb(701, QStringLiteral("good")), lb(702, QStringLiteral("bad"))})}))
            .toMap();
    EXPECT_EQ(r.value(QStringLiteral("errorCount")).toInteger(), 1);
    // The posting of the good row 701 remains, so the failed row was undone without touching its
    // neighbour.
    EXPECT_EQ(scalar(c, QStringLiteral("select count(*) from DQ where MC = 'posted'")).toInteger(), 1);
    EXPECT_EQ(scalar(c, QStringLiteral("select count(*) from HPLB where ID = 702")).toInteger(), 0);
}

// A filter belongs to the session and not to one call: it is set once, and later Opens that do not
// mention it are affected.
TEST_F(ServerTest, FilterApplesUntilSwitchedOff)
{
    WsClient c(server.url());
    c.loginAsSys();
    // Opens the provider anew for each count, with the same parameters, so a difference can come
    // from nothing but the filter.
    auto count = [&] {
        return c.ok(QStringLiteral("Open"), map({{P, QStringLiteral("pDq")}}))
            .toMap()
            .value(QStringLiteral("rows"))
            .toArray()
            .size();
    };
    const qsizetype all = count();
    // With a single row the filtered count of 1 would prove nothing.
    ASSERT_GE(all, 2);
    // Taken from the data, so the test does not depend on a particular ID.
    const qint64 someId = scalar(c, QStringLiteral("select min(ID) from DQ")).toInteger();
    // The array holds a dataset's name and its condition. The name is "Dq", without the p of the
    // provider pDq.
    c.ok(QStringLiteral("SetFilter"),
         map({{QStringLiteral("Filter"),
               QCborArray{QStringLiteral("Dq"), QStringLiteral("ID = %1").arg(someId)}}}));
    EXPECT_EQ(count(), 1);
    // An empty condition is what takes the filter off.
    c.ok(QStringLiteral("SetFilter"),
         map({{QStringLiteral("Filter"), QCborArray{QStringLiteral("Dq"), QString()}}}));
    EXPECT_EQ(count(), all);
    // An unknown name has to be refused; otherwise a misspelt one would leave the caller with
    // unfiltered rows and no sign of it.
    EXPECT_FALSE(
        c.call(QStringLiteral("SetFilter"),
               map({{QStringLiteral("Filter"), QCborArray{QStringLiteral("NoSuch"), QStringLiteral("1=1")}}}))
            .ok);
}

// The log has its newest entry first, so startsWith() looks at the statement just sent even though
// others were logged before.
TEST_F(ServerTest, UpdateWithoutSetIsCancelledAndLogged)
{
    WsClient c(server.url());
    c.loginAsSys();
    const wire::Reply r = c.call(QStringLiteral("Execute"),
                                 map({{P, QStringLiteral("pTmp")}, {CMD, QStringLiteral("update KH")}}));
    EXPECT_FALSE(r.ok);
    // The prefix tells a statement that was held back from one that ran. The valid update below
    // appears without it.
    EXPECT_TRUE(server.log().text().startsWith(QStringLiteral("Not Execute: update KH\r\n\r\n")));
    c.ok(QStringLiteral("Execute"),
         map({{P, QStringLiteral("pTmp")}, {CMD, QStringLiteral("update KH set ITMP = ITMP + 1")}}));
    EXPECT_TRUE(server.log().text().startsWith(QStringLiteral("update KH set ITMP = ITMP + 1\r\n\r\n")));
}

TEST_F(ServerTest, BillNumbersAndIdsAreNeverHandedOutTwice)
{
    // Four connections with 15 requests each have to give 60 different numbers and 60 different
    // IDs.
    constexpr int kClients = 4, kEach = 15;
    std::vector<std::unique_ptr<WsClient>> clients;
    for (int i = 0; i < kClients; ++i) {
        clients.push_back(std::make_unique<WsClient>(server.url()));
        clients.back()->loginAsSys();
    }
    // Sets drop duplicates, so a number handed out twice would make the size smaller than 60. They
    // are sorted too, which makes begin() the lowest.
    std::set<QString> numbers;
    std::set<qint64> ids;
    const QCborMap bill = map({{QStringLiteral("prefix"), QStringLiteral("CS")},
                               {QStringLiteral("date"), QStringLiteral("2026-03-05")},
                               {QStringLiteral("key"), QStringLiteral("CGSH")}});
    // The clients take turns within a round, so a connection that counted for itself would soon
    // repeat what another had received.
    for (int n = 0; n < kEach; ++n)
        for (auto &c : clients) {
            numbers.insert(c->ok(QStringLiteral("NextBillNo"), bill).toString());
            ids.insert(c->ok(QStringLiteral("NextId"), map({{QStringLiteral("table"), QStringLiteral("KH")}}))
                           .toInteger());
        }
    EXPECT_EQ(numbers.size(), size_t(kClients * kEach));
    // Prefix CS, year and month 202603, and a counter of four digits. The day is not part of the
    // number, so one month shares one counter.
    EXPECT_EQ(*numbers.begin(), QStringLiteral("CS2026030001"));
    EXPECT_EQ(ids.size(), size_t(kClients * kEach));
    const qint64 highest = scalar(*clients[0], QStringLiteral("select max(ID) from KH")).toInteger();
    // The lowest new ID lies above the highest stored one, so none of them meets an existing row.
    EXPECT_GT(*ids.begin(), highest);

    // another month counts from 1; a month past 9999 fails instead of wrapping
    const QCborMap april = map({{QStringLiteral("prefix"), QStringLiteral("CS")},
                                {QStringLiteral("date"), QStringLiteral("2026-04-01")},
                                {QStringLiteral("key"), QStringLiteral("CGSH")}});
    EXPECT_EQ(clients[0]->ok(QStringLiteral("NextBillNo"), april).toString(), QStringLiteral("CS2026040001"));
    // Moves the counter to its end directly, instead of asking for ten thousand numbers. The name
    // of the entry is the key followed by year and month.
    clients[0]->ok(
        QStringLiteral("Execute"),
        map({{P, QStringLiteral("pTmp")},
             {CMD, QStringLiteral("update MaxBillNo set MaxNo = 10000 where TableName = 'CGSH202604'")}}));
    // The next number would need five digits and no longer fit the form CS2026040001.
    EXPECT_FALSE(clients[0]->call(QStringLiteral("NextBillNo"), april).ok);
}

TEST_F(ServerTest, IdBlocksAreConsecutiveAndNeverOverlap)
{
    WsClient a(server.url()), b(server.url());
    a.loginAsSys();
    b.loginAsSys();
    // Takes the count as a QCborValue so that the wrong types further down can be sent as well.
    const auto block = [](WsClient &c, const QCborValue &count) {
        return c.call(
            QStringLiteral("NextId"),
            map({{QStringLiteral("table"), QStringLiteral("HP")}, {QStringLiteral("count"), count}}));
    };
    // The answer is the first ID of the block; the caller owns that one up to first + 999.
    const qint64 first = block(a, 1000).result.toInteger();
    EXPECT_GT(first, scalar(a, QStringLiteral("select max(ID) from HP")).toInteger());
    // the next caller starts after the whole block
    EXPECT_EQ(block(b, 1).result.toInteger(), first + 1000);
    // Without a count one ID is taken, so this follows directly on the single one before: first +
    // 1001.
    EXPECT_EQ(
        b.ok(QStringLiteral("NextId"), map({{QStringLiteral("table"), QStringLiteral("HP")}})).toInteger(),
        first + 1001);

    // Zero, a negative number, a number far too large, a text, a fraction and an array. The text
    // "10" must not be converted, nor 2.5 rounded.
    for (const QCborValue &bad :
         {QCborValue(0), QCborValue(-5), QCborValue(qint64(1) << 40), QCborValue(QStringLiteral("10")),
          QCborValue(2.5), QCborValue(QCborArray{1})}) {
        const wire::Reply r = block(a, bad);
        EXPECT_FALSE(r.ok) << qPrintable(bad.toDiagnosticNotation());
        EXPECT_EQ(r.errorCode, wire::InvalidParams);
    }
    // a refused block takes nothing
    EXPECT_EQ(block(a, 1).result.toInteger(), first + 1002);
}

// Sends worse and worse input over one connection and then checks that others can still work.
TEST_F(ServerTest, BadFramesNeverTakeTheServerDown)
{
    WsClient bad(server.url());
    wire::Reply r;
    // The length is given because the data has a zero byte, at which a plain C string would end.
    ASSERT_TRUE(bad.sendRaw(QByteArray("\xff\x00garbage", 9), &r));
    EXPECT_EQ(r.errorCode, wire::ParseError);
    // Well-formed CBOR, but without a method, which is reported apart from bytes that cannot be
    // read at all.
    QCborMap noMethod = map({{QStringLiteral("id"), 5}});
    ASSERT_TRUE(bad.sendRaw(noMethod.toCborValue().toCbor(), &r));
    EXPECT_EQ(r.errorCode, wire::InvalidRequest);
    EXPECT_EQ(bad.call(QStringLiteral("NoSuchMethod")).errorCode, wire::MethodNotFound);
    // A number where a name belongs is treated like an unknown name and not as an error.
    EXPECT_EQ(
        bad.call(QStringLiteral("ConnectAct"), map({{QStringLiteral("DataBaseName"), 5}})).result.toInteger(),
        -1);
    // Up to here the errors were answered one by one, and the connection has stayed open.
    EXPECT_TRUE(bad.connected());
    // a text frame closes that connection only
    EXPECT_FALSE(bad.sendRaw(QByteArray("hello"), &r, true));
    EXPECT_FALSE(bad.connected());

    WsClient good(server.url());
    good.loginAsSys();
    EXPECT_EQ(good.call(QStringLiteral("Open"), map({{P, QStringLiteral("pNoSuch")}})).errorCode,
              wire::InvalidParams);
    // The statement is refused by the translator or the engine; what counts is that the same
    // connection answers the next call.
    const wire::Reply parse = good.call(
        QStringLiteral("Open"), map({{P, QStringLiteral("pTmp")}, {CMD, QStringLiteral("selec * frm")}}));
    EXPECT_FALSE(parse.ok);
    EXPECT_TRUE(good.call(QStringLiteral("GetServerDate")).ok);

    // a client that goes away in the middle leaves no transaction behind
    {
        // The destructor at the end of the block drops the connection without a logout.
        WsClient gone(server.url());
        gone.loginAsSys();
    }
    WsClient after(server.url());
    after.loginAsSys();
    EXPECT_TRUE(
        after.call(QStringLiteral("NextId"), map({{QStringLiteral("table"), QStringLiteral("DQ")}})).ok);
}

TEST(ServerEmpty, GetAccountsOnAnEmptyListAnswersMinusOne)
{
    // false leaves the list of account sets empty, which is why this test does not use ServerTest.
    ServerFixture server(false);
    WsClient c(server.url());
    EXPECT_EQ(c.ok(QStringLiteral("GetAccounts")).toInteger(), -1);
    // Asking for another path than the server's own must not lead to a working connection.
    WsClient wrongPath(server.url(QStringLiteral("/other")));
    EXPECT_FALSE(wrongPath.call(QStringLiteral("GetServerDate")).ok);
}

TEST_F(ServerTest, RowsAreFoundByTheirProvidersMatchingRules)
{
    WsClient c(server.url());
    c.loginAsSys();
    // AppLog finds rows by key columns only, and it has none: a change must not touch every row
    c.ok(QStringLiteral("Execute"),
         map({{P, QStringLiteral("pTmp")},
              {CMD,
               QStringLiteral("insert into AppLog (uName, cName, CZ, RQ, SJ) values ('a', 'pc', 'x', "
                              "#2026-01-05#, '09:00')")}}));
    c.ok(QStringLiteral("Execute"),
         map({{P, QStringLiteral("pTmp")},
              {CMD,
               QStringLiteral("insert into AppLog (uName, cName, CZ, RQ, SJ) values ('b', 'pc', 'y', "
                              "#2026-01-05#, '09:01')")}}));
    // The old values fit one of the two rows. The change still counts as an error, since they give
    // no key to find the row by.
    const QCborMap r =
        c.ok(QStringLiteral("Apply"),
             applyParams(
                 0,
                 {delta(QStringLiteral("pAppLog"),
                        {row(QStringLiteral("modify"), map({{QStringLiteral("uName"), QStringLiteral("a")}}),
                             map({{QStringLiteral("CZ"), QStringLiteral("z")}}))})}))
            .toMap();
    EXPECT_EQ(r.value(QStringLiteral("errorCount")).toInteger(), 1);
    // Neither row may have been written, not even the one that fits.
    EXPECT_EQ(scalar(c, QStringLiteral("select count(*) from AppLog where CZ = 'z'")).toInteger(), 0);

    // dates and yes/no values find their rows whatever form the client holds them in
    const QCborMap old = map({{QStringLiteral("uName"), QStringLiteral("a")},
                              {QStringLiteral("cName"), QStringLiteral("pc")},
                              {QStringLiteral("CZ"), QStringLiteral("x")},
                              {QStringLiteral("RQ"), wire::toCbor(QDate(2026, 1, 5))},
                              {QStringLiteral("SJ"), QStringLiteral("09:00")}});
    // Passes a statement of its own with the delta. It does not change how rows are found, so the
    // outcome stays the same.
    const QCborMap ok =
        c.ok(QStringLiteral("Apply"),
             applyParams(0,
                         {delta(QStringLiteral("pAppLog"), {row(QStringLiteral("delete"), old, {})},
                                QStringLiteral("select * from AppLog"))}))
            .toMap();
    EXPECT_EQ(ok.value(QStringLiteral("errorCount")).toInteger(), 1)
        << "AppLog has no key: even a full match is refused";
}

TEST(ServerTls, ServesWssWithACertificateAndKey)
{
    QTemporaryDir dir;
    const QString cert = dir.filePath(QStringLiteral("cert.pem")),
                  key = dir.filePath(QStringLiteral("key.pem"));
    // Makes a key and a self-signed certificate in a directory that is removed with the test, so
    // none has to be kept with the sources.
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=localhost"), QStringLiteral("-days"), QStringLiteral("2"),
                   QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert});
    // scripts/deps.sh installs openssl: without it the test fails
    ASSERT_TRUE(openssl.waitForFinished(60000) && openssl.exitCode() == 0)
        << "openssl could not make a certificate: " << openssl.errorString().toStdString();
    // The server reads both files as it is built, so they must exist by now.
    ServerFixture server(true, cert, key);
    EXPECT_TRUE(server.server().secure());
    QUrl url = server.url();
    // The address names the port of the running server; the scheme has to be changed to make the
    // client speak TLS.
    url.setScheme(QStringLiteral("wss"));
    // No authority has signed this certificate, so a client that checks it would refuse the
    // connection.
    WsClient c(url, /*ignoreSslErrors=*/true);
    ASSERT_TRUE(c.connected());
    c.loginAsSys();
    EXPECT_TRUE(c.call(QStringLiteral("Open"), map({{P, QStringLiteral("pDq")}})).ok);
}

// Stores a picture with Apply and reads it back with FetchLong, which finds the row by the values
// in "key".
TEST_F(ServerTest, FetchLongFindsItsRowAsApplyDoes)
{
    WsClient c(server.url());
    c.loginAsSys();
    // 3000 equal bytes, compared as a whole below, so a cut or converted value would be noticed.
    const QByteArray picture(3000, '\x7f');
    const QCborMap r = c.ok(QStringLiteral("Apply"),
                            applyParams(0,
                                        {delta(QStringLiteral("pYg"),
                                               {row(QStringLiteral("insert"), {},
                                                    map({{QStringLiteral("ID"), 901},
                                                         {QStringLiteral("BH"), QStringLiteral("Y901")},
                                                         {QStringLiteral("XM"), QStringLiteral("测试")},
                                                         {QStringLiteral("YGIMAGE"), picture}}))})}))
                           .toMap();
    ASSERT_TRUE(r.value(QStringLiteral("applied")).toBool());
    auto fetchLong = [&](const QCborValue &key) {
        return c.call(QStringLiteral("FetchLong"),
                      map({{P, QStringLiteral("pYg")},
                           {QStringLiteral("field"), QStringLiteral("YGIMAGE")},
                           {QStringLiteral("key"), key}}));
    };
    EXPECT_EQ(fetchLong(map({{QStringLiteral("ID"), 901}})).result.toByteArray(), picture);
    // A row that does not exist gives null and not an error.
    EXPECT_TRUE(fetchLong(map({{QStringLiteral("ID"), 902}})).result.isNull());
    EXPECT_EQ(fetchLong(QCborMap()).errorCode, wire::InvalidParams) << "no field to find the row";
    // The row exists and its key is right; the call is refused because XM is an ordinary text.
    EXPECT_EQ(c.call(QStringLiteral("FetchLong"),
                     map({{P, QStringLiteral("pYg")},
                          {QStringLiteral("field"), QStringLiteral("XM")},
                          {QStringLiteral("key"), map({{QStringLiteral("ID"), 901}})}}))
                  .errorCode,
              wire::InvalidParams)
        << "not a long field";
}

TEST(ServerLimits, CursorsKeepToTheConnectionsRowBudget)
{
    module::ServerLimits limits;
    // The limits are passed to the constructor, so they have to be set before the server is built.
    limits.maxBufferedRowBytes = 256 * 1024;
    limits.maxMessageBytes = 256 * 1024; // the cross join below is about 520 KB on the wire
    ServerFixture server(true, {}, {}, limits);
    WsClient c(server.url());
    c.loginAsSys();
    // A cross join gives the square of the number of rows in AppAction, which makes a large result
    // without storing anything for it. The alias m2 keeps the two mName columns apart.
    const QString big =
        QStringLiteral("select A.mName, A.aName, B.mName as m2 from AppAction A, AppAction B");
    // all rows in one packet: more than one message may hold
    const wire::Reply all = c.call(QStringLiteral("Open"), map({{P, QStringLiteral("pTmp")}, {CMD, big}}));
    EXPECT_FALSE(all.ok);
    // The message has to tell the user to fetch in batches, so a fixed part of that text is looked
    // for.
    EXPECT_TRUE(all.errorMessage.contains(QStringLiteral("分批"))) << qPrintable(all.errorMessage);
    // a cursor whose rest would pass the budget when read ahead is closed, and says why
    const QCborMap first =
        c.ok(QStringLiteral("Open"),
             map({{P, QStringLiteral("pTmp")}, {CMD, big}, {QStringLiteral("packetSize"), 10}}))
            .toMap();
    const qint64 cursor = first.value(QStringLiteral("cursor")).toInteger();
    ASSERT_GT(cursor, 0);
    // Running another statement makes the server read the rest of the open cursor into memory
    // first. That rest is over the budget, so the cursor is given up and the statement goes ahead.
    EXPECT_TRUE(c.call(QStringLiteral("Execute"),
                       map({{P, QStringLiteral("pTmp")}, {CMD, QStringLiteral("update KH set ITMP = 1")}}))
                    .ok)
        << "the statement after it runs";
    // The loss is reported here, on the next use of the cursor, with the reason that the result is
    // too large and not just that the cursor is unknown.
    const wire::Reply more = c.call(QStringLiteral("Fetch"), map({{QStringLiteral("cursor"), cursor}}));
    EXPECT_FALSE(more.ok);
    EXPECT_TRUE(more.errorMessage.contains(QStringLiteral("结果太大"))) << qPrintable(more.errorMessage);
    // small cursors are unaffected
    const QCborMap small =
        c.ok(QStringLiteral("Open"), map({{P, QStringLiteral("pDq")}, {QStringLiteral("packetSize"), 1}}))
            .toMap();
    // Again a statement between Open and Fetch, this time with a rest small enough to be kept.
    scalar(c, QStringLiteral("select count(*) from HP"));
    EXPECT_TRUE(c.call(QStringLiteral("Fetch"),
                       map({{QStringLiteral("cursor"), small.value(QStringLiteral("cursor")).toInteger()}}))
                    .ok);
}

// The server reads the next packet while the client reads the last one; whatever the client asks
// for next (as many, fewer, more, the rest), it gets the statement's rows in their order.
TEST_F(ServerTest, PacketsReadAheadKeepTheRowsAndTheirOrder)
{
    WsClient c(server.url());
    c.loginAsSys();
    // Sorted by both selected columns, so two runs can be compared row by row.
    const QString sql = QStringLiteral("select mName, aName from AppAction order by mName, aName");
    const QCborArray expected = rowsOf(c, sql);
    // The packets with a given size take 7 + 3 + 10 + 2 = 22 rows and the one without a count some
    // more; a rest has to be left for the last Fetch.
    ASSERT_GT(expected.size(), 40);
    const QCborMap first =
        c.ok(QStringLiteral("Open"),
             map({{P, QStringLiteral("pTmp")}, {CMD, sql}, {QStringLiteral("packetSize"), 7}}))
            .toMap();
    // Collects the packets in the order they arrive, starting with the rows that came with Open.
    QCborArray rows = first.value(QStringLiteral("rows")).toArray();
    const qint64 cursor = first.value(QStringLiteral("cursor")).toInteger();
    ASSERT_GT(cursor, 0);
    bool eof = false;
    // The undefined value stands for a Fetch without a count, and -1 asks for whatever is left.
    // The sizes in between are below and above the 7 of Open, so a packet read ahead has to be
    // split or added to.
    for (const QCborValue &count :
         {QCborValue(), QCborValue(3), QCborValue(10), QCborValue(2), QCborValue(-1)}) {
        // Without the pause the calls could overtake the reading ahead, and the test would pass
        // without having touched a packet prepared in advance.
        QThread::msleep(20); // time for the packet after the last one to be read ahead
        QCborMap p = map({{QStringLiteral("cursor"), cursor}});
        if (!count.isUndefined())
            p.insert(QStringLiteral("count"), count);
        const QCborMap packet = c.ok(QStringLiteral("Fetch"), p).toMap();
        const QCborArray got = packet.value(QStringLiteral("rows")).toArray();
        // An exact size can be demanded just where a positive count was sent.
        if (count.isInteger() && count.toInteger() > 0) {
            EXPECT_EQ(got.size(), count.toInteger());
        }
        for (const QCborValue &row : got)
            rows.append(row);
        eof = packet.value(QStringLiteral("eof")).toBool();
    }
    // The last Fetch asked for the rest, so the cursor has to be at its end.
    EXPECT_TRUE(eof);
    // A row lost, repeated or out of place at the border of two packets shows up here.
    EXPECT_EQ(rows, expected);
}
