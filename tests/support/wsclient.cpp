/*
 * Wraps the signal-driven QWebSocket in calls that block. Frames are collected in m_frames by a
 * handler set up in the constructor, and waitForReply() runs a local event loop until one is
 * there, the socket closes or time runs out. call(), ok() and loginAsSys() build on each other on
 * top of that; sendRaw() skips the request encoding to send arbitrary bytes.
 */
#include "tests/support/wsclient.h"

#include <QEventLoop>
#include <QSslError>
#include <QTimer>

#include <gtest/gtest.h>

QCborMap map(std::initializer_list<std::pair<QString, QCborValue>> items)
{
    QCborMap m;
    for (const auto &[k, v] : items)
        m.insert(k, v);
    return m;
}

WsClient::WsClient(const QUrl &url, bool ignoreSslErrors)
{
    if (ignoreSslErrors) // a self-signed test certificate
        QObject::connect(&m_socket, &QWebSocket::sslErrors,
                         [this](const QList<QSslError> &) { m_socket.ignoreSslErrors(); });
    QObject::connect(&m_socket, &QWebSocket::binaryMessageReceived,
                     [this](const QByteArray &f) { m_frames.append(f); });
    // The loop ends on connect, on disconnect or after ten seconds, so the caller must check
    // connected() afterwards.
    QEventLoop loop;
    QObject::connect(&m_socket, &QWebSocket::connected, &loop, &QEventLoop::quit);
    QObject::connect(&m_socket, &QWebSocket::disconnected, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    m_socket.open(url);
    loop.exec();
}

bool WsClient::waitForReply(QByteArray &frame, int timeoutMs)
{
    // A frame already queued is returned without waiting. On a closed socket no signal would come
    // any more, and the loop would run for the full timeout.
    if (m_frames.isEmpty() && connected()) {
        QEventLoop loop;
        QObject::connect(&m_socket, &QWebSocket::binaryMessageReceived, &loop, &QEventLoop::quit);
        QObject::connect(&m_socket, &QWebSocket::disconnected, &loop, &QEventLoop::quit);
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (m_frames.isEmpty())
        return false;
    frame = m_frames.takeFirst();
    return true;
}

wire::Reply WsClient::call(const QString &method, const QCborMap &params)
{
    wire::Request r;
    r.id = m_nextId++;
    r.method = method;
    r.params = params;
    m_socket.sendBinaryMessage(wire::encodeRequest(r));
    wire::Reply reply;
    QByteArray frame;
    if (!waitForReply(frame)) {
        reply.ok = false;
        reply.errorCode = -1;
        reply.errorMessage = QStringLiteral("no reply");
        return reply;
    }
    wire::decodeReply(frame, reply);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and so compiles only in
    // void functions.
    EXPECT_EQ(reply.id, r.id);
    return reply;
}

QCborValue WsClient::ok(const QString &method, const QCborMap &params)
{
    const wire::Reply r = call(method, params);
    EXPECT_TRUE(r.ok) << qPrintable(method) << ": " << qPrintable(r.errorMessage);
    return r.result;
}

bool WsClient::sendRaw(const QByteArray &frame, wire::Reply *reply, bool asText)
{
    if (asText)
        m_socket.sendTextMessage(QString::fromUtf8(frame));
    else
        m_socket.sendBinaryMessage(frame);
    QByteArray answer;
    if (!waitForReply(answer, 5000))
        return false;
    return wire::decodeReply(answer, *reply);
}

void WsClient::loginAsSys(const QString &account)
{
    // A failed ASSERT leaves only this function; the calling test runs on unless it checks for the
    // failure.
    ASSERT_EQ(ok(QStringLiteral("ConnectAct"), map({{QStringLiteral("DataBaseName"), account}})).toInteger(),
              0);
    const QCborMap r =
        ok(QStringLiteral("Login"),
           map({{QStringLiteral("code"), QStringLiteral("SYS")}, {QStringLiteral("password"), QString()}}))
            .toMap();
    ASSERT_EQ(r.value(QStringLiteral("status")).toInteger(), 0);
}
