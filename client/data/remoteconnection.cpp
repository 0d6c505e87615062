/*
 * Carries calls over one WebSocket and makes the asynchronous socket look synchronous. send()
 * registers an entry under a new id, onBinary() fills the entry whose id a reply names, and
 * waitFor() runs a local event loop until that entry is done or lost or the time is up. Other
 * events run inside those loops, so calls can nest. The frame that comes back is either decoded
 * into a value by resultOf() or handed on whole by checkedFrame(). Connecting and waiting both
 * hold back window repaints for a short time.
 */
#include "client/data/remoteconnection.h"

#include "common/error.h"
#include "common/wire.h"

#include <QCborArray>
#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>

#include <utility>

namespace clientdata {

namespace {
const QString kLost = QStringLiteral("与服务器的连接已断开");
const QString kTimeout = QStringLiteral("服务器没有响应");
const QString kNotConnected = QStringLiteral("没有连接服务器");

// While a call waits for its reply, the windows' repaints wait too, for a short while: a reply that
// comes at once is shown by one paint of where it leaves the window, not by a paint of every step on
// the way (each paint of a full grid lays out its text again). A wait that lasts lets them through,
// so a slow server never leaves a window unpainted. Waits nest: the outermost one counts.
class PaintDeferral : public QObject
{
public:
    // Counted from the outermost enter(); a nested wait does not start it again.
    static constexpr int kHoldMs = 100;

    // The deferral of the application's thread, or null on another thread (which paints nothing).
    static PaintDeferral *forThisThread()
    {
        QCoreApplication *app = QCoreApplication::instance();
        if (!app || QThread::currentThread() != app->thread())
            return nullptr;
        // Turns null when the application deletes its child, so a later application gets a new
        // deferral instead of a dangling pointer.
        static QPointer<PaintDeferral> instance;
        if (!instance)
            instance = new PaintDeferral(app);
        return instance;
    }

