/*
 * Takes sockets in, upgrades them to WebSockets and runs the calls they carry. A descriptor passes
 * from the listener through onIncoming and accept to onUpgraded, which gives the connection its
 * module, worker and thread. Frames then go from onMessage to Worker::handle and come back through
 * onReply, both ways as queued events, so a ConnectionLink is touched only in the server's thread
 * and needs no lock. The statement watch is shared with the worker, so that a cancel reaches a
 * running call. A connection ends in two steps: it is marked closing, and finish removes it once
 * its thread is done.
 */
#include "server/module/rpcserver.h"

#include "common/error.h"
#include "common/wire.h"
#include "server/engine/statementwatch.h"
#include "server/module/servercontext.h"
#include "server/module/serverlimits.h"
#include "server/module/statementlog.h"

#include <QDateTime>
#include <QFile>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>

#include <chrono>
#include <sys/resource.h>

namespace module {

// A connection: its sockets live in the server's thread, which does the network work; its module
// instance lives in a thread of its own, which runs the calls one at a time in arrival order.
struct ConnectionLink {
    // Stored as plain() gives it; together with peerPort it is how onUpgraded finds the link of an
    // upgraded socket.
    QHostAddress address;
    quint16 peerPort = 0;
    // Turns null by itself when the socket is deleted elsewhere, so it is tested before each use.
    QPointer<QTcpSocket> tcp;     // from the accept on
    QWebSocket *socket = nullptr; // once the handshake is done
    // Null until the upgrade succeeds; endConnection then has no thread to wait for and finishes
    // the link at once.
    QThread *thread = nullptr;    // with the module instance
    QObject *worker = nullptr;    // in that thread; deleted when it ends
    std::shared_ptr<engine::StatementWatch> watch;
    // Both times are milliseconds of now(), good only for differences.
    qint64 acceptedAt = 0;
    qint64 lastMessageAt = 0;
    // Copied from the module's answer to a call and never set back.
    bool authenticated = false;
    // Once set, frames and replies are dropped and the link no longer counts as live, though it
    // stays in m_links until finish.
    bool closing = false;
    int queued = 0; // requests handed to the module, not answered yet
    // Sum of the frame sizes behind queued; onReply takes off exactly what onMessage added.
    qint64 queuedBytes = 0;
};

// Hands accepted sockets to the server before anything is read from them.
class Listener : public QTcpServer
{
    Q_OBJECT
public:
    using QTcpServer::QTcpServer;

Q_SIGNALS:
    void incoming(qintptr descriptor);

protected:
    // The base class would build a QTcpSocket and queue it as pending; passing the raw descriptor
    // on lets onIncoming choose a plain or a TLS socket.
    void incomingConnection(qintptr descriptor) override { Q_EMIT incoming(descriptor); }
};

namespace {

// A steady clock: setting the system time neither expires a connection nor prolongs it.
qint64 now()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// An IPv4 client of a dual-stack socket counts as its IPv4 address.
QHostAddress plain(const QHostAddress &a)
{
    bool ok = false;
    const quint32 v4 = a.toIPv4Address(&ok);
    return ok ? QHostAddress(v4) : a;
}

// Descriptors one connection may hold: its socket, its thread's wake-up, and the files of an
// account set and of the system database (database, journal, shared memory).
constexpr int kFilesPerConnection = 8;
constexpr int kFilesKeptFree = 64;
constexpr int kHandshakeTimeoutMs = 10000;
constexpr uint kWorkerStackBytes = 8 * 1024 * 1024;

// The module side of a connection, living in the connection's thread.
class Worker : public QObject
{
    Q_OBJECT
public:
    // Built in the server's thread and then moved, so nothing here may depend on the current
    // thread. The log is held by reference and must outlive the worker.
    Worker(std::unique_ptr<ModuleInstance> module, std::shared_ptr<engine::StatementWatch> watch,
           qint64 maxReplyBytes, StatementLog &log, QString peer)
        : m_module(std::move(module))
        , m_watch(std::move(watch))
        , m_maxReplyBytes(maxReplyBytes)
        , m_log(log)
        , m_peer(std::move(peer))
    { }

