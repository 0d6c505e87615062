/*
 * Assembles an AppServer in the test's own process, gives it an account set unless told not to,
 * and starts it listening. Both constructors keep the same order: settings, server, account set,
 * listen(). For PostgreSQL the account set is built once in a template database, and each fixture
 * attaches a copy of it.
 */
#include "tests/support/serverfixture.h"

#include "server/engine/postgresconnection.h"
#include "server/jetsql/translator.h"
#include "tests/support/pgtestcluster.h"

#include <QRegularExpression>

namespace {

// The demo account set in PostgreSQL, made once; each fixture gets a copy of its database.
QString demoCopy()
{
    static const QString templateName = [] {
        jetsql::registerSqliteSupport();
        const QString conninfo = pgtest::createDatabase();
        {
            // The inner scope closes this connection before the database serves as a template:
            // PostgreSQL refuses to copy one that has other sessions.
            engine::PostgresConnection c(conninfo);
            store::buildAccountSet(c, QStringLiteral("演示公司"), true);
        }
        return QRegularExpression(QStringLiteral("dbname=(\\S+)")).match(conninfo).captured(1);
    }();
    return pgtest::createDatabase(templateName);
}

} // namespace

ServerFixture::ServerFixture(bool demo, const QString &certFile, const QString &keyFile,
                             const module::ServerLimits &limits)
{
    ServerSettings settings;
    settings.dataDir = dataPath();
    // Port 0 lets the system pick a free one, which url() reads back from the server.
    settings.port = 0;
    settings.tlsCert = certFile;
    settings.tlsKey = keyFile;
    settings.limits = limits;
    m_app = std::make_unique<AppServer>(settings);
    if (demo)
        m_app->accounts().create(QStringLiteral("demo"), QStringLiteral("演示帐套"),
                                 QStringLiteral("演示公司"), true);
    m_app->listen();
}

ServerFixture::ServerFixture(engine::Dialect engine)
{
    ServerSettings settings;
    settings.dataDir = dataPath();
    settings.port = 0;
    m_app = std::make_unique<AppServer>(settings);
    if (engine == engine::Dialect::Postgres)
        m_app->accounts().attach(QStringLiteral("demo"), QStringLiteral("演示帐套"), demoCopy());
    else
        m_app->accounts().create(QStringLiteral("demo"), QStringLiteral("演示帐套"),
                                 QStringLiteral("演示公司"), true);
    m_app->listen();
}

// Runs while the data folder still exists: m_app and then m_dir are destroyed after this body.
ServerFixture::~ServerFixture() { m_app->shutdown(); }

QUrl ServerFixture::url(const QString &path) const
{
    return QUrl(QStringLiteral("ws://127.0.0.1:%1%2").arg(m_app->port()).arg(path));
}
