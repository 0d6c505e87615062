// Hostile requests against a real appserver process, as an attacker on the network would send
// them. After each one the server must still run and serve a well-behaved client within a second.
// The cases name the item of the hardening issue they reproduce.

#include "tests/support/appserverprocess.h"
#include "tests/support/rawwsclient.h"
#include "tests/support/testusers.h"
#include "tests/support/wsclient.h"

#include <QCborArray>
#include <QCborStreamReader>
#include <QCborStreamWriter>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// Parameter keys that many of the requests below share.
const QString P = QStringLiteral("provider");
const QString CMD = QStringLiteral("commandText");

// Short deadlines, so that the cases do not wait long; login delays that are quick to see.
const QByteArray kSettings =
    "statement-timeout=2\nlogin-timeout=2\nidle-timeout=4\nmax-connections-per-address=8\n"
    "login-delay-ms=200\nmax-login-delay-ms=1600\n";

// A statement that runs for minutes: five copies of a table of about 130 rows (four took about
// 2 s on a fast machine, no longer than the cases' statement time limit).
const QString kLongQuery = QStringLiteral(
    "select count(*) as N from AppAction A, AppAction B, AppAction C, AppAction D, AppAction E");

QHostAddress at(int n) { return QHostAddress(QStringLiteral("127.0.0.%1").arg(n)); }

// Builds the nested statements: repeat("(", 3) gives "(((", and a count of zero gives an empty
// string.
QString repeat(const char *part, int n)
{
    QString out;
    for (int i = 0; i < n; ++i)
        out += QLatin1String(part);
    return out;
}

// Resident memory of a process in kB, read from Linux's /proc. The result is -1 when the file
// cannot be opened or has no VmRSS line, as for a process that has already ended.
qint64 residentKb(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const auto m =
        QRegularExpression(QStringLiteral("VmRSS:\\s+(\\d+) kB")).match(QString::fromLatin1(f.readAll()));
    return m.hasMatch() ? m.captured(1).toLongLong() : -1;
}

// The server of the table, started once for the whole program, with the users the cases need:
// WB for the well-behaved client, LI for password changes.
[[maybe_unused]] ::testing::Environment *const g_env = ::testing::AddGlobalTestEnvironment(
    new UsersEnvironment(kSettings, {}, {{801, "WB", "wb", "系统管理组"}, {802, "LI", "pw1", "系统管理组"}}));

// The port of the shared server. The HostileServer tests start servers of their own and must use
// those ports instead.
quint16 port() { return UsersEnvironment::server().serverPort(); }

// A client of the hostile side, logged in or not.
std::unique_ptr<RawWsClient> hostile(int address, const QString &code = {}, const QString &password = {},
                                     const QString &path = QStringLiteral("/datas"))
{
    // An empty code leaves the connection without a login, while an empty password is sent as it
    // is: SYS logs in with one in these cases. The checks are EXPECT and not ASSERT because
    // gtest's ASSERT macros need a function returning void, so a client is returned even when its
    // handshake failed.
    auto c = std::make_unique<RawWsClient>(port(), path, at(address));
    EXPECT_TRUE(c->handshake());
    if (!code.isEmpty()) {
        EXPECT_EQ(c->login(code, password), 0);
    }
    return c;
}

QCborMap open(const QString &provider, const QString &sql = {})
{
    // Without sql the commandText key is left out rather than sent empty, so the request names the
    // provider alone.
    QCborMap m = map({{P, provider}});
    if (!sql.isEmpty())
        m.insert(CMD, sql);
    return m;
}

// The well-behaved client: connects, logs in and reads a few rows, all within a second.
void expectServedPromptly()
{
    // A failed ASSERT in here leaves just this function; the case that called it goes on. The
    // timer starts before the connection is made, so the second covers connect, ConnectAct, Login
    // and Open together, and a server that accepts late fails as surely as one that answers late.
    AppServerProcess &s = UsersEnvironment::server();
    ASSERT_EQ(s.process().state(), QProcess::Running) << s.output().right(3000).toStdString();
    QElapsedTimer t;
    t.start();
    WsClient good(QUrl(QStringLiteral("ws://127.0.0.1:%1/datas").arg(port())));
    ASSERT_TRUE(good.connected());
    EXPECT_EQ(
        good.ok(QStringLiteral("ConnectAct"), map({{QStringLiteral("DataBaseName"), QStringLiteral("demo")}}))
            .toInteger(),
        0);
    EXPECT_EQ(good.ok(QStringLiteral("Login"),
                      map({{QStringLiteral("code"), QStringLiteral("WB")},
                           {QStringLiteral("password"), QStringLiteral("wb")}}))
                  .toMap()
                  .value(QStringLiteral("status"))
                  .toInteger(),
              0);
    EXPECT_FALSE(good.ok(QStringLiteral("Open"), open(QStringLiteral("pDq")))
                     .toMap()
                     .value(QStringLiteral("rows"))
                     .toArray()
                     .isEmpty());
    EXPECT_LT(t.elapsed(), 1000) << "the well-behaved client waited";
}

// Every tag-0 text of a CBOR message.
void dateTimesIn(QCborStreamReader &r, QStringList &out)
{
    // Walks one level and calls itself for what is nested; isValid() turns false at the end of a
    // container, which ends the inner call. Each branch must move the reader on, or the loop would
    // never finish.
    while (r.isValid() && r.lastError() == QCborError::NoError) {
        if (r.isTag()) {
            // The tag number has to be read before next(), which steps from the tag onto the item
            // it marks.
            const bool dateTime = r.toTag() == QCborTag(0);
            r.next();
            if (dateTime && r.isString()) {
                QString s;
                auto chunk = r.readString();
                // A CBOR string may come in chunks. Reading until the status is no longer Ok joins
                // them and also moves the reader past the string, so no next() follows.
                while (chunk.status == QCborStreamReader::Ok) {
                    s += chunk.data;
                    chunk = r.readString();
                }
                out << s;
            }
            // A tagged item that is not a date text has not been consumed yet: the next round
            // looks at it, so tagged containers and tags on tags are walked too.
            continue;
        }
        if (r.isArray() || r.isMap()) {
            r.enterContainer();
            dateTimesIn(r, out);
            r.leaveContainer();
            continue;
        }
        r.next();
    }
}

// One row of the parameter tables. The name becomes part of the gtest name, so it may hold letters
// and digits only and must be unique in its list. An ASSERT inside run ends that lambda and not
// the test around it.
struct Hostile {
    const char *name;
    int item; // of the hardening issue (0: of the integrity issue)
    std::function<void()> run;
};