    // Only the first of nested waits installs the filter and starts the timer. Each enter() needs
    // one leave(), or the filter stays installed.
    void enter()
    {
        if (m_depth++ > 0)
            return;
        m_holding = true;
        m_release.start(kHoldMs);
        QCoreApplication::instance()->installEventFilter(this);
    }
    // The last wait to end hands the repaints back at once, without sitting out the rest of the
    // hold time.
    void leave()
    {
        if (--m_depth > 0)
            return;
        QCoreApplication::instance()->removeEventFilter(this);
        m_release.stop();
        release();
    }

protected:
    bool eventFilter(QObject *receiver, QEvent *e) override
    {
        // A filter on the application sees the events of all its objects, so everything but a held
        // repaint must pass. Once the hold time is over repaints pass too, though the filter stays
        // until the outermost leave().
        if (!m_holding || e->type() != QEvent::UpdateRequest)
            return false;
        // Returning true swallows the event, so the receiver is remembered or its repaint would be
        // lost. Repeated requests of one window fold into one.
        if (!m_held.contains(receiver))
            m_held.append(receiver);
        return true;
    }

private:
    explicit PaintDeferral(QObject *parent)
        : QObject(parent)
    {
        m_release.setSingleShot(true);
        connect(&m_release, &QTimer::timeout, this, &PaintDeferral::release);
    }
    // Called by the timer and again by the outermost leave(); the second call finds an empty list.
    // m_holding must be false when the posted events arrive, or the filter would take them again.
    void release()
    {
        m_holding = false;
        // The list is emptied before posting, and a window destroyed during the wait is skipped
        // because its pointer has turned null.
        for (const QPointer<QObject> &r : std::exchange(m_held, {}))
            if (r) // as the window asked for it
                QCoreApplication::postEvent(r, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    }

    int m_depth = 0;
    bool m_holding = false;
    QTimer m_release;
    QList<QPointer<QObject>> m_held;
};

// Holds the windows' repaints while it lives, as a wait for the server does.
class PaintHold
{
public:
    // Ties leave() to the scope, so the count stays right when a wait ends by an exception. On a
    // thread other than the application's it does nothing.
    PaintHold()
        : m_deferral(PaintDeferral::forThisThread())
    {
        if (m_deferral)
            m_deferral->enter();
    }
    ~PaintHold()
    {
        if (m_deferral)
            m_deferral->leave();
    }
    Q_DISABLE_COPY_MOVE(PaintHold)

private:
    QPointer<PaintDeferral> m_deferral;
};
} // namespace

RemoteConnection::RemoteConnection(QString path, QObject *parent)
    : QObject(parent)
    , m_path(std::move(path))
{ }

RemoteConnection::~RemoteConnection()
{
    for (const auto &w : std::as_const(m_waiting))
        w->lost = true;
    if (m_socket) {
        // Cut off first, so that abort() cannot call onDisconnected() and emit connectionLost()
        // from an object being destroyed.
        m_socket->disconnect(this);
        m_socket->abort();
        delete m_socket;
    }
}

// The socket is made once and reused for later connects, so its signals are wired a single time.
void RemoteConnection::ensureSocket()
{
    if (m_socket)
        return;
    m_socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    m_socket->setMaxAllowedIncomingMessageSize(quint64(wire::kMaxMessageBytes));
    m_socket->setMaxAllowedIncomingFrameSize(quint64(wire::kMaxMessageBytes));
    // This must be connected before waitFor() connects to the same signal. Qt calls slots in the
    // order of connection, so the entry is marked done by the time the waiting loop looks at it.
    connect(m_socket, &QWebSocket::binaryMessageReceived, this, &RemoteConnection::onBinary);
    connect(m_socket, &QWebSocket::disconnected, this, &RemoteConnection::onDisconnected);
}

bool RemoteConnection::isConnected() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

// Waits in a local loop until the socket connects, fails or closes, or the time is up. When
// already connected it returns at once and does not run the after-connect function again.
void RemoteConnection::connectToServer()
{
    if (isConnected())
        return;
    // Copied at each connect, so a change of host on the followed connection takes effect at the
    // next one here. The followed object must still exist then.
    if (m_follow) {
        m_host = m_follow->m_host;
        m_port = m_follow->m_port;
        m_tls = m_follow->m_tls;
        m_ssl = m_follow->m_ssl;
        m_hasSsl = m_follow->m_hasSsl;
        m_timeoutMs = m_follow->m_timeoutMs;
    }
    ensureSocket();
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        m_socket->abort();
    QUrl url;
    url.setScheme(m_tls ? QStringLiteral("wss") : QStringLiteral("ws"));
    url.setHost(m_host);
    url.setPort(m_port);
    url.setPath(m_path);
    if (m_tls && m_hasSsl)
        m_socket->setSslConfiguration(m_ssl);

    QEventLoop loop;
    QString failure;
    bool timedOut = false;
    auto c1 = connect(m_socket, &QWebSocket::connected, &loop, &QEventLoop::quit);
    auto c2 = connect(m_socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), &loop,
                      [&](QAbstractSocket::SocketError) {
                          failure = m_socket->errorString();
                          loop.quit();
                      });
    auto c3 = connect(m_socket, &QWebSocket::disconnected, &loop, &QEventLoop::quit);
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    // Without a timer the loop ends only by a signal of the socket.
    if (m_timeoutMs > 0)
        timer.start(m_timeoutMs);
    const PaintHold paints;
    // While this is set, onDisconnected() does not emit connectionLost(): the caller learns of a
    // failed attempt from the exception.
    m_connecting = true;
    m_socket->open(url);
    // If the socket is connected already, its signal has passed and the loop would have nothing
    // but the timer to wake it.
    if (m_socket->state() != QAbstractSocket::ConnectedState)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    m_connecting = false;
    disconnect(c1);
    disconnect(c2);
    disconnect(c3);
    // The state decides, not the signal that ended the loop. failure is empty when no socket error
    // was reported, and the general text is used then.
    if (!isConnected()) {
        m_socket->abort();
        if (timedOut)
            throw common::Error(kTimeout);
        throw common::Error(failure.isEmpty() ? kNotConnected : failure);
    }
    // The function runs on the open connection and may make calls of its own. If it throws, the
    // connection is closed, so none stays open with its setup half done, and the same exception
    // goes on to the caller.
    if (m_afterConnect) {
        try {
            m_afterConnect(*this);
        } catch (...) {
            disconnectFromServer();
            throw;
        }
    }
}

// close() asks for an orderly end, and abort() forces it if the socket is not unconnected right
// after. onDisconnected() is then called directly, so waiting calls end whether or not the socket
// gave its signal.
void RemoteConnection::disconnectFromServer()
{
    if (!m_socket)
        return;
    if (m_socket->state() != QAbstractSocket::UnconnectedState) {
        m_socket->close();
        if (m_socket->state() != QAbstractSocket::UnconnectedState)
            m_socket->abort();
    }
    onDisconnected();
}

// Flags the entries before the table lets go of them. A waitFor() in progress holds its own
// reference and sees the flag; a call sent but not yet waited for is later missing from the table,
// and its wait throws.
void RemoteConnection::onDisconnected()
{
    for (const auto &w : std::as_const(m_waiting))
        w->lost = true;
    m_waiting.clear();
    if (!m_connecting)
        Q_EMIT connectionLost();
}

void RemoteConnection::onBinary(const QByteArray &frame)
{
    // the head names the call; the body is read by whoever waits for it
    wire::ReplyHead head;
    // When the head cannot be read by itself, the whole frame is decoded for its id. A frame that
    // fails both ways is dropped, and the call it was meant for goes on waiting.
    if (!wire::readReplyHead(frame, head)) {
        wire::Reply r;
        if (!wire::decodeReply(frame, r))
            return;
        head.id = r.id;
    }
    // A reply that matches no entry, such as one for a call given up, is ignored.
    if (const std::shared_ptr<Waiting> w = m_waiting.value(head.id)) {
        w->done = true;
        w->frame = frame;
    }
}

QCborValue RemoteConnection::call(const QString &method, const QCborMap &params)
{
    return resultOf(exchange(method, params));
}

QCborValue RemoteConnection::callEncoded(const QString &method, const QByteArray &encodedParams)
{
    return resultOf(waitFor(send([&](qint64 id) { return wire::encodeRequest(id, method, encodedParams); })));
}

QCborValue RemoteConnection::resultOf(const QByteArray &frame)
{
    wire::Reply reply;
    wire::decodeReply(frame, reply);
    if (!reply.ok)
        throw common::Error(reply.errorMessage, reply.errorCode);
    return reply.result;
}

QByteArray RemoteConnection::callFrame(const QString &method, const QCborMap &params)
{
    return checkedFrame(exchange(method, params));
}

// Leaves an entry in m_waiting that stays until waitFrame() takes it or the connection goes down.
qint64 RemoteConnection::sendCall(const QString &method, const QCborMap &params)
{
    return send([&](qint64 id) {
        wire::Request req;
        req.id = id;
        req.method = method;
        req.params = params;
        return wire::encodeRequest(req);
    });
}

// frameOf receives the id because the frame has to contain it. Connecting comes before the id is
// drawn, since the after-connect function may make calls that draw ids themselves.
qint64 RemoteConnection::send(const std::function<QByteArray(qint64 id)> &frameOf)
{
    if (!isConnected()) {
        if (!m_autoConnect)
            throw common::Error(kNotConnected);
        connectToServer();
    }
    // Ids go on counting across reconnects, so within this object a reply is not taken for that of
    // another call.
    const qint64 id = m_nextId++;
    const QByteArray frame = frameOf(id);
    // Registered before sending, so the reply finds its entry; registered after frameOf, so a
    // frame that cannot be built leaves none behind.
    m_waiting.insert(id, std::make_shared<Waiting>());
    m_socket->sendBinaryMessage(frame);
    return id;
}

QByteArray RemoteConnection::waitFrame(qint64 id) { return checkedFrame(waitFor(id)); }

// A good reply costs only the reading of its head, which matters for long results. Other frames
// are decoded in full to get the error's text and code, and one that turns out to be in order is
// passed on.
QByteArray RemoteConnection::checkedFrame(QByteArray frame)
{
    // only the head is read here: the error, if there is one
    wire::ReplyHead head;
    if (wire::readReplyHead(frame, head) && !head.error)
        return frame;
    wire::Reply reply;
    if (!wire::decodeReply(frame, reply))
        throw common::Error(QStringLiteral("服务器的回答无法读取。"));
    if (!reply.ok)
        throw common::Error(reply.errorMessage, reply.errorCode);
    return frame;
}

QByteArray RemoteConnection::exchange(const QString &method, const QCborMap &params)
{
    return waitFor(sendCall(method, params));
}

// Takes each reply once: the entry is removed however the wait ends, so a second wait for the same
// id throws as if the connection were lost.
QByteArray RemoteConnection::waitFor(qint64 id)
{
    const std::shared_ptr<Waiting> w = m_waiting.value(id);
    if (!w) // the connection went down since the call was sent
        throw common::Error(kLost);
    const auto forget = qScopeGuard([&] { m_waiting.remove(id); });
    QWebSocket *socket = m_socket;
    // A call started by an event inside this loop runs a loop of its own. This one cannot end
    // before that call returns, even if its own reply is already there.
    QEventLoop loop;
    bool timedOut = false;
    // The loop wakes on every frame; the flag tells whether it was ours.
    auto c1 = connect(socket, &QWebSocket::binaryMessageReceived, &loop, [&] {
        if (w->done)
            loop.quit();
    });
    auto c2 = connect(socket, &QWebSocket::disconnected, &loop, &QEventLoop::quit);
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    // Started once for the whole wait, so replies to other calls do not extend the limit.
    if (m_timeoutMs > 0)
        timer.start(m_timeoutMs);
    const PaintHold paints;
    // A nested call may have received this reply already (replies of one connection come in order).
    while (!w->done && !w->lost && !timedOut && socket->state() == QAbstractSocket::ConnectedState)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    disconnect(c1);
    disconnect(c2);

    // done is tested first, so a reply that came just as the time ran out still counts.
    // Disconnecting after a timeout also ends the other calls waiting on this connection.
    if (!w->done) {
        if (timedOut) {
            // The reply may still come; the connection cannot be trusted for later calls.
            disconnectFromServer();
            throw common::Error(kTimeout);
        }
        throw common::Error(kLost);
    }
    return std::move(w->frame);
}

QString RemoteConnection::serverDate() { return call(QStringLiteral("GetServerDate")).toString(); }

// A result that is not an integer reads as -1, the failure value.
int RemoteConnection::getAccounts() { return int(call(QStringLiteral("GetAccounts")).toInteger(-1)); }

int RemoteConnection::connectAct(const QString &accountNo)
{
    QCborMap p;
    p.insert(QStringLiteral("ServerName"), QString());
    p.insert(QStringLiteral("DataBaseName"), accountNo);
    p.insert(QStringLiteral("User"), QString());
    p.insert(QStringLiteral("Password"), QString());
    return int(call(QStringLiteral("ConnectAct"), p).toInteger(-1));
}

// Name and text travel as one array, name first. The result is dropped, but an error reply still
// throws.
void RemoteConnection::setFilter(const QString &datasetName, const QString &filterText)
{
    QCborMap p;
    p.insert(QStringLiteral("Filter"), QCborArray{datasetName, filterText});
    call(QStringLiteral("SetFilter"), p);
}

RemoteConnection::LoginResult RemoteConnection::login(const QString &code, const QString &password)
{
    QCborMap p;
    p.insert(QStringLiteral("code"), code);
    p.insert(QStringLiteral("password"), password);
    const QCborMap m = call(QStringLiteral("Login"), p).toMap();
    LoginResult r;
    // A reply without a numeric status reads as 1, so it does not pass for a login.
    r.status = int(m.value(QStringLiteral("status")).toInteger(1));
    // The session token is replaced only here, so a refused login leaves an earlier token in
    // place.
    if (r.status == 0) {
        r.id = m.value(QStringLiteral("id")).toInteger();
        r.code = m.value(QStringLiteral("code")).toString();
        r.name = m.value(QStringLiteral("name")).toString();
        r.group = m.value(QStringLiteral("group")).toString();
        m_session = m.value(QStringLiteral("session")).toString();
    }
    return r;
}

void RemoteConnection::changePassword(const QString &oldPassword, const QString &newPassword)
{
    QCborMap p;
    p.insert(QStringLiteral("oldPassword"), oldPassword);
    p.insert(QStringLiteral("newPassword"), newPassword);
    call(QStringLiteral("ChangePassword"), p);
}

QString RemoteConnection::nextBillNo(const QString &prefix, const QString &date, const QString &key)
{
    QCborMap p;
    p.insert(QStringLiteral("prefix"), prefix);
    p.insert(QStringLiteral("date"), date);
    p.insert(QStringLiteral("key"), key);
    return call(QStringLiteral("NextBillNo"), p).toString();
}

// With count 10 and a reply of 501 the caller may use 501 to 510. A result that is not an integer
// comes back as 0.
qint64 RemoteConnection::nextId(const QString &table, qint64 count)
{
    QCborMap p;
    p.insert(QStringLiteral("table"), table);
    if (count != 1)
        p.insert(QStringLiteral("count"), count);
    return call(QStringLiteral("NextId"), p).toInteger();
}

// Stores nothing here and leaves m_session alone. When it runs as the after-connect function, a
// refusal throws and so closes the new connection.
void RemoteConnection::attach(const QString &sessionToken)
{
    QCborMap p;
    p.insert(QStringLiteral("session"), sessionToken);
    call(QStringLiteral("Attach"), p);
}

} // namespace clientdata
