#pragma once

#include "server/module/moduleinstance.h"
#include "server/module/rowreader.h"
#include "server/module/servercontext.h"

#include <QCborMap>
#include <QCborValue>
#include <QHash>
#include <QString>

#include <memory>
#include <optional>

namespace engine {
class Connection;
}

namespace module {

class AccountDb;
class AccountSetAdmin;
struct Provider;

// The main module instance of one client connection: binds to one account set (ConnectAct),
// logs its user in, serves rows by provider name, applies saved changes with their postings, and
// runs the custom operations. Calls arrive one at a time. Every method of docs/protocol.md's
// "/datas" section is a case of call().
class TDatas : public ModuleInstance
{
public:
    TDatas(ServerContext &context, ConnectionInfo connection);
    ~TDatas() override;

    // Runs one call; failures throw common::Error (its code is the reply's error code, or
    // wire::ServerError when 0).
    QCborValue call(const QString &method, const QCborMap &params) override;
    bool takesEncodedParams(const QString &method) const override;
    QCborValue callEncoded(const QString &method, QByteArrayView params) override;
    void idle() override;

    bool loggedIn() const { return m_operator.has_value(); }
    bool authenticated() const override { return loggedIn(); }
    const QString &accountCode() const { return m_accountCode; }

private:
    QCborValue getServerDate(const QCborMap &p);
    QCborValue getAccounts(const QCborMap &p);
    QCborValue connectAct(const QCborMap &p);
    QCborValue getUsers(const QCborMap &p);
    QCborValue login(const QCborMap &p);
    QCborValue changePassword(const QCborMap &p);
    QCborValue open(const QCborMap &p);
    QCborValue fetch(const QCborMap &p);
    QCborValue closeCursor(const QCborMap &p);
    QCborValue fetchLong(const QCborMap &p);
    QCborValue execute(const QCborMap &p);
    QCborValue apply(const QCborMap &p);
    QByteArrayView m_encodedParams; // of the call running, when its params came as bytes
    QCborValue setFilter(const QCborMap &p);
    QCborValue nextBillNo(const QCborMap &p);
    QCborValue nextId(const QCborMap &p);

    AccountDb &accountDb();
    AccountDb &systemDb();
    AccountDb &dbFor(const Provider &provider);
    // Reads the rest of every open cursor so that the connection is free for a new statement.
    void drainCursors();
    QString statementFor(const Provider &provider, const QCborMap &p, bool withFilter) const;
    std::unique_ptr<AccountDb> openDb(std::unique_ptr<engine::Connection> c, const QString &what);

    ServerContext &m_ctx;
    ConnectionInfo m_connection;
    QString m_accountCode;
    std::unique_ptr<AccountDb> m_account;
    std::unique_ptr<AccountDb> m_system;
    std::optional<Operator> m_operator;
    QString m_sessionToken;
    FilterSet m_filters;
    RowReader m_reader;
    std::unique_ptr<AccountSetAdmin> m_admin; // account-set management, made on first use
};

} // namespace module
