#pragma once

#include "common/wire.h"

#include <QCborMap>
#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QWebSocketServer>

#include <functional>

// A small in-process server that answers the client-server protocol over a real WebSocket, for
// testing the client data layer without the application server: providers are in-memory tables,
// free SQL is answered from texts registered beforehand, and apply writes rows in one
// all-or-nothing step like the server's transaction.
struct FakeColumn {
    QString name;
    QString type = QStringLiteral("text");
    QString flag = QStringLiteral("W");
    QString caption = QString();
    QString format = QString();
    int size = 0;
    bool isLong = false;
};

struct FakeTable {
    QList<FakeColumn> columns;
    QList<QVariantList> rows;
    int column(const QString &name) const;
};

class FakeServer : public QObject
{
    Q_OBJECT
public:
    FakeServer();
    ~FakeServer() override;
    quint16 port() const { return m_server.serverPort(); }

    FakeTable &table(const QString &provider) { return m_tables[provider]; }
    void setResult(const QString &commandText, const FakeTable &t) { m_results.insert(commandText, t); }
    QString serverDate = QStringLiteral("2031-07-09");

    // Refuses a row with the message it returns (empty: accepted).
    std::function<QString(const QString &provider, const QString &change, const QVariantMap &row)> refuse;
    // Values the server stores differently when it writes a row (defaults, posted figures).
    std::function<QVariantMap(const QString &provider, const QString &change, const QVariantMap &row)>
        changeOnWrite;
    // Answers of further methods; a handler throws common::Error for an error reply.
    QHash<QString, std::function<QCborValue(const QCborMap &)>> handlers;
    QStringList dropOn; // methods on which the server closes the connection instead of answering
    QStringList ignore; // methods never answered

    QList<wire::Request> requests;
    QStringList methods() const;
    QStringList opened() const; // providers (or command texts of free SQL) in the order opened
    int count(const QString &method) const;

private:
    QCborValue answer(const wire::Request &r);
    QCborValue open(const QCborMap &p);
    QCborValue fetch(const QCborMap &p);
    QCborValue apply(const QCborMap &p);
    QCborValue fetchLong(const QCborMap &p);

    QWebSocketServer m_server;
    QHash<QString, FakeTable> m_tables, m_results;
    struct Cursor {
        FakeTable table;
        int pos = 0;
        int packet = -1;
    };
    QHash<qint64, Cursor> m_cursors;
    qint64 m_nextCursor = 1;
};
