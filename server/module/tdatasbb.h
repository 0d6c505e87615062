#pragma once

#include "server/module/moduleinstance.h"
#include "server/module/rowreader.h"
#include "server/module/servercontext.h"

#include <memory>
#include <optional>

namespace module {

class AccountDb;

// The report module instance of one client connection. It reads only, through a connection of
// its own to the account set of the session that attached it: a report never sees another
// client's account set or uncommitted postings.
class TDatasBb : public ModuleInstance
{
public:
    TDatasBb(ServerContext &context, ConnectionInfo connection);
    ~TDatasBb() override;

    QCborValue call(const QString &method, const QCborMap &params) override;
    void idle() override;
    bool authenticated() const override { return m_session.has_value(); }

    // The report datasets; each is served by provider "p" + its name, except adoPub (pBbPub).
    static const QStringList &datasets();
    // The dataset behind a provider name, or empty when there is none.
    static QString datasetOf(const QString &provider);

private:
    QCborValue attach(const QCborMap &p);

    ServerContext &m_ctx;
    ConnectionInfo m_connection;
    std::unique_ptr<AccountDb> m_db;
    std::optional<SessionRegistry::Entry> m_session;
    FilterSet m_filters;
    RowReader m_reader;
};

} // namespace module
