/*
 * Runs one application server inside the test process and records what clients ask of it. The
 * constructor registers two module paths again with factories that wrap each instance they make,
 * so a call is noted, then either fails with a message a test set up or goes on to the real
 * instance. Server threads and tests share the tap through a shared_ptr and lock its mutex for
 * each access. A googletest environment creates the server before the first test and destroys it
 * after the last.
 */
#include "tests/client/data/liveserver.h"

#include "common/error.h"
#include "server/engine/sqliteconnection.h"
#include "server/module/moduleinstance.h"
#include "server/module/rpcserver.h"
#include "tests/support/serverfixture.h"

#include <QHash>
#include <QMutex>

#include <gtest/gtest.h>

// What the clients asked, and the failures a test set up; shared with the module instances'
// threads.
struct LiveServer::Tap {
    mutable QMutex mutex;
    QList<wire::Request> requests;
    QHash<QString, QString> failures;
};

namespace {

// A module instance of the real server with the tap in front.
class Tapped : public module::ModuleInstance
{
public:
    Tapped(std::unique_ptr<module::ModuleInstance> inner, std::shared_ptr<LiveServer::Tap> tap)
        : m_inner(std::move(inner))
        , m_tap(std::move(tap))
    { }
    QCborValue call(const QString &method, const QCborMap &params) override
    {
        // Copied out under the lock, so that the throw and the inner call run without it; a long
        // statement would otherwise block other tapped calls and the test's own requests().
        QString failure;
        {
            QMutexLocker lock(&m_tap->mutex);
            // Noted before the failure is acted on, so a call made to fail is recorded too. The id
            // is 0 because call() receives none.
            m_tap->requests.append({0, method, params});
            failure = m_tap->failures.value(method);
        }
        if (!failure.isEmpty())
            throw common::Error(failure);
        return m_inner->call(method, params);
    }
    bool authenticated() const override { return m_inner->authenticated(); }

private:
    std::unique_ptr<module::ModuleInstance> m_inner;
    std::shared_ptr<LiveServer::Tap> m_tap;
};

LiveServer *g_instance = nullptr;

class LiveServerEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { m_server = std::make_unique<LiveServer>(); }
    void TearDown() override { m_server.reset(); }

private:
    std::unique_ptr<LiveServer> m_server;
};

// The initializer registers the environment before main() runs the tests; googletest owns it and
// deletes it.
[[maybe_unused]] ::testing::Environment *const g_environment =
    ::testing::AddGlobalTestEnvironment(new LiveServerEnvironment);

} // namespace

LiveServer &LiveServer::instance()
{
    Q_ASSERT(g_instance);
    return *g_instance;
}

LiveServer::LiveServer()
    : m_fixture(std::make_unique<ServerFixture>())
    , m_tap(std::make_shared<Tap>())
{
    for (const QString &path : {QStringLiteral("/datas"), QStringLiteral("/datasbb")}) {
        // Taken before the path is registered again, so the wrapper calls the factory that was
        // there and not itself.
        const module::RpcServer::Factory real = m_fixture->server().factory(path);
        m_fixture->server().addModule(
            path, [real, tap = m_tap](module::ServerContext &ctx, const module::ConnectionInfo &c) {
                return std::make_unique<Tapped>(real(ctx, c), tap);
            });
    }
    m_db = m_fixture->accounts().openAccountSet(QStringLiteral("demo"));
    g_instance = this;
}

LiveServer::~LiveServer()
{
    g_instance = nullptr;
    m_db.reset();
    m_fixture.reset();
}

quint16 LiveServer::port() const { return m_fixture->port(); }

QList<wire::Request> LiveServer::requests() const
{
    QMutexLocker lock(&m_tap->mutex);
    return m_tap->requests;
}

QStringList LiveServer::methods() const
{
    QStringList out;
    for (const wire::Request &r : requests())
        out.append(r.method);
    return out;
}

QStringList LiveServer::opened() const
{
    QStringList out;
    for (const wire::Request &r : requests())
        if (r.method == u"Open")
            out.append(r.params.value(QStringLiteral("provider")).toString());
    return out;
}

int LiveServer::count(const QString &method) const { return int(methods().count(method)); }

QCborMap LiveServer::lastParams(const QString &method) const
{
    // One snapshot, so that the size and the indexes belong to the same list while server threads
    // append.
    const QList<wire::Request> all = requests();
    for (qsizetype i = all.size() - 1; i >= 0; --i)
        if (all[i].method == method)
            return all[i].params;
    return {};
}

void LiveServer::clear()
{
    QMutexLocker lock(&m_tap->mutex);
    m_tap->requests.clear();
    m_tap->failures.clear();
}

void LiveServer::failOn(const QString &method, const QString &message)
{
    QMutexLocker lock(&m_tap->mutex);
    m_tap->failures.insert(method, message);
}

void LiveServer::exec(const QString &sql, const QVariantList &params) { m_db->execute(sql, params); }

QVariant LiveServer::value(const QString &sql, const QVariantList &params)
{
    return m_db->scalar(sql, params);
}

void LiveServer::inTransaction(const std::function<void()> &writes)
{
    // exec() uses the same connection, so its statements in `writes` fall inside this transaction;
    // if one throws, commit() is not reached.
    engine::Transaction t(*m_db);
    writes();
    t.commit();
}
