/*
 * Assembles the server from its parts and runs it. The constructor builds the helpers first, then
 * the context that joins them, then the RPC server on that context with its two modules. listen()
 * opens the port as a separate step, and shutdown() ends the service, at the latest from the
 * destructor.
 */
#include "server/app/appserver.h"

#include "server/engine/sqliteconnection.h"
#include "server/jetsql/translator.h"
#include "server/module/loginthrottle.h"
#include "server/module/posting.h"
#include "server/module/rpcserver.h"
#include "server/module/servercontext.h"
#include "server/module/statementlog.h"
#include "server/module/tdatas.h"
#include "server/module/tdatasbb.h"
#include "server/posting/postings.h"
#include "server/store/accountstore.h"

#include <sys/resource.h>

AppServer::AppServer(const ServerSettings &settings)
    : m_settings(settings)
{
    // Refers to the member copy, not the caller's settings, which need not outlive the
    // constructor.
    const module::ServerLimits &limits = m_settings.limits;
    jetsql::registerSqliteSupport();
    engine::SqliteConnection::setMemoryMap(limits.memoryMapBytes);
    m_accounts = std::make_unique<store::AccountStore>(m_settings.dataDir);
    m_accounts->init();
    m_log = std::make_unique<module::StatementLog>(limits.logStatementChars);
    m_translator = std::make_unique<jetsql::Translator>(
        engine::Dialect::Sqlite,
        jetsql::Translator::Options{limits.maxExpressionDepth, limits.translationCacheBytes});
    m_postings = std::make_unique<module::PostingRegistry>();
    posting::registerAll(*m_postings);
    m_sessions = std::make_unique<module::SessionRegistry>();
    m_throttle = std::make_unique<module::LoginThrottle>(limits.loginDelayMs, limits.maxLoginDelayMs);
    // Every pointer dereferenced here must be set by now. Their declaration order in the class
    // matters too: the server and the context are destroyed before the objects they were built
    // from.
    m_context = std::make_unique<module::ServerContext>(module::ServerContext{
        *m_accounts, *m_log, *m_translator, *m_postings, *m_sessions, *m_throttle, m_settings.limits});
    m_server = std::make_unique<module::RpcServer>(*m_context);
    m_server->addModule(QStringLiteral("/datas"),
                        [](module::ServerContext &ctx, const module::ConnectionInfo &c) {
                            return std::make_unique<module::TDatas>(ctx, c);
                        });
    m_server->addModule(QStringLiteral("/datasbb"),
                        [](module::ServerContext &ctx, const module::ConnectionInfo &c) {
                            return std::make_unique<module::TDatasBb>(ctx, c);
                        });
}

AppServer::~AppServer() { shutdown(); }

void AppServer::raiseOpenFileLimit()
{
    // With a soft limit of 1024 and a hard one of 4096, the soft one becomes 4096. A failing call
    // is ignored and the old limit stays.
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }
}

void AppServer::listen()
{
    raiseOpenFileLimit();
    module::RpcServer::Options options;
    options.address = m_settings.listen;
    options.port = m_settings.port;
    options.certificateFile = m_settings.tlsCert;
    options.keyFile = m_settings.tlsKey;
    m_server->listen(options);
}

// Asks the server, because with a configured port of 0 the settings keep the 0.
quint16 AppServer::port() const { return m_server->port(); }

void AppServer::shutdown()
{
    if (m_server)
        m_server->shutdown();
}
