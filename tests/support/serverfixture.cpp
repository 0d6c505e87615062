#include "tests/support/serverfixture.h"

#include "server/module/tdatas.h"
#include "server/module/tdatasbb.h"

ServerFixture::ServerFixture(bool demo, const QString &certFile, const QString &keyFile)
{
    jetsql::registerSqliteSupport();
    m_accounts = std::make_unique<store::AccountStore>(m_dir.path() + QStringLiteral("/data"));
    m_accounts->init();
    if (demo)
        m_accounts->create(QStringLiteral("demo"), QStringLiteral("演示帐套"), QStringLiteral("演示公司"),
                           true);
    m_context = std::make_unique<module::ServerContext>(
        module::ServerContext{*m_accounts, m_log, m_translator, m_postings, m_sessions});
    m_server = std::make_unique<module::RpcServer>(*m_context);
    m_server->addModule(QStringLiteral("/datas"), [](module::ServerContext &ctx, const QString &peer) {
        return std::make_unique<module::TDatas>(ctx, peer);
    });
    m_server->addModule(QStringLiteral("/datasbb"), [](module::ServerContext &ctx, const QString &peer) {
        return std::make_unique<module::TDatasBb>(ctx, peer);
    });
    module::RpcServer::Options o;
    o.port = 0;
    o.certificateFile = certFile;
    o.keyFile = keyFile;
    m_server->listen(o);
}

ServerFixture::~ServerFixture() { m_server->shutdown(); }

QUrl ServerFixture::url(const QString &path) const
{
    return QUrl(QStringLiteral("ws://127.0.0.1:%1%2").arg(m_server->port()).arg(path));
}
