#pragma once

#include "server/app/serversettings.h"

#include <QString>

#include <memory>

namespace store {
class AccountStore;
}
namespace module {
class LoginThrottle;
class PostingRegistry;
class RpcServer;
class SessionRegistry;
class StatementLog;
struct ServerContext;
} // namespace module
namespace jetsql {
class Translator;
}

// The application server assembled from its settings: the data folder, the statement log, the
// translator, the posting handlers, the sessions and the transport with its modules (/datas,
// /datasbb). The program, the benches and the tests all build the server through this class.
class AppServer
{
public:
    // Creates the data folder and system database when missing; throws common::Error.
    explicit AppServer(const ServerSettings &settings);
    ~AppServer();

    // Listens on the settings' address and port (0: any free port); throws common::Error. Raises
    // the process's open-file limit first, as far as it may go.
    void listen();
    quint16 port() const;
    // Stops listening and ends every connection (also done by the destructor).
    void shutdown();

    const ServerSettings &settings() const { return m_settings; }
    store::AccountStore &accounts() { return *m_accounts; }
    module::StatementLog &log() { return *m_log; }
    module::PostingRegistry &postings() { return *m_postings; }
    module::SessionRegistry &sessions() { return *m_sessions; }
    module::RpcServer &server() { return *m_server; }

    // Raises the soft open-file limit to the hard one.
    static void raiseOpenFileLimit();

private:
    ServerSettings m_settings;
    std::unique_ptr<store::AccountStore> m_accounts;
    std::unique_ptr<module::StatementLog> m_log;
    std::unique_ptr<jetsql::Translator> m_translator;
    std::unique_ptr<module::PostingRegistry> m_postings;
    std::unique_ptr<module::SessionRegistry> m_sessions;
    std::unique_ptr<module::LoginThrottle> m_throttle;
    std::unique_ptr<module::ServerContext> m_context;
    std::unique_ptr<module::RpcServer> m_server;
};
