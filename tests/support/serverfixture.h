#pragma once

#include "server/jetsql/translator.h"
#include "server/module/posting.h"
#include "server/module/rpcserver.h"
#include "server/module/servercontext.h"
#include "server/module/statementlog.h"
#include "server/store/accountstore.h"

#include <QTemporaryDir>
#include <QUrl>

#include <memory>

// A real server in this process on an ephemeral loopback port, over a temporary data folder
// holding the demo account set "demo".
class ServerFixture
{
public:
    // With a certificate and key the server speaks wss://.
    explicit ServerFixture(bool demo = true, const QString &certFile = {}, const QString &keyFile = {});
    ~ServerFixture();

    QUrl url(const QString &path = QStringLiteral("/datas")) const;
    store::AccountStore &accounts() { return *m_accounts; }
    module::StatementLog &log() { return m_log; }
    module::PostingRegistry &postings() { return m_postings; }
    module::RpcServer &server() { return *m_server; }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<store::AccountStore> m_accounts;
    module::StatementLog m_log;
    jetsql::Translator m_translator;
    module::PostingRegistry m_postings;
    module::SessionRegistry m_sessions;
    std::unique_ptr<module::ServerContext> m_context;
    std::unique_ptr<module::RpcServer> m_server;
};
