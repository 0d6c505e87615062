/*
 * Starts one appserver process for a test program and fills it with groups and users through the
 * server's own calls. SetUp() launches the process, logs in as SYS over a RawWsClient and passes
 * that connection to makeGroupsAndUsers(), which runs the SQL first and then sends the users in
 * one Apply call. server() hands the running process to the tests until TearDown() drops it.
 */
#include "tests/support/testusers.h"

#include "tests/support/appserverprocess.h"
#include "tests/support/rawwsclient.h"
#include "tests/support/wsclient.h"

#include <QCborArray>

QString makeGroupsAndUsers(RawWsClient &sys, const QStringList &statements,
                           const std::vector<TestUser> &users)
{
    const QString provider = QStringLiteral("provider");
    for (const QString &sql : statements) {
        const wire::Reply r =
            sys.call(QStringLiteral("Execute"),
                     map({{provider, QStringLiteral("pTmp")}, {QStringLiteral("commandText"), sql}}));
        // The first failure ends the run, with the statement in front of the server's message to
        // show which one it was.
        if (!r.ok)
            return sql + QStringLiteral(": ") + r.errorMessage;
    }
    QCborArray rows;
    for (const TestUser &u : users)
        rows.append(map({{QStringLiteral("change"), QStringLiteral("insert")},
                         {QStringLiteral("new"),
                          map({{QStringLiteral("ID"), u.id},
                               {QStringLiteral("uCode"), QString::fromUtf8(u.code)},
                               {QStringLiteral("uName"), QString::fromUtf8(u.code)},
                               {QStringLiteral("uPassword"), QString::fromUtf8(u.password)},
                               {QStringLiteral("gName"), QString::fromUtf8(u.group)}})}}));
    const wire::Reply r = sys.call(
        QStringLiteral("Apply"),
        map({{QStringLiteral("maxErrors"), 0},
             {QStringLiteral("deltas"),
              QCborArray{map({{provider, QStringLiteral("pAppUser")}, {QStringLiteral("rows"), rows}})}}}));
    if (!r.ok)
        return r.errorMessage;
    // An ok reply alone is not enough: the result must also say applied, and a missing flag counts
    // as false.
    if (!r.result.toMap().value(QStringLiteral("applied")).toBool())
        return QStringLiteral("not applied");
    return {};
}

namespace {
std::unique_ptr<AppServerProcess> &theServer()
{
    static std::unique_ptr<AppServerProcess> s;
    return s;
}
} // namespace

UsersEnvironment::UsersEnvironment(QByteArray settings, QStringList statements, std::vector<TestUser> users)
    : m_settings(std::move(settings))
    , m_statements(std::move(statements))
    , m_users(std::move(users))
{ }

UsersEnvironment::~UsersEnvironment() = default;

// Valid only between SetUp() and TearDown(); outside that span the pointer is null.
AppServerProcess &UsersEnvironment::server() { return *theServer(); }

void UsersEnvironment::SetUp()
{
    theServer() = std::make_unique<AppServerProcess>(m_settings);
    RawWsClient sys(theServer()->serverPort(), QStringLiteral("/datas"),
                    QHostAddress(QStringLiteral("127.0.0.99")));
    // Each ASSERT returns from SetUp() on failure, so no later step runs on a connection that is
    // not logged in.
    ASSERT_TRUE(sys.handshake());
    ASSERT_EQ(sys.login(QStringLiteral("SYS"), QString()), 0);
    ASSERT_EQ(makeGroupsAndUsers(sys, m_statements, m_users), QString());
}

void UsersEnvironment::TearDown() { theServer().reset(); }