    // Runs as one queued event per frame, so calls never overlap. It emits one reply for each
    // frame, except for those dropped after a cancel.
    void handle(const QByteArray &frame)
    {
        if (m_watch->cancelled())
            return; // the client is gone: what it still queued is dropped
        wire::Request request;
        QString why;
        QByteArray answer;
        QByteArrayView encoded; // the params, when the module reads them from their bytes
        // The head gives the method without decoding the params. encoded stays set only if the
        // head was readable and the module wants this method's params as bytes; otherwise it is
        // cleared, which makes the next test decode the whole frame.
        if (!wire::readRequestHead(frame, request, encoded) || !m_module->takesEncodedParams(request.method))
            encoded = QByteArrayView();
        if (encoded.isNull() && !wire::decodeRequest(frame, request, &why)) {
            // The error code is chosen by how the decoder's message begins, so that wording and
            // this test must change together.
            const int code = why.startsWith(u"a request") ? wire::InvalidRequest : wire::ParseError;
            answer = wire::encodeError(request.id, code, why);
            m_log.note(QStringLiteral("bad request: ") + why, m_peer);
        } else {
            // Failures are caught between beginCall and endCall, so that the watch sees the end of
            // a failed call too.
            m_watch->beginCall();
            // every failed call is noted for the administrator, with or without the statement echo
            const auto failed = [&](int code, const QString &message) {
                answer = wire::encodeError(request.id, code, message);
                m_log.note(request.method + QStringLiteral(" failed: ") + message, m_peer);
            };
            try {
                answer =
                    wire::encodeResult(request.id,
                                       encoded.isNull() ? m_module->call(request.method, request.params)
                                                        : m_module->callEncoded(request.method, encoded));
            } catch (const common::Error &e) {
                // An error that carries no code of its own, that is 0, is sent as ServerError.
                failed(e.code() ? e.code() : int(wire::ServerError), e.message());
            } catch (const std::exception &e) {
                failed(wire::ServerError, QString::fromLocal8Bit(e.what()));
            }
            m_watch->endCall();
            // The size is known only after encoding, so the full answer is built and then replaced
            // by a short error. With a limit of 64 * 1024 * 1024 bytes the message says 64 MB; a
            // limit of 0 turns the check off.
            if (m_maxReplyBytes > 0 && answer.size() > m_maxReplyBytes)
                answer = wire::encodeError(request.id, wire::ServerError,
                                           QStringLiteral("结果太大：一次最多传送 %1 MB，请分批读取。")
                                               .arg(m_maxReplyBytes / (1024 * 1024)));
        }
        // The login state and the frame size travel with the reply, so that the server's thread
        // need not ask the module, which may be in its next call by then.
        Q_EMIT reply(answer, m_module->authenticated(), frame.size());
        // after the requests that wait already: the next packet is read while the client reads this one
        QMetaObject::invokeMethod(this, &Worker::runIdle, Qt::QueuedConnection);
    }