// gtest finds this by argument-dependent lookup and prints the name of a case instead of the raw
// bytes of the struct.
void PrintTo(const Hostile &h, std::ostream *os) { *os << h.name; }

// The cases share one server and one demo account set, so what a case writes stays for those after
// it, such as the BYRQ dates in YG. A new case should take a free address and leave WB, LI and SYS
// with the passwords the others log in with.
std::vector<Hostile> cases()
{
    return {
        {"DeepExpressionsAreRefusedOnTheMainConnection", 1,
         [] {
             // Three ways to nest. The sum has no brackets, but read from the left it becomes ((ID
             // + 1) + 1) + 1 and so on, 50,000 levels; the others nest brackets 5,000 deep and
             // function calls 3,000 deep. The three go over one connection, so a refusal must also
             // leave it usable for the next statement.
             auto c = hostile(2, QStringLiteral("SYS"));
             for (const QString &sql : QStringList{
                      QStringLiteral("select ID") + repeat(" + 1", 50000) + QStringLiteral(" from DQ"),
                      QStringLiteral("select ") + repeat("(", 5000) + QStringLiteral("1") + repeat(")", 5000),
                      QStringLiteral("select ") + repeat("iif(1 = 1, ", 3000) + QStringLiteral("1")
                          + repeat(", 0)", 3000)}) {
                 const wire::Reply r = c->call(QStringLiteral("Open"), open(QStringLiteral("pTmp"), sql));
                 EXPECT_FALSE(r.ok);
                 EXPECT_TRUE(r.errorMessage.contains(QLatin1String("too deep")))
                     << qPrintable(r.errorMessage.left(200));
             }
         }},
        {"DeepExpressionsAreRefusedOnAReportConnection", 1,
         [] {
             // The second connection has no login of its own: it attaches to the session of the
             // first, which therefore stays open until the end of the case. The same depth limit
             // has to hold for statements arriving by this path.
             auto main = hostile(3, QStringLiteral("SYS"));
             auto bb = hostile(3, {}, {}, QStringLiteral("/datasbb"));
             ASSERT_TRUE(
                 bb->call(QStringLiteral("Attach"), map({{QStringLiteral("session"), main->session()}})).ok);
             const wire::Reply r = bb->call(QStringLiteral("Open"),
                                            open(QStringLiteral("pKhXsHz"),
                                                 QStringLiteral("select ") + repeat("(", 5000)
                                                     + QStringLiteral("1") + repeat(")", 5000)));
             EXPECT_FALSE(r.ok);
             EXPECT_TRUE(r.errorMessage.contains(QLatin1String("too deep")))
                 << qPrintable(r.errorMessage.left(200));
         }},
        {"ConnectionsFromOneAddressAreCapped", 2,
         [] {
             // The vector keeps the clients alive. If they were destroyed inside the loop, their
             // connections would close and make room for later ones, and the cap would never be
             // reached.
             std::vector<std::unique_ptr<RawWsClient>> flood;
             int upgraded = 0;
             for (int i = 0; i < 40; ++i) {
                 flood.push_back(std::make_unique<RawWsClient>(port(), QStringLiteral("/datas"), at(4)));
                 upgraded += flood.back()->handshake(2000) ? 1 : 0;
             }
             // Exactly 8 of the 40 attempts, the value in kSettings: more would mean the cap does
             // not hold, fewer that it turns away connections it should take.
             EXPECT_EQ(upgraded, 8) << "max-connections-per-address";
             expectServedPromptly(); // while they are open
         }},
        {"AConnectionThatNeverLogsInIsClosed", 2,
         [] {
             // Two kinds of silent client: this one completes the WebSocket handshake and never
             // logs in, the plain socket below connects and does not even send the upgrade
             // request.
             RawWsClient idle(port(), QStringLiteral("/datas"), at(5));
             ASSERT_TRUE(idle.handshake());
             QTcpSocket halfOpen;
             halfOpen.bind(at(5));
             halfOpen.connectToHost(QHostAddress::LocalHost, port());
             ASSERT_TRUE(halfOpen.waitForConnected(2000));
             QElapsedTimer t;
             t.start();
             // With login-timeout=2 the close is due after about two seconds. The upper bound of 4
             // s shows that the deadline works; the lower bound of 1 s below shows that it was the
             // deadline and not a refusal at the start.
             EXPECT_TRUE(idle.waitClosed(4000)) << "login-timeout";
             EXPECT_GT(t.elapsed(), 1000);
             EXPECT_TRUE(halfOpen.state() != QAbstractSocket::ConnectedState
                         || !halfOpen.waitForReadyRead(2000)
                         || halfOpen.state() != QAbstractSocket::ConnectedState);
         }},
        {"AnIdleLoggedInConnectionIsClosed", 2,
         [] {
             // The login takes this client out of reach of the 2 s login-timeout, so the 4 s
             // idle-timeout is what has to close it; waiting up to 7 s leaves three seconds for a
             // slow machine.
             auto c = hostile(6, QStringLiteral("WB"), QStringLiteral("wb"));
             EXPECT_TRUE(c->waitClosed(7000)) << "idle-timeout";
         }},
        {"AClientThatHangsUpDuringALongCallStallsNobody", 3,
         [] {
             auto c = hostile(7, QStringLiteral("SYS"));
             c->post(QStringLiteral("Open"), open(QStringLiteral("pTmp"), kLongQuery));
             // Gives the statement time to start. Without the pause the hang-up could arrive
             // first, and the case would show no more than an ordinary disconnect.
             QThread::msleep(200);
             c.reset(); // hangs up while the statement runs
             expectServedPromptly();
         }},
        {"ALongStatementIsStoppedAtItsTimeLimit", 3,
         [] {
             auto c = hostile(8, QStringLiteral("SYS"));
             QElapsedTimer t;
             t.start();
             c->post(QStringLiteral("Open"), open(QStringLiteral("pTmp"), kLongQuery));
             // Called before the reply is read, because afterwards the statement would be over and
             // nothing would be shown about other clients during it.
             expectServedPromptly(); // while it runs
             QByteArray frame;
             // Waits longer than the 5 s allowed below, so a reply that is merely late is reported
             // by the time check and not as a missing frame.
             ASSERT_TRUE(c->readFrame(frame, 10000));
             wire::Reply r;
             ASSERT_TRUE(wire::decodeReply(frame, r));
             EXPECT_FALSE(r.ok);
             // 秒 means second: the refusal speaks of the time limit, which tells it from an error
             // in the statement itself.
             EXPECT_TRUE(r.errorMessage.contains(QStringLiteral("秒"))) << qPrintable(r.errorMessage);
             EXPECT_LT(t.elapsed(), 5000) << "statement-timeout";
         }},
        {"TheSystemDatabaseIsReachableOnlyThroughItsStatement", 4,
         [] {
             // The same kind of statement is refused for two reasons, depending on the login:
             // NotLoggedIn here, and InvalidParams below even for SYS.
             auto anonymous = hostile(9);
             EXPECT_EQ(
                 anonymous
                     ->call(QStringLiteral("Open"),
                            open(QStringLiteral("dspAccounts"), QStringLiteral("delete from Act_QXSys")))
                     .errorCode,
                 wire::NotLoggedIn);
             auto c = hostile(9, QStringLiteral("SYS"));
             for (const char *sql :
                  {"delete from Act_QXSys", "insert into Act_QXSys (AccountNo) values ('x')",
                   "update Act_QXSys set AccountName = 'x'"})
                 EXPECT_EQ(
                     c->call(QStringLiteral("Open"), open(QStringLiteral("dspAccounts"), QLatin1String(sql)))
                         .errorCode,
                     wire::InvalidParams)
                     << sql;
             // FetchLong names a provider and field instead of a statement, so it is a second way
             // to the same data and needs a check of its own.
             EXPECT_FALSE(c->call(QStringLiteral("FetchLong"),
                                  map({{P, QStringLiteral("dspAccounts")},
                                       {QStringLiteral("field"), QStringLiteral("AccountNo")}}))
                              .ok);
             EXPECT_EQ(c->call(QStringLiteral("GetAccounts")).result.toInteger(), 0);
             // The single row left shows that the refused statements did not run before their
             // error was reported: the delete would have left no row and the insert two.
             EXPECT_EQ(c->call(QStringLiteral("Open"), open(QStringLiteral("dspAccounts")))
                           .result.toMap()
                           .value(QStringLiteral("rows"))
                           .toArray()
                           .size(),
                       1);
         }},
        {"ChangePasswordWithoutANewPasswordChangesNothing", 5,
         [] {
             // The new password is missing, null and a number in turn. Taken for an empty text,
             // each of these would leave LI with an empty password.
             auto c = hostile(10, QStringLiteral("LI"), QStringLiteral("pw1"));
             for (const QCborMap &p : {map({{QStringLiteral("oldPassword"), QStringLiteral("pw1")}}),
                                       map({{QStringLiteral("oldPassword"), QStringLiteral("pw1")},
                                            {QStringLiteral("newPassword"), QCborValue(QCborValue::Null)}}),
                                       map({{QStringLiteral("oldPassword"), QStringLiteral("pw1")},
                                            {QStringLiteral("newPassword"), 5}})})
                 EXPECT_EQ(c->call(QStringLiteral("ChangePassword"), p).errorCode, wire::InvalidParams);
             auto again = hostile(10);
             // In these cases a login gives 0 for success and 2 for a wrong password. The empty
             // password must fail and the old one still work; either check alone would miss a
             // password changed to something else or a user who can no longer log in.
             EXPECT_EQ(again->login(QStringLiteral("LI"), QString()), 2) << "no empty password";
             auto right = hostile(10);
             EXPECT_EQ(right->login(QStringLiteral("LI"), QStringLiteral("pw1")), 0);
         }},
        {"AMisspeltColumnIsAnErrorNotAText", 6,
         [] {
             // The condition compares the unknown column IDD with the text 'IDD' on purpose.
             // SQLite may take an unknown name in double quotes for a text; the condition would
             // then read 'IDD' = 'IDD', hold for every row, and the update would overwrite MC in
             // the whole table.
             auto c = hostile(11, QStringLiteral("SYS"));
             const wire::Reply r =
                 c->call(QStringLiteral("Execute"),
                         map({{P, QStringLiteral("pTmp")},
                              {CMD, QStringLiteral("update DQ set MC = 'lost' where IDD = 'IDD'")}}));
             EXPECT_FALSE(r.ok);
             EXPECT_TRUE(r.errorMessage.contains(QLatin1String("IDD"))) << qPrintable(r.errorMessage);
             EXPECT_FALSE(c->call(QStringLiteral("Open"),
                                  open(QStringLiteral("pTmp"), QStringLiteral("select MCC from DQ")))
                              .ok);
             // An error reply alone does not prove that nothing was written, so the rows holding
             // 'lost' are counted as well.
             EXPECT_EQ(c->call(QStringLiteral("Open"),
                               open(QStringLiteral("pTmp"),
                                    QStringLiteral("select count(*) from DQ where MC = 'lost'")))
                           .result.toMap()
                           .value(QStringLiteral("rows"))
                           .toArray()
                           .at(0)
                           .toArray()
                           .at(0)
                           .toInteger(),
                       0);
         }},
        {"BigMessagesBeforeLoginAreRefusedAtOnce", 7,
         [] {
             // Ten addresses, 20 to 29, keep the cap per address out of play. Each sender
             // announces 63 MiB but sends 256 KiB, so the server has to decide from the frame
             // header; one that waited for the rest would still hold the connection after the 2 s
             // allowed.
             std::vector<std::unique_ptr<RawWsClient>> senders;
             for (int i = 0; i < 10; ++i) {
                 senders.push_back(
                     std::make_unique<RawWsClient>(port(), QStringLiteral("/datas"), at(20 + i)));
                 ASSERT_TRUE(senders.back()->handshake());
                 senders.back()->sendHeader(63 * 1024 * 1024);
                 senders.back()->sendRaw(QByteArray(256 * 1024, 'x'));
             }
             for (auto &c : senders)
                 EXPECT_TRUE(c->waitClosed(2000)) << "max-message-size-before-login";
             // The limit is 400 MiB. Buffers reserved at the announced size would come to 10 × 63
             // = 630 MiB.
             EXPECT_LT(residentKb(UsersEnvironment::server().processId()), 400 * 1024);
         }},
        {"RequestsPiledUpBehindALongCallCloseTheConnection", 7,
         [] {
             auto c = hostile(34, QStringLiteral("SYS"));
             // Keeps the connection busy for up to the 2 s of statement-timeout, so the 200
             // requests that follow have to queue. kSettings does not set max-queued-requests, so
             // this runs against the server's default.
             c->post(QStringLiteral("Open"), open(QStringLiteral("pTmp"), kLongQuery));
             for (int i = 0; i < 200; ++i)
                 c->post(QStringLiteral("GetServerDate"));
             EXPECT_TRUE(c->waitClosed(3000)) << "max-queued-requests";
         }},
        {"AnUnfinishedMessageIsNotHeldPastTheLoginDeadline", 7,
         [] {
             RawWsClient c(port(), QStringLiteral("/datas"), at(13));
             ASSERT_TRUE(c.handshake());
             QElapsedTimer t;
             t.start();
             // Announces 60 KiB, far less than the big messages of the earlier case, so that the
             // deadline and not the size ends this connection.
             c.sendHeader(60 * 1024);
             c.sendRaw(QByteArray(1024, 'x'));
             bool closed = false;
             // Each round sends one byte and waits up to 400 ms. A deadline that started again
             // with every byte received would never pass; the login deadline has to count from the
             // connection, so with login-timeout=2 the close comes well before 4 s.
             while (!closed && t.elapsed() < 5000) {
                 c.sendRaw(QByteArray(1, 'x')); // a trickle keeps the frame alive
                 closed = c.waitClosed(400);
             }
             EXPECT_TRUE(closed);
             EXPECT_LT(t.elapsed(), 4000) << "login-timeout";
         }},
        {"ReconnectingDoesNotResetTheLoginDelays", 8,
         [] {
             // Holds the time of the latest guess, so after the loop it is that of the fourth. The
             // timer starts after the handshake and measures the login alone.
             qint64 last = 0;
             for (int i = 0; i < 4; ++i) {
                 auto c = hostile(14); // a new connection for every guess
                 QElapsedTimer t;
                 t.start();
                 EXPECT_EQ(c->login(QStringLiteral("SYS"), QStringLiteral("guess")), 2);
                 last = t.elapsed();
             }
             // 600 ms is three times the first delay of 200 ms. Counted per connection, each guess
             // would be a first failure and the fourth would wait no longer than the first.
             EXPECT_GE(last, 600) << "the address's failures count across connections";
             // another address guessing the same user waits too, but the right password still gets in
             auto other = hostile(15);
             QElapsedTimer t;
             t.start();
             // This address has no failures yet, so a wait of 700 ms or more can come only from
             // those counted for the user SYS.
             EXPECT_EQ(other->login(QStringLiteral("SYS"), QStringLiteral("guess")), 2);
             EXPECT_GE(t.elapsed(), 700) << "the user's failures count from every address";
             auto owner = hostile(16);
             t.restart();
             // A third address with the right password: it may be delayed but has to succeed. The
             // longest delay in kSettings is 1,600 ms, so 2,500 ms leaves some room for the login
             // itself.
             EXPECT_EQ(owner->login(QStringLiteral("SYS"), QString()), 0) << "a delay, never a lockout";
             EXPECT_LT(t.elapsed(), 2500);
         }},
        {"DateTimesAreValidRfc3339", 9,
         [] {
             auto c = hostile(17, QStringLiteral("SYS"));
             // Without a where clause the date goes into every row of YG, so the rows opened next
             // have a known value to look for. The # marks are the date literal of Jet SQL.
             ASSERT_TRUE(c->call(QStringLiteral("Execute"),
                                 map({{P, QStringLiteral("pTmp")},
                                      {CMD, QStringLiteral("update YG set BYRQ = #2026-01-05 10:20:30#")}}))
                             .ok);
             // Sent with post and read as a raw frame, because the case is about the texts as they
             // stand on the wire and not about the values they decode to.
             c->post(QStringLiteral("Open"), open(QStringLiteral("pYg")));
             QByteArray frame;
             ASSERT_TRUE(c->readFrame(frame));
             QCborStreamReader r(frame);
             QStringList dateTimes;
             dateTimesIn(r, dateTimes);
             // With no date found, the loop below would check nothing and pass.
             ASSERT_FALSE(dateTimes.isEmpty());
             const QRegularExpression rfc3339(QStringLiteral(
                 "^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(\\.\\d+)?(Z|[+-]\\d{2}:\\d{2})$"));
             for (const QString &d : dateTimes)
                 EXPECT_TRUE(rfc3339.match(d).hasMatch()) << qPrintable(d);
             // The digits must come back as they were written, with milliseconds; the second form
             // also accepts an offset other than Z after them.
             EXPECT_TRUE(dateTimes.contains(QStringLiteral("2026-01-05T10:20:30.000Z"))
                         || dateTimes.join(u' ').contains(QStringLiteral("2026-01-05T10:20:30.000")))
                 << qPrintable(dateTimes.join(u' '));
         }},
        {"PragmasCannotShowTheServersPaths", 10,
         [] {
             auto c = hostile(18, QStringLiteral("SYS"));
             for (const char *sql :
                  {"select * from pragma_database_list", "select file from pragma_database_list"}) {
                 const wire::Reply r =
                     c->call(QStringLiteral("Open"), open(QStringLiteral("pTmp"), QLatin1String(sql)));
                 EXPECT_FALSE(r.ok) << sql;
                 // The refusal itself must not carry the path either.
                 EXPECT_FALSE(r.errorMessage.contains(UsersEnvironment::server().dataPath()));
             }
         }},
        {"DatabaseFilesAreTheServersOnly", 10,
         [] {
             const QDir data(UsersEnvironment::server().dataPath());
             auto c = hostile(33, QStringLiteral("SYS")); // an open account set has its journal files
             // SQLite keeps the -wal and -shm files while a database in WAL mode is open, so the
             // account set is opened first and c stays connected while the files are looked at.
             ASSERT_TRUE(c->call(QStringLiteral("Open"), open(QStringLiteral("pDq"))).ok);
             for (const QString &file : {QStringLiteral("QxSys.db"), QStringLiteral("demo/QxData.db"),
                                         QStringLiteral("demo/QxData.db-wal"),
                                         QStringLiteral("demo/QxData.db-shm"), QStringLiteral("demo")}) {
                 struct stat st { };
                 ASSERT_EQ(::stat(QFile::encodeName(data.filePath(file)).constData(), &st), 0)
                     << qPrintable(file);
                 // 077 masks the bits of group and others: mode 0600 gives 0, while 0644 gives 044
                 // and fails. The folder demo is held to the same rule.
                 EXPECT_EQ(st.st_mode & 077, 0u) << qPrintable(file) << " " << std::oct << st.st_mode;
             }
         }},
        {"AFrameOfTwoCborItemsIsRefused", 10,
         [] {
             auto c = hostile(19);
             // Two complete requests in one frame. Reading just the first and ignoring the rest
             // would look like success, so the whole frame has to be refused. The method works
             // without a login, which keeps other errors out of the case.
             const QByteArray one = wire::encodeRequest({1, QStringLiteral("GetServerDate"), {}});
             c->sendFrame(one + one);
             QByteArray frame;
             ASSERT_TRUE(c->readFrame(frame));
             wire::Reply r;
             ASSERT_TRUE(wire::decodeReply(frame, r));
             EXPECT_EQ(r.errorCode, wire::ParseError);
             EXPECT_TRUE(c->call(QStringLiteral("GetServerDate")).ok) << "the connection stays";
         }},
        {"PacketSizesOutsideTheirRangeAreRefused", 10,
         [] {
             auto c = hostile(30, QStringLiteral("SYS"));
             // 2^31 is one more than a 32-bit int holds, and 2^32 + 5 would turn into a harmless 5
             // if it were cut to 32 bits before the check. The others are a negative number, a
             // text that looks like a number, and a fraction.
             for (const QCborValue &size :
                  {QCborValue(qint64(1) << 31), QCborValue((qint64(1) << 32) + 5), QCborValue(-2),
                   QCborValue(QStringLiteral("5")), QCborValue(1.5)}) {
                 QCborMap p = open(QStringLiteral("pDq"));
                 p.insert(QStringLiteral("packetSize"), size);
                 EXPECT_EQ(c->call(QStringLiteral("Open"), p).errorCode, wire::InvalidParams)
                     << qPrintable(size.toDiagnosticNotation());
             }
             QCborMap p = open(QStringLiteral("pDq"));
             // The largest value still in range, 2^31 - 1, has to work: the rows come in one
             // packet and eof is set. Arithmetic on the size that overflows would show here.
             p.insert(QStringLiteral("packetSize"), (qint64(1) << 31) - 1);
             const wire::Reply r = c->call(QStringLiteral("Open"), p);
             ASSERT_TRUE(r.ok);
             EXPECT_TRUE(r.result.toMap().value(QStringLiteral("eof")).toBool());
         }},
        // WB's group holds the user right (rights_test covers groups without it): the
        // administrator's row stays out of its reach, and users change through Apply only
        {"OnlyTheAdministratorChangesTheAdministrator", 0,
         [] {
             auto c = hostile(31, QStringLiteral("WB"), QStringLiteral("wb"));
             // Changes just gName; the old values ID and uCode say which row is meant, here that
             // of SYS.
             const QCborMap row =
                 map({{QStringLiteral("change"), QStringLiteral("modify")},
                      {QStringLiteral("old"),
                       map({{QStringLiteral("ID"), 1}, {QStringLiteral("uCode"), QStringLiteral("SYS")}})},
                      {QStringLiteral("new"), map({{QStringLiteral("gName"), QStringLiteral("x")}})}});
             const wire::Reply r =
                 c->call(QStringLiteral("Apply"),
                         map({{QStringLiteral("maxErrors"), 0},
                              {QStringLiteral("deltas"),
                               QCborArray{map({{P, QStringLiteral("pAppUser")},
                                               {QStringLiteral("rows"), QCborArray{row}}})}}}));
             // The request as such succeeds. The refusal of the row is inside the result: applied
             // is false and the first error names SYS, so checking ok alone would miss it.
             ASSERT_TRUE(r.ok);
             EXPECT_FALSE(r.result.toMap().value(QStringLiteral("applied")).toBool());
             EXPECT_TRUE(r.result.toMap()
                             .value(QStringLiteral("errors"))
                             .toArray()
                             .at(0)
                             .toMap()
                             .value(QStringLiteral("message"))
                             .toString()
                             .contains(QStringLiteral("SYS")));
             // These statements aim at LI, an ordinary user, so it is the way of writing that is
             // refused here and not the row.
             for (const char *sql : {"update AppUser set uName = 'x' where uCode = 'LI'",
                                     "delete from AppUser where uCode = 'LI'"})
                 EXPECT_FALSE(c->call(QStringLiteral("Execute"),
                                      map({{P, QStringLiteral("pTmp")}, {CMD, QLatin1String(sql)}}))
                                  .ok)
                     << sql;
             // Open is meant for reading, but its statement is free text too, so a delete sent
             // through it has to meet the same refusal.
             EXPECT_FALSE(c->call(QStringLiteral("Open"),
                                  open(QStringLiteral("pTmp"), QStringLiteral("delete from AppUser")))
                              .ok);
             // The counterpart: the administrator may run such an update, which shows that the
             // refusals above depend on who asks and not on the form of the statement.
             auto sys = hostile(31, QStringLiteral("SYS"));
             EXPECT_TRUE(
                 sys->call(QStringLiteral("Execute"),
                           map({{P, QStringLiteral("pTmp")},
                                {CMD, QStringLiteral("update AppUser set uName = 'LI' where uCode = 'LI'")}}))
                     .ok);
         }},
        {"WrongTypesAndDeepValuesGetErrorReplies", 0,
         [] {
             auto c = hostile(32, QStringLiteral("SYS"));
             const QCborMap bad =
                 map({{QStringLiteral("deltas"), 5}, {QStringLiteral("maxErrors"), QStringLiteral("x")}});
             // Wrong types and extreme numbers for many methods. 2^62 fits a 64-bit integer, but
             // adding it to an id or multiplying it can overflow.
             const struct {
                 const char *method;
                 QCborMap params;
             } calls[] = {
                 {"Open", map({{P, 5}})},
                 {"Open", map({{P, QStringLiteral("pTmp")}, {CMD, QCborArray{1, 2}}})},
                 {"Fetch", map({{QStringLiteral("cursor"), QStringLiteral("x")}})},
                 {"Fetch",
                  map({{QStringLiteral("cursor"), 999}, {QStringLiteral("count"), qint64(1) << 40}})},
                 {"Apply", bad},
                 {"Apply",
                  map({{QStringLiteral("deltas"),
                        QCborArray{map({{P, QStringLiteral("pDq")},
                                        {QStringLiteral("rows"), QCborArray{5, QStringLiteral("x")}}})}}})},
                 {"Execute", map({{P, QStringLiteral("pTmp")}, {CMD, 7}})},
                 {"SetFilter", map({{QStringLiteral("Filter"), 5}})},
                 {"NextBillNo", map({{QStringLiteral("prefix"), 1}})},
                 {"NextId", map({{QStringLiteral("table"), QStringLiteral("NoSuch")}})},
                 {"NextId",
                  map({{QStringLiteral("table"), QStringLiteral("HP")},
                       {QStringLiteral("count"), qint64(1) << 62}})},
                 {"FetchLong",
                  map({{P, QStringLiteral("pKh")},
                       {QStringLiteral("field"), QStringLiteral("BZ")},
                       {QStringLiteral("key"), 5}})},
             };
             for (const auto &call : calls) {
                 const wire::Reply r = c->call(QLatin1String(call.method), call.params);
                 // Any answer will do, even a success; -1 stands for no reply at all, as after a
                 // crash or a closed connection.
                 EXPECT_TRUE(r.errorCode != -1) << call.method << ": no reply";
             }
             // a request written item by item, and a value nested far deeper than any request needs
             const auto request = [](int id, const QString &method,
                                     const std::function<void(QCborStreamWriter &)> &params) {
                 QByteArray bytes;
                 QCborStreamWriter w(&bytes);
                 // The declared sizes must match what is written after them, here three pairs.
                 // Otherwise the frame would be malformed for a reason other than the one under
                 // test.
                 w.startMap(3);
                 w.append(QStringLiteral("id"));
                 w.append(id);
                 w.append(QStringLiteral("method"));
                 w.append(method);
                 w.append(QStringLiteral("params"));
                 params(w);
                 w.endMap();
                 return bytes;
             };
             const auto deep = [](QCborStreamWriter &w) {
                 // An array of one item costs a single byte in CBOR, so 60,000 levels make a
                 // message of only about 60 KB; a limit on size would not catch it. A decoder that
                 // recursed without a limit could exhaust its stack.
                 for (int i = 0; i < 60000; ++i)
                     w.startArray(1);
                 w.append(1);
                 for (int i = 0; i < 60000; ++i)
                     w.endArray();
             };
             c->sendFrame(request(9, QStringLiteral("GetServerDate"), deep));
             QByteArray frame;
             ASSERT_TRUE(c->readFrame(frame));
             wire::Reply r;
             ASSERT_TRUE(wire::decodeReply(frame, r));
             EXPECT_EQ(r.errorCode, wire::ParseError);

             // An Apply's params are read as the rows are written: a value nested too deep, or a
             // text that is no UTF-8, in a row refuses the whole request, and nothing is written.
             const auto applyFrame = [&](const std::function<void(QCborStreamWriter &)> &row) {
                 // Wraps a row in an otherwise valid Apply for pDq, so that the row alone can be
                 // the cause of a refusal.
                 return request(10, QStringLiteral("Apply"), [&](QCborStreamWriter &a) {
                     a.startMap(1);
                     a.append(QStringLiteral("deltas"));
                     a.startArray(1);
                     a.startMap(2);
                     a.append(QStringLiteral("provider"));
                     a.append(QStringLiteral("pDq"));
                     a.append(QStringLiteral("rows"));
                     a.startArray(1);
                     row(a);
                     a.endArray();
                     a.endMap();
                     a.endArray();
                     a.endMap();
                 });
             };
             // name has to write exactly one item, the value of MC: the inner map is declared with
             // two pairs. ID is written before it, so the server has already read a good value
             // when it meets the bad one.
             const auto insert = [](QCborStreamWriter &a, const std::function<void()> &name) {
                 a.startMap(2);
                 a.append(QStringLiteral("change"));
                 a.append(QStringLiteral("insert"));
                 a.append(QStringLiteral("new"));
                 a.startMap(2);
                 a.append(QStringLiteral("ID"));
                 a.append(905);
                 a.append(QStringLiteral("MC"));
                 name();
                 a.endMap();
                 a.endMap();
             };
             const QByteArray frames[] = {
                 applyFrame([&](QCborStreamWriter &a) { insert(a, [&] { deep(a); }); }),
                 applyFrame([&](QCborStreamWriter &a) {
                     // The bytes 0xFF and 0xFE occur nowhere in UTF-8. This overload of the writer
                     // takes bytes and a length and does not check them, which is why the request
                     // is built by stream.
                     insert(a, [&] { a.appendTextString("\xff\xfe\xc3", 3); });
                 }),
             };
             for (const QByteArray &f : frames) {
                 c->sendFrame(f);
                 ASSERT_TRUE(c->readFrame(frame));
                 ASSERT_TRUE(wire::decodeReply(frame, r));
                 EXPECT_FALSE(r.ok);
             }
             // Both frames used ID 905, so one query covers them: a row inserted before the bad
             // value was noticed would be found here.
             EXPECT_EQ(
                 c->call(QStringLiteral("Open"),
                         open(QStringLiteral("pTmp"), QStringLiteral("select ID from DQ where ID = 905")))
                     .result.toMap()
                     .value(QStringLiteral("rows"))
                     .toArray()
                     .size(),
                 0)
                 << "nothing written";
         }},
    };
}

