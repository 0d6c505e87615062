#pragma once

#include "server/app/appserver.h"
#include "server/engine/connection.h"
#include "server/module/posting.h"
#include "server/module/rpcserver.h"
#include "server/module/statementlog.h"
#include "server/store/accountstore.h"

#include <QTemporaryDir>
#include <QUrl>

#include <memory>

// The real server, assembled as the program assembles it, in this process on an ephemeral
// loopback port over a temporary data folder holding the demo account set "demo".
class ServerFixture
{
public:
    // With a certificate and key the server speaks wss://; limits replace the defaults.
    explicit ServerFixture(bool demo = true, const QString &certFile = {}, const QString &keyFile = {},
                           const module::ServerLimits &limits = {});
    // The demo account set on the engine given: on PostgreSQL a fresh copy of one made once per
    // test program, in the throwaway cluster of the tests.
    explicit ServerFixture(engine::Dialect engine);
    ~ServerFixture();

    QUrl url(const QString &path = QStringLiteral("/datas")) const;
    quint16 port() const { return m_app->port(); }
    QString dataPath() const { return m_dir.path() + QStringLiteral("/data"); }
    AppServer &app() { return *m_app; }
    store::AccountStore &accounts() { return m_app->accounts(); }
    module::StatementLog &log() { return m_app->log(); }
    module::PostingRegistry &postings() { return m_app->postings(); }
    module::RpcServer &server() { return m_app->server(); }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<AppServer> m_app;
};