    // Counts as a call of its own for the watch. No request waits for it, so a failure is only
    // logged.
    void runIdle()
    {
        if (m_watch->cancelled())
            return;
        m_watch->beginCall();
        try {
            m_module->idle();
        } catch (const std::exception &e) {
            m_log.note(QStringLiteral("reading ahead failed: ") + QString::fromLocal8Bit(e.what()), m_peer);
        }
        m_watch->endCall();
    }

Q_SIGNALS:
    void reply(const QByteArray &frame, bool authenticated, qint64 requestBytes);

private:
    std::unique_ptr<ModuleInstance> m_module;
    std::shared_ptr<engine::StatementWatch> m_watch;
    qint64 m_maxReplyBytes;
    StatementLog &m_log;
    QString m_peer;
};

} // namespace

RpcServer::RpcServer(ServerContext &context, QObject *parent)
    : QObject(parent)
    , m_ctx(context)
{ }

// Worker threads use m_ctx and report to this object, so they must have ended before the members
// go. A second shutdown finds no links and does nothing more.
RpcServer::~RpcServer() { shutdown(); }

// The path must equal the path of the client's URL exactly; adding the same path again replaces
// the earlier factory.
void RpcServer::addModule(const QString &path, Factory factory)
{
    m_factories.insert(path, std::move(factory));
}

// An unknown path gives an empty function, which the caller must test before calling.
RpcServer::Factory RpcServer::factory(const QString &path) const { return m_factories.value(path); }

void RpcServer::listen(const Options &options)
{
    // Either name alone turns TLS on, so a half-filled setting fails when the files are opened
    // instead of serving unencrypted connections.
    m_secure = !options.certificateFile.isEmpty() || !options.keyFile.isEmpty();
    if (m_secure) {
        QFile certFile(options.certificateFile), keyFile(options.keyFile);
        if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly))
            throw common::Error(QStringLiteral("cannot read the TLS certificate or key"));
        const QSslCertificate cert(&certFile, QSsl::Pem);
        const QByteArray keyPem = keyFile.readAll();
        // QSslKey must be told the algorithm, so RSA is tried first and EC if that gives a null
        // key. The bytes are read once beforehand because both tries need them.
        QSslKey key(keyPem, QSsl::Rsa, QSsl::Pem);
        if (key.isNull())
            key = QSslKey(keyPem, QSsl::Ec, QSsl::Pem);
        if (cert.isNull() || key.isNull())
            throw common::Error(QStringLiteral("the TLS certificate or key is not valid PEM"));
        m_ssl = std::make_unique<QSslConfiguration>(QSslConfiguration::defaultConfiguration());
        m_ssl->setLocalCertificate(cert);
        m_ssl->setPrivateKey(key);
        // Clients are not asked for a certificate of their own; the login tells who they are.
        m_ssl->setPeerVerifyMode(QSslSocket::VerifyNone);
    }
    const ServerLimits &limits = m_ctx.limits;
    // every connection holds files: never take more than the open-file limit leaves room for
    rlimit files{};
    m_cap = std::max(1, limits.maxConnections);
    // With an open-file limit of 1024 the room is (1024 - 64) / 8 = 120 connections, which
    // overrides a setting of 256. A very low limit still leaves a cap of 1.
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY)
        m_cap = std::max(
            1, std::min<int>(m_cap, int((qint64(files.rlim_cur) - kFilesKeptFree) / kFilesPerConnection)));

    // Non-secure even for wss: accept completes TLS on the socket first, and this object only does
    // the WebSocket handshake on sockets handed to it; it never listens itself.
    m_ws = new QWebSocketServer(QStringLiteral("appserver"), QWebSocketServer::NonSecureMode, this);
    // A login limit of 300000 ms gives 10000 here, one of 2000 ms gives 2000.
    m_ws->setHandshakeTimeout(std::min(kHandshakeTimeoutMs, std::max(100, limits.loginTimeoutMs)));
    connect(m_ws, &QWebSocketServer::newConnection, this, &RpcServer::onUpgraded);
    m_listener = new Listener(this);
    connect(m_listener, &Listener::incoming, this, &RpcServer::onIncoming);
    if (!m_listener->listen(options.address, options.port))
        throw common::Error(QStringLiteral("cannot listen on %1:%2: %3")
                                .arg(options.address.toString())
                                .arg(options.port)
                                .arg(m_listener->errorString()));
    m_sweep = new QTimer(this);
    // A tenth of the shortest limit, kept between 20 ms and 1 s: a shortest limit of 10000 gives
    // 1000, one of 500 gives 50.
    const int shortest = std::min({limits.loginTimeoutMs, limits.idleTimeoutMs, kHandshakeTimeoutMs});
    m_sweep->setInterval(std::clamp(shortest / 10, 20, 1000));
    connect(m_sweep, &QTimer::timeout, this, &RpcServer::sweep);
    m_sweep->start();
}

// With port 0 in the options the system picks one, and this tells which; it is 0 before listen.
quint16 RpcServer::port() const { return m_listener ? m_listener->serverPort() : 0; }

