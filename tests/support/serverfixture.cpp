#include "tests/support/serverfixture.h"

ServerFixture::ServerFixture(bool demo, const QString &certFile, const QString &keyFile,
                             const module::ServerLimits &limits)
{
    ServerSettings settings;
    settings.dataDir = dataPath();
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

ServerFixture::~ServerFixture() { m_app->shutdown(); }

QUrl ServerFixture::url(const QString &path) const
{
    return QUrl(QStringLiteral("ws://127.0.0.1:%1%2").arg(m_app->port()).arg(path));
}
