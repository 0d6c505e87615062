#include "client/data/remoteconnection.h"
#include "common/cborout.h"
#include "common/error.h"
#include "common/wire.h"
#include "tests/client/data/liveserver.h"
#include "tests/support/serverfixture.h"

#include <QCborArray>
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>
#include <limits>

using namespace clientdata;

namespace {

// A statement that runs for many seconds: four copies of a table of about 130 rows.
const QString kLongQuery =
    QStringLiteral("select count(*) as N from AppAction A, AppAction B, AppAction C, AppAction D");

struct Connected : ::testing::Test {
    LiveServer &server = LiveServer::instance();
    RemoteConnection cn;
    void SetUp() override
    {
        cn.setPort(server.port());
        cn.connectToServer();
        server.clear();
    }
    void login()
    {
        ASSERT_EQ(cn.connectAct(QStringLiteral("demo")), 0);
        ASSERT_EQ(cn.login(QStringLiteral("SYS"), QString()).status, 0);
    }
};

QString errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const common::Error &e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

QCborMap params(std::initializer_list<std::pair<QString, QCborValue>> items)
{
    QCborMap m;
    for (const auto &[k, v] : items)
        m.insert(k, v);
    return m;
}

} // namespace

TEST_F(Connected, CallsAMethodByNameAndReturnsItsResult)
{
    EXPECT_EQ(cn.call(QStringLiteral("ConnectAct"),
                      params({{QStringLiteral("DataBaseName"), QStringLiteral("demo")}}))
                  .toInteger(),
              0);
    EXPECT_EQ(cn.call(QStringLiteral("GetServerDate")).toString(),
              QDate::currentDate().toString(Qt::ISODate));
    EXPECT_TRUE(cn.isConnected());
}

TEST_F(Connected, TheServersErrorTextIsTheCallsError)
{
    login();
    try {
        cn.call(QStringLiteral("Execute"),
                params({{QStringLiteral("provider"), QStringLiteral("pTmp")},
                        {QStringLiteral("commandText"), QStringLiteral("update KH")}}));
        FAIL() << "no error";
    } catch (const common::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Not Execute: 更新语句没有 SET，已取消执行。"));
        EXPECT_EQ(e.code(), int(wire::ServerError));
    }
    EXPECT_TRUE(cn.isConnected()) << "a refused call leaves the connection usable";
    EXPECT_EQ(cn.serverDate(), QDate::currentDate().toString(Qt::ISODate));
}

TEST_F(Connected, CustomOperationsSendTheirArguments)
{
    EXPECT_EQ(cn.connectAct(QStringLiteral("demo")), 0);
    const auto login = cn.login(QStringLiteral("sys"), QString());
    EXPECT_EQ(login.status, 0);
    EXPECT_EQ(login.code, QStringLiteral("SYS"));
    EXPECT_EQ(login.name, QStringLiteral("系统管理员"));
    EXPECT_FALSE(cn.sessionToken().isEmpty());
    cn.setFilter(QStringLiteral("Kh"), QStringLiteral("ZT = false"));
    EXPECT_TRUE(cn.nextBillNo(QStringLiteral("CS"), QStringLiteral("2031-07-09"), QStringLiteral("CGSH"))
                    .startsWith(QStringLiteral("CS203107")));

    const QList<wire::Request> r = server.requests();
    ASSERT_EQ(r.size(), 4);
    EXPECT_EQ(r[0].params.value(QStringLiteral("DataBaseName")).toString(), QStringLiteral("demo"));
    EXPECT_EQ(r[1].params.value(QStringLiteral("code")).toString(), QStringLiteral("sys"));
    EXPECT_EQ(r[2].params.value(QStringLiteral("Filter")).toArray(),
              (QCborArray{QStringLiteral("Kh"), QStringLiteral("ZT = false")}));
    EXPECT_EQ(r[3].params.value(QStringLiteral("key")).toString(), QStringLiteral("CGSH"));
}

// A call waited for at once, or sent ahead and waited for later.
TEST(RemoteConnection, ServerGoneMidCallIsAnErrorNotAHang)
{
    const QCborMap longOpen = params(
        {{QStringLiteral("provider"), QStringLiteral("pTmp")}, {QStringLiteral("commandText"), kLongQuery}});
    const std::function<void(RemoteConnection &)> ways[] = {
        [&](RemoteConnection &cn) { cn.call(QStringLiteral("Open"), longOpen); },
        [&](RemoteConnection &cn) {
            const qint64 id = cn.sendCall(QStringLiteral("Open"), longOpen);
            cn.waitFrame(id);
        },
    };
    for (const auto &way : ways) {
        ServerFixture server;
        RemoteConnection cn;
        cn.setPort(server.port());
        cn.connectToServer();
        ASSERT_EQ(cn.connectAct(QStringLiteral("demo")), 0);
        ASSERT_EQ(cn.login(QStringLiteral("SYS"), QString()).status, 0);
        QTimer::singleShot(200, [&server] { server.app().shutdown(); }); // while the statement runs
        QElapsedTimer t;
        t.start();
        EXPECT_EQ(errorOf([&] { way(cn); }), QStringLiteral("与服务器的连接已断开"));
        EXPECT_LT(t.elapsed(), 5000);
        EXPECT_FALSE(cn.isConnected());
        EXPECT_EQ(errorOf([&] { cn.serverDate(); }), QStringLiteral("没有连接服务器"));
    }
}