// The backups the figure check's repairs made in the demo account set.
int backups()
{
    // QDir lists a folder that does not exist as empty, so the count is 0 before the first repair.
    // Callers compare counts from before and after, because other cases add backups too.
    return int(QDir(UsersEnvironment::server().dataPath() + QStringLiteral("/demo/backup"))
                   .entryList(QDir::Files)
                   .size());
}

const QString kVerify = QStringLiteral("VerifyAccountSet");

std::vector<Hostile> integrityCases()
{
    return {
        {"VerifyAccountSetRefusesWrongTypesAndHugeValues", 0,
         [] {
             // made before connecting: on a busy machine the 20,000 inserts take longer than the
             // idle timeout, and the server rightly closed the quiet connection
             QCborMap many;
             for (int i = 0; i < 20000; ++i)
                 many.insert(QStringLiteral("k%1").arg(i), i);
             auto c = hostile(30, QStringLiteral("SYS"));
             const int before = backups();
             // Values that a loose conversion might take for true, such as the text "true", 1 or a
             // non-empty array, besides oversized and unusual ones. Each has to be refused, since
             // repair writes to the account set.
             for (const QCborValue &v :
                  {QCborValue(QStringLiteral("true")), QCborValue(1), QCborValue(0.5),
                   QCborValue(QCborArray{true}), QCborValue(map({{QStringLiteral("repair"), true}})),
                   QCborValue(QString(1 << 20, QLatin1Char('x'))),
                   QCborValue(std::numeric_limits<qint64>::min()), QCborValue(QByteArray(1 << 20, '\x01')),
                   QCborValue(QCborSimpleType(99))}) {
                 const wire::Reply r = c->call(kVerify, map({{QStringLiteral("repair"), v}}));
                 EXPECT_EQ(r.errorCode, wire::InvalidParams) << qPrintable(r.errorMessage.left(200));
             }
             // An error code does not rule out that a repair ran first; a new backup file would
             // give it away.
             EXPECT_EQ(backups(), before) << "nothing was repaired";
             // names it does not know are left alone, however many
             const wire::Reply r = c->call(kVerify, many);
             ASSERT_TRUE(r.ok) << qPrintable(r.errorMessage);
             EXPECT_TRUE(r.result.toMap().value(QStringLiteral("count")).isInteger());
             // None of the 20,000 names is repair, so the call has to fall back to checking alone:
             // it reports a count and leaves the figures as they are.
             EXPECT_FALSE(r.result.toMap().value(QStringLiteral("repaired")).toBool());
         }},
        {"VerifyAccountSetNeedsTheAdministrator", 0,
         [] {
             const int before = backups();
             EXPECT_EQ(hostile(31)->call(kVerify, map({{QStringLiteral("repair"), true}})).errorCode,
                       wire::NotLoggedIn);
             // WB belongs to the same group as LI, 系统管理组, and has a valid login, yet this is
             // refused: the call asks for the user SYS and not for a group.
             const wire::Reply r = hostile(31, QStringLiteral("WB"), QStringLiteral("wb"))
                                       ->call(kVerify, map({{QStringLiteral("repair"), true}}));
             EXPECT_FALSE(r.ok);
             EXPECT_TRUE(r.errorMessage.contains(QLatin1String("SYS"))) << qPrintable(r.errorMessage);
             EXPECT_EQ(backups(), before);
         }},
        {"OpenCursorsAreCapped", 0,
         [] {
             auto c = hostile(33, QStringLiteral("SYS"));
             QCborMap p = open(QStringLiteral("pTmp"), QStringLiteral("select * from AppAction"));
             // One row per packet leaves rows waiting after the first reply, since AppAction has
             // many, so every Open keeps its cursor. A result that fitted one packet might need
             // none.
             p.insert(QStringLiteral("packetSize"), 1);
             qint64 last = 0;
             for (int i = 0; i < 1000; ++i) {
                 const wire::Reply r = c->call(QStringLiteral("Open"), p);
                 // The first 1,000 have to succeed, which puts the cap at exactly 1,000: the next
                 // Open is the first to be refused.
                 ASSERT_TRUE(r.ok) << i << ": " << qPrintable(r.errorMessage);
                 last = r.result.toMap().value(QStringLiteral("cursor")).toInteger();
             }
             const wire::Reply refused = c->call(QStringLiteral("Open"), p);
             EXPECT_FALSE(refused.ok);
             EXPECT_TRUE(refused.errorMessage.contains(QLatin1String("too many open cursors")))
                 << qPrintable(refused.errorMessage);
             // Closing one cursor must lower the count, or a client that once reached the cap
             // could open nothing more on this connection.
             EXPECT_TRUE(c->call(QStringLiteral("CloseCursor"), map({{QStringLiteral("cursor"), last}})).ok);
             EXPECT_TRUE(c->call(QStringLiteral("Open"), p).ok) << "a closed cursor makes room";
         }},
        {"RepairsOneAfterAnotherStallNobody", 0,
         [] {
             auto c = hostile(32, QStringLiteral("SYS"));
             const int before = backups();
             // Posted without waiting for replies, so the repairs stand in line on one connection
             // while the other client is served.
             for (int i = 0; i < 6; ++i)
                 c->post(kVerify, map({{QStringLiteral("repair"), true}}));
             expectServedPromptly(); // while they run
             // Six requests need six replies; a repair dropped from the line would show as a
             // missing frame.
             for (int i = 0; i < 6; ++i) {
                 QByteArray frame;
                 ASSERT_TRUE(c->readFrame(frame));
                 wire::Reply r;
                 ASSERT_TRUE(wire::decodeReply(frame, r));
                 EXPECT_TRUE(r.ok && r.result.toMap().value(QStringLiteral("repaired")).toBool())
                     << qPrintable(r.errorMessage);
             }
             // The repairs follow each other quickly. If two of them chose the same file name, one
             // backup would replace the other and fewer than six would be added.
             EXPECT_EQ(backups(), before + 6)
                 << "each repair backs the account set up under a name of its own";
         }},
    };
}

