#include "client/data/remoteconnection.h"
#include "common/error.h"
#include "tests/client/data/liveserver.h"
#include "tests/support/serverfixture.h"

#include <QCborArray>
#include <QDate>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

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

TEST(RemoteConnection, ServerGoneMidCallIsAnErrorNotAHang)
{
    ServerFixture server;
    RemoteConnection cn;
    cn.setPort(server.port());
    cn.connectToServer();
    ASSERT_EQ(cn.connectAct(QStringLiteral("demo")), 0);
    ASSERT_EQ(cn.login(QStringLiteral("SYS"), QString()).status, 0);
    QTimer::singleShot(200, [&server] { server.app().shutdown(); }); // while the statement runs
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(errorOf([&] {
                  cn.call(QStringLiteral("Open"),
                          params({{QStringLiteral("provider"), QStringLiteral("pTmp")},
                                  {QStringLiteral("commandText"), kLongQuery}}));
              }),
              QStringLiteral("与服务器的连接已断开"));
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_FALSE(cn.isConnected());
    EXPECT_EQ(errorOf([&] { cn.serverDate(); }), QStringLiteral("没有连接服务器"));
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
