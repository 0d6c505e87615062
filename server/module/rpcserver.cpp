#include "server/module/rpcserver.h"

#include "common/error.h"
#include "common/wire.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QThread>
#include <QWebSocket>
#include <QWebSocketServer>

namespace module {

// A connection: its socket lives in the server's thread, which does the network work; its module
// instance lives in a thread of its own, which runs the calls one at a time in arrival order.
struct ConnectionLink {
    QWebSocket *socket = nullptr;
    QThread *thread = nullptr;
};

namespace {

// The module side of a connection, living in the connection's thread.
class Worker : public QObject
{
    Q_OBJECT
public:
    explicit Worker(std::unique_ptr<ModuleInstance> module)
        : m_module(std::move(module))
    { }

    void handle(const QByteArray &frame)
    {
        wire::Request request;
        QString why;
        if (!wire::decodeRequest(frame, request, &why)) {
            const int code = why.startsWith(u"a request") ? wire::InvalidRequest : wire::ParseError;
            Q_EMIT reply(wire::encodeError(request.id, code, why));
            return;
        }
        QByteArray answer;
        try {
            answer = wire::encodeResult(request.id, m_module->call(request.method, request.params));
        } catch (const common::Error &e) {
            answer = wire::encodeError(request.id, e.code() ? e.code() : int(wire::ServerError), e.message());
        } catch (const std::exception &e) {
            answer = wire::encodeError(request.id, wire::ServerError, QString::fromLocal8Bit(e.what()));
        }
        Q_EMIT reply(answer);
    }

Q_SIGNALS:
    void reply(const QByteArray &frame);

private:
    std::unique_ptr<ModuleInstance> m_module;
};

} // namespace

RpcServer::RpcServer(ServerContext &context, QObject *parent)
    : QObject(parent)
    , m_ctx(context)
{ }

RpcServer::~RpcServer() { shutdown(); }

void RpcServer::addModule(const QString &path, Factory factory)
{
    m_factories.insert(path, std::move(factory));
}

void RpcServer::listen(const Options &options)
{
    m_secure = !options.certificateFile.isEmpty() || !options.keyFile.isEmpty();
    m_server =
        new QWebSocketServer(QStringLiteral("appserver"),
                             m_secure ? QWebSocketServer::SecureMode : QWebSocketServer::NonSecureMode, this);
    if (m_secure) {
        QFile certFile(options.certificateFile), keyFile(options.keyFile);
        if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly))
            throw common::Error(QStringLiteral("cannot read the TLS certificate or key"));
        const QSslCertificate cert(&certFile, QSsl::Pem);
        const QByteArray keyPem = keyFile.readAll();
        QSslKey key(keyPem, QSsl::Rsa, QSsl::Pem);
        if (key.isNull())
            key = QSslKey(keyPem, QSsl::Ec, QSsl::Pem);
        if (cert.isNull() || key.isNull())
            throw common::Error(QStringLiteral("the TLS certificate or key is not valid PEM"));
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.setLocalCertificate(cert);
        ssl.setPrivateKey(key);
        ssl.setPeerVerifyMode(QSslSocket::VerifyNone);
        m_server->setSslConfiguration(ssl);
    }
    if (!m_server->listen(options.address, options.port))
        throw common::Error(QStringLiteral("cannot listen on %1:%2: %3")
                                .arg(options.address.toString())
                                .arg(options.port)
                                .arg(m_server->errorString()));
    connect(m_server, &QWebSocketServer::newConnection, this, &RpcServer::onNewConnection);
}

quint16 RpcServer::port() const { return m_server ? m_server->serverPort() : 0; }

void RpcServer::onNewConnection()
{
    while (QWebSocket *socket = m_server->nextPendingConnection()) {
        const QString path = socket->requestUrl().path();
        auto factory = m_factories.constFind(path);
        if (factory == m_factories.constEnd()) {
            socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("unknown path"));
            socket->deleteLater();
            continue;
        }
        socket->setMaxAllowedIncomingMessageSize(wire::kMaxMessageBytes);
        socket->setMaxAllowedIncomingFrameSize(wire::kMaxMessageBytes);
        const QString peer =
            QStringLiteral("%1:%2%3").arg(socket->peerAddress().toString()).arg(socket->peerPort()).arg(path);
        std::unique_ptr<ModuleInstance> module;
        try {
            module = (*factory)(m_ctx, peer);
        } catch (const common::Error &e) {
            socket->close(QWebSocketProtocol::CloseCodeAbnormalDisconnection, e.message());
            socket->deleteLater();
            continue;
        }
        auto link = std::make_shared<ConnectionLink>();
        link->socket = socket;
        link->thread = new QThread;
        auto *worker = new Worker(std::move(module));
        worker->moveToThread(link->thread);
        socket->setParent(this);
        connect(socket, &QWebSocket::binaryMessageReceived, worker,
                [worker](const QByteArray &frame) { worker->handle(frame); });
        connect(worker, &Worker::reply, socket, [socket](const QByteArray &frame) {
            if (socket->state() == QAbstractSocket::ConnectedState)
                socket->sendBinaryMessage(frame);
        });
        connect(socket, &QWebSocket::textMessageReceived, socket, [socket](const QString &) {
            socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("binary frames only"));
        });
        // A disconnect ends the thread once its current call is done; the module goes with it.
        connect(socket, &QWebSocket::disconnected, this, [this, link] { endConnection(link); });
        connect(link->thread, &QThread::finished, worker, &QObject::deleteLater);
        m_links.append(link);
        link->thread->start();
        Q_EMIT connectionCountChanged(int(m_links.size()));
    }
}

void RpcServer::endConnection(const std::shared_ptr<ConnectionLink> &link)
{
    if (!m_links.removeOne(link))
        return;
    link->thread->quit();
    link->thread->wait();
    delete link->thread;
    link->socket->deleteLater();
    Q_EMIT connectionCountChanged(int(m_links.size()));
}

void RpcServer::shutdown()
{
    if (m_server)
        m_server->close();
    while (!m_links.isEmpty()) {
        const auto link = m_links.first();
        link->socket->disconnect(this);
        link->socket->close(QWebSocketProtocol::CloseCodeGoingAway, QStringLiteral("server stopping"));
        endConnection(link);
    }
}

} // namespace module

#include "rpcserver.moc"