class HostileRequests : public ::testing::TestWithParam<Hostile>
{ };

} // namespace

TEST_P(HostileRequests, TheServerSurvivesAndServesAnotherClientWithinASecond)
{
    // The clients a case holds as locals are gone once run returns, so the check after it sees the
    // server after they hung up. It is made even if an ASSERT ended the case early.
    GetParam().run();
    expectServedPromptly();
}

// gtest calls cases() while it registers the tests, before it sets up the environment. Code in the
// table may therefore touch the server inside the run lambdas only.
INSTANTIATE_TEST_SUITE_P(Issue, HostileRequests, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Hostile> &i) {
                             // The name ends the full test name, as in
                             // Issue/HostileRequests.TheServerSurvivesAndServesAnotherClientWithinASecond/ConnectionsFromOneAddressAreCapped,
                             // so a single case can be picked with a filter.
                             return std::string(i.param.name);
                         });
INSTANTIATE_TEST_SUITE_P(Integrity, HostileRequests, ::testing::ValuesIn(integrityCases()),
                         [](const ::testing::TestParamInfo<Hostile> &i) {
                             return std::string(i.param.name);
                         });

// Hundreds of connections under the usual open-file limit of 1,024: the server takes what fits,
// pushes out the oldest that never logged in, and keeps serving.
TEST(HostileServer, HundredsOfIdleConnectionsUnderALowFileLimit)
{
    AppServerProcess s(QByteArray(), [] {
        // Soft and hard limit are both 1,024, so a process without privileges cannot raise its own
        // limit again.
        rlimit files{1024, 1024};
        ::setrlimit(RLIMIT_NOFILE, &files);
    });
    ASSERT_NE(s.serverPort(), 0);
    std::vector<std::unique_ptr<QTcpSocket>> halfOpen;
    std::vector<std::unique_ptr<RawWsClient>> idle;
    for (int i = 0; i < 600; ++i) {
        const QHostAddress from = QHostAddress(QStringLiteral("127.0.1.%1").arg(i / 20 + 1));
        // Half the connections stay plain TCP and half complete the handshake. Their results are
        // not checked, because the server is free to turn some away; the vectors hold them open to
        // the end.
        if (i % 2) {
            auto t = std::make_unique<QTcpSocket>();
            t->bind(from);
            t->connectToHost(QHostAddress::LocalHost, s.serverPort());
            t->waitForConnected(1000);
            halfOpen.push_back(std::move(t));
        } else {
            idle.push_back(std::make_unique<RawWsClient>(s.serverPort(), QStringLiteral("/datas"), from));
            idle.back()->handshake(2000);
        }
    }
    ASSERT_EQ(s.process().state(), QProcess::Running) << s.output().right(2000).toStdString();
    QElapsedTimer t;
    t.start();
    WsClient good(QUrl(QStringLiteral("ws://127.0.0.1:%1/datas").arg(s.serverPort())));
    ASSERT_TRUE(good.connected());
    good.loginAsSys();
    EXPECT_TRUE(good.call(QStringLiteral("Open"), open(QStringLiteral("pDq"))).ok);
    EXPECT_LT(t.elapsed(), 1000);
    EXPECT_EQ(s.process().state(), QProcess::Running);
    // This is the system's text for running out of file descriptors; in the server's output it
    // would mean that the limit was actually hit.
    EXPECT_FALSE(s.output().contains("Too many open files"));
}