// Null counts every address. Sockets still in their handshake are included, closing links are not,
// even if their threads still run.
int RpcServer::liveConnections(const QHostAddress *from) const
{
    int n = 0;
    for (const auto &l : m_links)
        if (!l->closing && (!from || l->address == *from))
            ++n;
    return n;
}

int RpcServer::connectionCount() const
{
    int n = 0;
    for (const auto &l : m_links)
        if (!l->closing && l->socket)
            ++n;
    return n;
}

void RpcServer::onIncoming(qintptr descriptor)
{
    QTcpSocket *socket = m_secure ? new QSslSocket(this) : new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    const QHostAddress address = plain(socket->peerAddress());
    // No link exists yet, so dropping the socket is all there is to undo.
    const auto refuse = [socket] {
        socket->abort();
        socket->deleteLater();
    };
    // Checked before the total, so that an address already at its own limit cannot push out
    // another's connection.
    if (liveConnections(&address) >= m_ctx.limits.maxConnectionsPerAddress)
        return refuse();
    if (liveConnections() >= m_cap) {
        // full: the oldest connection that has not logged in makes room, or the newcomer goes
        std::shared_ptr<ConnectionLink> oldest;
        for (const auto &l : m_links)
            if (!l->closing && !l->authenticated && (!oldest || l->acceptedAt < oldest->acceptedAt))
                oldest = l;
        if (!oldest)
            return refuse();
        // The link is marked closing within this call, so it has left the live count before the
        // newcomer is added.
        close(oldest, QStringLiteral("server full"));
    }
    accept(socket, address);
}

void RpcServer::accept(QTcpSocket *socket, const QHostAddress &address)
{
    auto link = std::make_shared<ConnectionLink>();
    link->address = address;
    link->peerPort = socket->peerPort();
    link->tcp = socket;
    link->acceptedAt = link->lastMessageAt = now();
    // Listed before the handshake starts, so that unfinished handshakes count against the limits
    // and sweep can time them out.
    m_links.append(link);
    socket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    // A reply goes out at once: with Nagle's algorithm on, the last piece of a reply written in
    // more than one write waits for the client's acknowledgement of the first, which a client
    // may delay by tens of milliseconds.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // until the handshake is done, the socket's end is the connection's end
    connect(socket, &QAbstractSocket::disconnected, this, [this, link] {
        if (!link->socket)
            endConnection(link);
    });
    // Covers a socket deleted without a disconnected signal; if both arrive, endConnection ignores
    // the second.
    connect(socket, &QObject::destroyed, this, [this, link] {
        if (!link->socket)
            endConnection(link);
    });
    if (auto *ssl = qobject_cast<QSslSocket *>(socket)) {
        ssl->setSslConfiguration(*m_ssl);
        // The WebSocket handshake must wait for the TLS one. A client that never completes it is
        // ended by sweep.
        connect(ssl, &QSslSocket::encrypted, this, [this, ssl] { m_ws->handleConnection(ssl); });
        ssl->startServerEncryption();
    } else {
        m_ws->handleConnection(socket);
    }
}

