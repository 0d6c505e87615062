#pragma once

#include "common/wire.h"

#include <QByteArray>
#include <QHostAddress>
#include <QTcpSocket>

// A WebSocket client on a bare TCP socket, for hostile tests: it connects from a chosen loopback
// address (so that one test can play clients on several addresses) and can send any bytes,
// broken and unfinished frames included. Everything blocks; no event loop is needed.
class RawWsClient
{
public:
    explicit RawWsClient(quint16 port, const QString &path = QStringLiteral("/datas"),
                         const QHostAddress &from = QHostAddress(QStringLiteral("127.0.0.2")));

    bool connected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    // The upgrade request and its 101 answer.
    bool handshake(int timeoutMs = 5000);

    // One masked frame (opcode 2: binary, 1: text).
    void sendFrame(const QByteArray &payload, quint8 opcode = 2);
    // The header of a binary frame that promises `length` bytes; its payload follows with sendRaw().
    void sendHeader(quint64 length);
    void sendRaw(const QByteArray &bytes);

    // The next binary frame the server sends; false when it closes or nothing comes in time.
    bool readFrame(QByteArray &payload, int timeoutMs = 10000);
    wire::Reply call(const QString &method, const QCborMap &params = {}, int timeoutMs = 20000);
    // Sends a request without waiting for its reply.
    void post(const QString &method, const QCborMap &params = {});
    // True when the server closes the connection within the time.
    bool waitClosed(int timeoutMs);

    // ConnectAct and Login; the login's status (0 logged in).
    int login(const QString &code, const QString &password, const QString &account = QStringLiteral("demo"));
    // The session token of the last successful login.
    const QString &session() const { return m_session; }

private:
    QTcpSocket m_socket;
    QByteArray m_in;
    QString m_path;
    quint16 m_port;
    qint64 m_nextId = 1;
    QString m_session;
};