// SIGTERM while a statement runs: the server stops it and ends at once.
TEST(HostileServer, SigtermDuringALongStatementEndsTheServerPromptly)
{
    // The time limit is far longer than the test, so it cannot be what ends the statement. The
    // signal ends the process, hence a server that no other test uses.
    AppServerProcess s("statement-timeout=120\n");
    ASSERT_NE(s.serverPort(), 0);
    RawWsClient c(s.serverPort(), QStringLiteral("/datas"), at(40));
    ASSERT_TRUE(c.handshake());
    ASSERT_EQ(c.login(QStringLiteral("SYS"), QString()), 0);
    c.post(QStringLiteral("Open"), open(QStringLiteral("pTmp"), kLongQuery));
    QThread::msleep(500);
    QElapsedTimer t;
    t.start();
    ::kill(pid_t(s.processId()), SIGTERM);
    // Waits up to 10 s although 2 s are required, so a slow end is reported with its time rather
    // than as no end at all.
    ASSERT_TRUE(s.process().waitForFinished(10000));
    EXPECT_LT(t.elapsed(), 2000);
    EXPECT_EQ(s.process().exitCode(), 0);
}

// A client that asks for big results and never reads them is cut off before its replies fill the
// server's memory.
TEST(HostileServer, AClientThatDoesNotReadItsRepliesIsCutOff)
{
    AppServerProcess s("max-unsent-size=1M\n");
    ASSERT_NE(s.serverPort(), 0);
    RawWsClient c(s.serverPort(), QStringLiteral("/datas"), at(41));
    ASSERT_TRUE(c.handshake());
    ASSERT_EQ(c.login(QStringLiteral("SYS"), QString()), 0);
    // Each join pairs about 130 rows with themselves, some 16,900 rows of four texts, and 40 such
    // requests are sent without reading one reply.
    for (int i = 0; i < 40; ++i)
        c.post(QStringLiteral("Open"),
               open(QStringLiteral("pTmp"),
                    QStringLiteral("select A.mName, A.aName, B.mName as m2, B.aName as a2 "
                                   "from AppAction A, AppAction B")));
    // the client reads nothing; the server gives up on it
    QElapsedTimer t;
    t.start();
    // The server's output is watched instead of the socket, because reading from the connection
    // would drain the very replies that have to pile up.
    while (!s.output().contains("replies not read") && t.elapsed() < 20000)
        QThread::msleep(100);
    EXPECT_TRUE(s.output().contains("replies not read")) << "max-unsent-size";
    WsClient good(QUrl(QStringLiteral("ws://127.0.0.1:%1/datas").arg(s.serverPort())));
    good.loginAsSys();
    EXPECT_TRUE(good.call(QStringLiteral("Open"), open(QStringLiteral("pDq"))).ok);
    EXPECT_LT(residentKb(s.processId()), 400 * 1024);
}