void RpcServer::onUpgraded()
{
    // One signal may find several sockets pending, so the queue is emptied.
    while (QWebSocket *socket = m_ws->nextPendingConnection()) {
        std::shared_ptr<ConnectionLink> link;
        // The new QWebSocket does not say which link it came from, so address and port are
        // compared. Closing links are skipped, as a client may already be reusing the port of one.
        for (const auto &l : m_links)
            if (!l->socket && !l->closing && l->peerPort == socket->peerPort()
                && l->address == plain(socket->peerAddress()))
                link = l;
        const QString path = socket->requestUrl().path();
        const auto factory = m_factories.constFind(path);
        if (!link || factory == m_factories.constEnd()) {
            socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("unknown path"));
            socket->deleteLater();
            continue;
        }
        // From here on the TCP handlers set in accept do nothing, and the WebSocket's disconnected
        // signal ends the link.
        link->socket = socket;
        socket->setParent(this);
        const ServerLimits &limits = m_ctx.limits;
        socket->setMaxAllowedIncomingMessageSize(quint64(limits.maxMessageBytesBeforeLogin));
        socket->setMaxAllowedIncomingFrameSize(quint64(limits.maxMessageBytesBeforeLogin));
        // Made before the module, because the factory receives it in info.
        link->watch = std::make_shared<engine::StatementWatch>(limits.statementTimeoutMs);
        ConnectionInfo info;
        info.address = link->address.toString();
        info.peer = QStringLiteral("%1:%2%3").arg(info.address).arg(link->peerPort).arg(path);
        info.watch = link->watch;
        std::unique_ptr<ModuleInstance> module;
        try {
            // Runs in the server's thread, so a slow factory holds up every connection. If it
            // throws, the link has no thread yet and close finishes it directly.
            module = (*factory)(m_ctx, info);
        } catch (const common::Error &e) {
            close(link, e.message());
            continue;
        }
        link->thread = new QThread;
        link->thread->setStackSize(kWorkerStackBytes);
        // Created without a parent, since moveToThread refuses an object that has one.
        auto *worker =
            new Worker(std::move(module), link->watch, limits.maxMessageBytes, m_ctx.log, info.peer);
        worker->moveToThread(link->thread);
        link->worker = worker;
        connect(socket, &QWebSocket::binaryMessageReceived, this,
                [this, link](const QByteArray &frame) { onMessage(link, frame); });
        connect(worker, &Worker::reply, this,
                [this, link](const QByteArray &frame, bool authenticated, qint64 requestBytes) {
                    onReply(link, frame, authenticated, requestBytes);
                });
        connect(socket, &QWebSocket::textMessageReceived, this,
                [this, link](const QString &) { close(link, QStringLiteral("binary frames only")); });
        connect(socket, &QWebSocket::disconnected, this, [this, link] { endConnection(link); });
        // The worker is deleted in its own thread as that ends, and the module with it; the next
        // connection runs finish in the server's thread.
        connect(link->thread, &QThread::finished, worker, &QObject::deleteLater);
        connect(link->thread, &QThread::finished, this, [this, link] { finish(link); });
        link->thread->start();
        link->lastMessageAt = now();
        Q_EMIT connectionCountChanged(connectionCount());
    }
}

void RpcServer::onMessage(const std::shared_ptr<ConnectionLink> &link, const QByteArray &frame)
{
    if (link->closing || !link->thread)
        return;
    // With the defaults, a 65th waiting request closes the connection, and so do waiting frames of
    // more than 128 MB together, the new one included.
    const ServerLimits &limits = m_ctx.limits;
    link->lastMessageAt = now();
    // requests wait in memory for the module: a client may queue a few, not flood
    if (link->queued >= limits.maxQueuedRequests
        || link->queuedBytes + frame.size() > 2 * limits.maxMessageBytes)
        return close(link, QStringLiteral("too many requests waiting"));
    ++link->queued;
    link->queuedBytes += frame.size();
    auto *worker = static_cast<Worker *>(link->worker);
    // The worker is the context object: the call runs in its thread, and calls still queued when
    // it is deleted are discarded.
    QMetaObject::invokeMethod(
        worker, [worker, frame] { worker->handle(frame); }, Qt::QueuedConnection);
}

void RpcServer::onReply(const std::shared_ptr<ConnectionLink> &link, const QByteArray &frame,
                        bool authenticated, qint64 requestBytes)
{
    --link->queued;
    link->queuedBytes -= requestBytes;
    if (link->closing || !link->socket)
        return;
    const ServerLimits &limits = m_ctx.limits;
    // The larger sizes are set before the reply is sent, so a client may send a big message as
    // soon as it reads that its login succeeded.
    if (authenticated && !link->authenticated) {
        link->authenticated = true;
        link->socket->setMaxAllowedIncomingMessageSize(quint64(limits.maxMessageBytes));
        link->socket->setMaxAllowedIncomingFrameSize(quint64(limits.maxMessageBytes));
    }
    // a client that does not read its replies must not fill the server's memory with them
    if (link->socket->bytesToWrite() + frame.size() > limits.maxUnsentBytes)
        return close(link, QStringLiteral("replies not read"));
    link->socket->sendBinaryMessage(frame);
}

