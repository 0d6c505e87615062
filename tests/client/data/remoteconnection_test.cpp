#include "client/data/remoteconnection.h"
#include "common/error.h"
#include "tests/client/data/fakeserver.h"

#include <QCborArray>
#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace clientdata;

namespace {

struct Connected : ::testing::Test {
    FakeServer server;
    RemoteConnection cn;
    void SetUp() override
    {
        cn.setPort(server.port());
        cn.connectToServer();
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

} // namespace

TEST_F(Connected, CallsAMethodByNameAndReturnsItsResult)
{
    server.handlers.insert(QStringLiteral("Echo"), [](const QCborMap &p) { return QCborValue(p); });
    QCborMap p;
    p.insert(QStringLiteral("text"), QStringLiteral("采购"));
    EXPECT_EQ(cn.call(QStringLiteral("Echo"), p).toMap(), p);
    EXPECT_TRUE(cn.isConnected());
}

TEST_F(Connected, TheServersErrorTextIsTheCallsError)
{
    server.handlers.insert(QStringLiteral("Fails"), [](const QCborMap &) -> QCborValue {
        throw common::Error(QStringLiteral("本单据已经审核"));
    });
    try {
        cn.call(QStringLiteral("Fails"));
        FAIL() << "no error";
    } catch (const common::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("本单据已经审核"));
        EXPECT_EQ(e.code(), int(wire::ServerError));
    }
    EXPECT_TRUE(cn.isConnected()) << "a refused call leaves the connection usable";
    EXPECT_EQ(cn.serverDate(), QStringLiteral("2031-07-09"));
}

TEST_F(Connected, CustomOperationsSendTheirArguments)
{
    server.handlers.insert(QStringLiteral("ConnectAct"), [](const QCborMap &) { return QCborValue(0); });
    server.handlers.insert(QStringLiteral("SetFilter"), [](const QCborMap &) { return QCborValue(); });
    server.handlers.insert(QStringLiteral("NextBillNo"),
                           [](const QCborMap &) { return QCborValue(QStringLiteral("CS2031070001")); });
    server.handlers.insert(QStringLiteral("Login"), [](const QCborMap &) {
        QCborMap m;
        m.insert(QStringLiteral("status"), 0);
        m.insert(QStringLiteral("id"), 3);
        m.insert(QStringLiteral("code"), QStringLiteral("SYS"));
        m.insert(QStringLiteral("name"), QStringLiteral("系统管理员"));
        m.insert(QStringLiteral("group"), QStringLiteral("管理员"));
        m.insert(QStringLiteral("session"), QStringLiteral("tok"));
        return QCborValue(m);
    });
    EXPECT_EQ(cn.connectAct(QStringLiteral("demo")), 0);
    cn.setFilter(QStringLiteral("Kh"), QStringLiteral("ZT = false"));
    EXPECT_EQ(cn.nextBillNo(QStringLiteral("CS"), QStringLiteral("2031-07-09"), QStringLiteral("CGSH")),
              QStringLiteral("CS2031070001"));
    const auto login = cn.login(QStringLiteral("sys"), QString());
    EXPECT_EQ(login.status, 0);
    EXPECT_EQ(login.name, QStringLiteral("系统管理员"));
    EXPECT_EQ(cn.sessionToken(), QStringLiteral("tok"));

    const auto &r = server.requests;
    ASSERT_EQ(r.size(), 4);
    EXPECT_EQ(r[0].params.value(QStringLiteral("DataBaseName")).toString(), QStringLiteral("demo"));
    EXPECT_EQ(r[1].params.value(QStringLiteral("Filter")).toArray(),
              (QCborArray{QStringLiteral("Kh"), QStringLiteral("ZT = false")}));
    EXPECT_EQ(r[2].params.value(QStringLiteral("key")).toString(), QStringLiteral("CGSH"));
    EXPECT_EQ(r[3].params.value(QStringLiteral("code")).toString(), QStringLiteral("sys"));
}

TEST_F(Connected, ServerGoneMidCallIsAnErrorNotAHang)
{
    server.dropOn.append(QStringLiteral("Open"));
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(errorOf([&] { cn.call(QStringLiteral("Open")); }), QStringLiteral("与服务器的连接已断开"));
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_FALSE(cn.isConnected());
    EXPECT_EQ(errorOf([&] { cn.serverDate(); }), QStringLiteral("没有连接服务器"));
}

TEST_F(Connected, ACallPastTheTimeoutFailsAndDropsTheConnection)
{
    server.ignore.append(QStringLiteral("Slow"));
    cn.setCallTimeout(200);
    EXPECT_EQ(errorOf([&] { cn.call(QStringLiteral("Slow")); }), QStringLiteral("服务器没有响应"));
    EXPECT_FALSE(cn.isConnected()) << "a late reply must not be taken for the next call's";
}

TEST(RemoteConnection, ConnectingToNoServerFails)
{
    quint16 port;
    {
        FakeServer gone;
        port = gone.port();
    }
    RemoteConnection cn;
    cn.setPort(port);
    EXPECT_THROW(cn.connectToServer(), common::Error);
    EXPECT_FALSE(cn.isConnected());
}

TEST(RemoteConnection, AReportConnectionFollowsTheMainOneAndAttachesOnFirstUse)
{
    FakeServer server;
    server.handlers.insert(QStringLiteral("Attach"), [](const QCborMap &) { return QCborValue(); });
    RemoteConnection main;
    main.setPort(server.port());
    RemoteConnection bb(QStringLiteral("/datasbb"));
    bb.followServerOf(&main);
    bb.setAutoConnect(true);
    bb.setAfterConnect([](RemoteConnection &c) { c.attach(QStringLiteral("tok")); });
    EXPECT_FALSE(bb.isConnected());
    EXPECT_EQ(bb.serverDate(), QStringLiteral("2031-07-09"));
    EXPECT_EQ(server.methods(), (QStringList{QStringLiteral("Attach"), QStringLiteral("GetServerDate")}));
    EXPECT_EQ(server.requests[0].params.value(QStringLiteral("session")).toString(), QStringLiteral("tok"));
}
