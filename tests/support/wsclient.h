#pragma once

#include "common/wire.h"

#include <QCborMap>
#include <QCborValue>
#include <QUrl>
#include <QWebSocket>

// A minimal synchronous client of the protocol for server tests.
class WsClient
{
public:
    explicit WsClient(const QUrl &url, bool ignoreSslErrors = false);
    bool connected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }

    // The reply to one call: result, or error code and message.
    wire::Reply call(const QString &method, const QCborMap &params = {});
    // The result of a call that must succeed (fails the test otherwise).
    QCborValue ok(const QString &method, const QCborMap &params = {});

    // Sends raw bytes as a binary (or text) frame and waits for a reply frame or a close.
    bool sendRaw(const QByteArray &frame, wire::Reply *reply, bool asText = false);

    // ConnectAct + Login as SYS with the empty password.
    void loginAsSys(const QString &account = QStringLiteral("demo"));

private:
    bool waitForReply(QByteArray &frame, int timeoutMs = 20000);
    QWebSocket m_socket;
    QList<QByteArray> m_frames;
    qint64 m_nextId = 1;
};

QCborMap map(std::initializer_list<std::pair<QString, QCborValue>> items);