TEST_F(Connected, ACallPastTheTimeoutFailsAndDropsTheConnection)
{
    login();
    cn.setCallTimeout(200);
    EXPECT_EQ(errorOf([&] {
                  cn.call(QStringLiteral("Open"),
                          params({{QStringLiteral("provider"), QStringLiteral("pTmp")},
                                  {QStringLiteral("commandText"), kLongQuery}}));
              }),
              QStringLiteral("服务器没有响应"));
    EXPECT_FALSE(cn.isConnected()) << "a late reply must not be taken for the next call's";
}

namespace {
// Stands for a window: counts the repaints it is asked for.
struct Window : QObject {
    int repaints = 0;
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::UpdateRequest)
            ++repaints;
        return QObject::event(e);
    }
};
} // namespace

// A repaint asked for while a call waits is done once the answer is in, not half way; a call that
// lasts lets it through while it waits.
TEST_F(Connected, RepaintsWaitForAQuickAnswerButNotForASlowOne)
{
    login();
    Window window;
    QCoreApplication::postEvent(&window, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    cn.serverDate();
    EXPECT_EQ(window.repaints, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.repaints, 1);

    QCoreApplication::postEvent(&window, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    cn.setCallTimeout(1000);
    EXPECT_EQ(errorOf([&] {
                  cn.call(QStringLiteral("Open"),
                          params({{QStringLiteral("provider"), QStringLiteral("pTmp")},
                                  {QStringLiteral("commandText"), kLongQuery}}));
              }),
              QStringLiteral("服务器没有响应"));
    EXPECT_EQ(window.repaints, 2) << "painted while the call waited";
    QCoreApplication::processEvents();
    EXPECT_EQ(window.repaints, 2) << "and not again";
}

TEST(RemoteConnection, ConnectingToNoServerFails)
{
    quint16 port;
    {
        ServerFixture gone;
        port = gone.port();
    }
    RemoteConnection cn;
    cn.setPort(port);
    EXPECT_THROW(cn.connectToServer(), common::Error);
    EXPECT_FALSE(cn.isConnected());
}

TEST_F(Connected, AReportConnectionFollowsTheMainOneAndAttachesOnFirstUse)
{
    login();
    server.clear();
    RemoteConnection bb(QStringLiteral("/datasbb"));
    bb.followServerOf(&cn);
    bb.setAutoConnect(true);
    bb.setAfterConnect([this](RemoteConnection &c) { c.attach(cn.sessionToken()); });
    EXPECT_FALSE(bb.isConnected());
    EXPECT_EQ(bb.serverDate(), QDate::currentDate().toString(Qt::ISODate));
    EXPECT_EQ(server.methods(), (QStringList{QStringLiteral("Attach"), QStringLiteral("GetServerDate")}));
    EXPECT_EQ(server.requests()[0].params.value(QStringLiteral("session")).toString(), cn.sessionToken());
}

TEST_F(Connected, ASentCallIsAnsweredWhileOtherCallsRun)
{
    login();
    RemoteConnection other;
    other.setPort(server.port());
    other.connectToServer();
    // Rows asked for on one connection; calls on it and on another run before they are taken.
    const qint64 rows = cn.sendCall(
        QStringLiteral("Open"),
        params({{QStringLiteral("provider"), QStringLiteral("pTmp")},
                {QStringLiteral("commandText"), QStringLiteral("select count(*) as N from AppAction")}}));
    const qint64 refused =
        cn.sendCall(QStringLiteral("Execute"),
                    params({{QStringLiteral("provider"), QStringLiteral("pTmp")},
                            {QStringLiteral("commandText"), QStringLiteral("update KH")}}));
    EXPECT_EQ(other.serverDate(), QDate::currentDate().toString(Qt::ISODate));
    EXPECT_EQ(cn.serverDate(), QDate::currentDate().toString(Qt::ISODate));
    wire::Reply reply;
    ASSERT_TRUE(wire::decodeReply(cn.waitFrame(rows), reply));
    EXPECT_GT(reply.result.toMap().value(QStringLiteral("rows")).toArray().at(0).toArray().at(0).toInteger(),
              100);
    EXPECT_EQ(errorOf([&] { cn.waitFrame(refused); }),
              QStringLiteral("Not Execute: 更新语句没有 SET，已取消执行。"));
}

// The head of a reply names its call without the rest being read; a reply shaped otherwise is
// left to the whole decoder.
TEST(ReplyHead, IsReadFromTheFirstTwoKeys)
{
    QCborMap body;
    body.insert(QStringLiteral("rows"), QCborArray{1, 2});
    QCborMap resultFirst;
    resultFirst.insert(QStringLiteral("result"), 1);
    resultFirst.insert(QStringLiteral("id"), 4);
    const wire::ReplyHead none{-1, false};
    const struct {
        const char *what;
        QByteArray frame;
        bool read;
        wire::ReplyHead head;
    } cases[] = {
        {"a result", wire::encodeResult(7, body), true, {7, false}},
        {"a result written ahead",
         wire::encodeResult(8, wire::preEncoded(QCborValue(body).toCbor())),
         true,
         {8, false}},
        {"an error", wire::encodeError(9, wire::ServerError, QStringLiteral("不行")), true, {9, true}},
        {"the result before the id", QCborValue(resultFirst).toCbor(), false, none},
        {"not a map", QCborValue(QCborArray{1}).toCbor(), false, none},
        {"cut short", wire::encodeResult(7, body).left(3), false, none},
    };
    for (const auto &c : cases) {
        wire::ReplyHead head = none;
        EXPECT_EQ(wire::readReplyHead(c.frame, head), c.read) << c.what;
        if (c.read) {
            EXPECT_EQ(head.id, c.head.id) << c.what;
            EXPECT_EQ(head.error, c.head.error) << c.what;
        }
    }
    wire::Reply reply;
    ASSERT_TRUE(wire::decodeReply(wire::encodeResult(8, wire::preEncoded(QCborValue(body).toCbor())), reply));
    EXPECT_EQ(reply.result.toMap(), body);
}

// The bytes of a result written ahead wait for their reply on the thread that wrote them; a stale
// marker is an error reply, never another call's rows.
TEST(ReplyHead, AStaleResultWrittenAheadIsAnError)
{
    const QCborValue first = wire::preEncoded(QCborValue(1).toCbor());
    const QCborValue second = wire::preEncoded(QCborValue(2).toCbor());
    wire::Reply reply;
    ASSERT_TRUE(wire::decodeReply(wire::encodeResult(1, first), reply));
    EXPECT_FALSE(reply.ok);
    ASSERT_TRUE(wire::decodeReply(wire::encodeResult(2, second), reply));
    EXPECT_TRUE(reply.ok);
    EXPECT_EQ(reply.result.toInteger(), 2);
    ASSERT_TRUE(wire::decodeReply(wire::encodeResult(3, second), reply));
    EXPECT_FALSE(reply.ok) << "taken once";
}

// Values written straight onto the bytes come out as the value tree writes them, and a request
// with its params written ahead decodes as the one built from a map.
TEST(WireValues, WrittenStraightAsTheValueTreeWritesThem)
{
    const QVariant values[] = {
        QVariant(),
        QVariant(QString()),
        QVariant(true),
        QVariant(false),
        QVariant(0),
        QVariant(-1),
        QVariant(qint64(1) << 40),
        QVariant(std::numeric_limits<qint64>::min()),
        QVariant(2.5),
        QVariant(-0.0),
        QVariant(1e300),
        QVariant(QStringLiteral("螺丝 M8 😀")),
        QVariant(QString(300, QLatin1Char('x'))),
        QVariant(QByteArray("\x00\xff", 2)),
        QVariant(QDate(2026, 12, 16)),
        QVariant(QDateTime(QDate(2026, 12, 16), QTime(8, 30))),
        QVariant(QTime(8, 30)), // any other type goes as its text
    };
    QCborMap params;
    QByteArray encoded;
    wire::CborOut out(encoded);
    out.mapHead(std::size(values));
    int n = 0;
    for (const QVariant &v : values) {
        QByteArray bytes;
        wire::CborOut one(bytes);
        wire::writeValue(one, v);
        EXPECT_EQ(bytes.toHex(), wire::toCbor(v).toCbor().toHex()) << qPrintable(v.toString());
        const QString key = QStringLiteral("v%1").arg(n++);
        params.insert(key, wire::toCbor(v));
        out.text(key);
        wire::writeValue(out, v);
    }
    wire::Request fromMap, fromBytes;
    ASSERT_TRUE(wire::decodeRequest(wire::encodeRequest({5, QStringLiteral("Apply"), params}), fromMap));
    ASSERT_TRUE(wire::decodeRequest(wire::encodeRequest(5, QStringLiteral("Apply"), encoded), fromBytes));
    EXPECT_EQ(fromBytes.id, 5);
    EXPECT_EQ(fromBytes.method, QStringLiteral("Apply"));
    EXPECT_EQ(fromBytes.params, fromMap.params);
}