void RpcServer::close(const std::shared_ptr<ConnectionLink> &link, const QString &why)
{
    // Keeps a connection that hits several limits to one log line.
    if (link->closing)
        return;
    // the administrator sees which limit a client ran into
    QTextStream(stderr) << QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
                        << " closed " << link->address.toString() << ':' << link->peerPort << ": " << why
                        << Qt::endl;
    if (link->socket) {
        // close offers the client the reason; abort then drops the socket without waiting for an
        // answer.
        link->socket->close(QWebSocketProtocol::CloseCodePolicyViolated, why);
        link->socket->abort();
    } else if (link->tcp) {
        link->tcp->abort();
    }
    // abort may have led here already through the disconnected signal; the closing flag makes the
    // second call do nothing.
    endConnection(link);
}

void RpcServer::endConnection(const std::shared_ptr<ConnectionLink> &link)
{
    if (link->closing)
        return;
    // Set first, because the steps below can lead back here.
    link->closing = true;
    if (link->watch)
        link->watch->cancel(); // a running statement stops; queued calls are dropped
    if (link->thread)
        link->thread->quit(); // the thread ends on its own; finish() then clears up
    else
        finish(link);
    // Also sent when a handshake never finished; the count is then unchanged.
    Q_EMIT connectionCountChanged(connectionCount());
}

// The caller's link must not be a reference into m_links, as removing the entry would destroy it
// while it is still used.
void RpcServer::finish(const std::shared_ptr<ConnectionLink> &link)
{
    // Also the guard against finishing twice: the second call finds nothing to remove.
    if (!m_links.removeOne(link))
        return;
    if (link->thread) {
        link->thread->wait(); // finished already: returns at once
        delete link->thread;
        link->thread = nullptr;
    }
    // Deleted later, since this may be running inside a signal of that very socket.
    if (link->socket)
        link->socket->deleteLater();
    else if (link->tcp)
        link->tcp->deleteLater();
}

void RpcServer::sweep()
{
    const ServerLimits &limits = m_ctx.limits;
    const qint64 t = now();
    // A copy, because close can take a link out of m_links during the loop.
    const auto links = m_links;
    for (const auto &l : links) {
        if (l->closing)
            continue;
        // With the defaults: 10 s for the handshake, 300 s to log in, 8 h idle. A login or idle
        // limit of 0 is not applied, and a connection with calls waiting or running is not idle.
        if (!l->socket && t - l->acceptedAt > kHandshakeTimeoutMs)
            close(l, QStringLiteral("no handshake"));
        else if (!l->authenticated && limits.loginTimeoutMs > 0 && t - l->acceptedAt > limits.loginTimeoutMs)
            close(l, QStringLiteral("login timeout"));
        else if (l->authenticated && l->queued == 0 && limits.idleTimeoutMs > 0
                 && t - l->lastMessageAt > limits.idleTimeoutMs)
            close(l, QStringLiteral("idle timeout"));
    }
}

void RpcServer::shutdown()
{
    if (m_sweep)
        m_sweep->stop();
    if (m_listener)
        m_listener->close();
    const auto links = m_links;
    for (const auto &l : links) {
        // Every connection is cancelled before the second loop waits for any, so the threads wind
        // down side by side.
        if (l->watch)
            l->watch->cancel();
        if (l->socket) {
            // Cuts the way to endConnection; its work is done here, without the count signal.
            l->socket->disconnect(this);
            l->socket->close(QWebSocketProtocol::CloseCodeGoingAway, QStringLiteral("server stopping"));
        } else if (l->tcp) {
            l->tcp->disconnect(this);
            l->tcp->abort();
        }
        l->closing = true;
        if (l->thread)
            l->thread->quit();
    }
    // statements are stopped: the threads end promptly
    for (const auto &l : links) {
        if (l->thread) {
            // finish is called directly below, so the queued one is cut. The worker's own deletion
            // stays connected, as its receiver is the worker.
            l->thread->disconnect(this);
            l->thread->wait();
        }
        finish(l);
    }
}

} // namespace module

#include "rpcserver.moc"