// Statements carrying 20 MiB of text each: the translation cache does not keep them and the log
// cuts them (a server of its own, whose time limit leaves them time to run on a busy machine).
TEST(HostileServer, HugeStatementsAreNeitherKeptNorLoggedInFull)
{
    AppServerProcess s("statement-timeout=120\n");
    ASSERT_NE(s.serverPort(), 0);
    RawWsClient c(s.serverPort(), QStringLiteral("/datas"), at(42));
    ASSERT_TRUE(c.handshake());
    ASSERT_EQ(c.login(QStringLiteral("SYS"), QString()), 0);
    // The output grows from the start of the server; remembering its length leaves the start-up
    // lines out of the size check below.
    const qsizetype logBefore = s.output().size();
    const qint64 rssBefore = residentKb(s.processId());
    for (int i = 0; i < 4; ++i) {
        // The letter differs from one statement to the next (a, b, c, d), so none of them can be
        // answered from a cache entry of an earlier one.
        const QString sql = QStringLiteral("select count(*) as N from DQ where MC = '%1'")
                                .arg(QString(20 * 1024 * 1024, QLatin1Char('a' + i)));
        const wire::Reply r = c.call(QStringLiteral("Open"), open(QStringLiteral("pTmp"), sql), 120000);
        EXPECT_TRUE(r.ok) << qPrintable(r.errorMessage.left(200));
    }
    // Lets the last lines reach the test before the output is measured.
    QThread::msleep(300);
    const QByteArray log = s.output().mid(logBefore);
    EXPECT_LT(log.size(), 64 * 1024) << "the log cuts long statements";
    EXPECT_TRUE(log.contains("characters)"));
    // kept in the cache, each would hold some 95 MB (the statement and its translation)
    EXPECT_LT(residentKb(s.processId()) - rssBefore, 150 * 1024) << "the translation cache has a byte budget";
    WsClient good(QUrl(QStringLiteral("ws://127.0.0.1:%1/datas").arg(s.serverPort())));
    good.loginAsSys();
    EXPECT_TRUE(good.call(QStringLiteral("Open"), open(QStringLiteral("pDq"))).ok);
}
