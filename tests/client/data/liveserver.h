#pragma once

#include "common/wire.h"

#include <QCborMap>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class ServerFixture;
namespace engine {
class Connection;
}

// The real application server for the client tests, assembled as the program assembles it, in
// this process on a loopback port over a temporary data folder with the demo account set: one per
// test program, started before its first test. It notes every call the clients make (so that a
// test can check what the client sent) and lets a test write rows straight into the account set.
class LiveServer
{
public:
    static LiveServer &instance();
    LiveServer();
    ~LiveServer();

    quint16 port() const;
    ServerFixture &fixture() { return *m_fixture; }

    // The calls since the last clear(), in the order they arrived, on every connection.
    QList<wire::Request> requests() const;
    QStringList methods() const;
    QStringList opened() const; // the providers of Open
    int count(const QString &method) const;
    QCborMap lastParams(const QString &method) const;
    // Forgets the calls and the failures set up.
    void clear();
    // Every call of the method fails with this message until clear() (a server that is busy).
    void failOn(const QString &method, const QString &message);

    // Statements on the demo account set, beside the server (SQLite's dialect).
    void exec(const QString &sql, const QVariantList &params = {});
    QVariant value(const QString &sql, const QVariantList &params = {});
    // Runs the statements of `writes` in one transaction (many rows at once).
    void inTransaction(const std::function<void()> &writes);

    struct Tap;

private:
    std::unique_ptr<ServerFixture> m_fixture;
    std::unique_ptr<engine::Connection> m_db;
    std::shared_ptr<Tap> m_tap;
};
