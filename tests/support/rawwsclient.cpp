/*
 * Speaks the client side of WebSocket by hand over a blocking TCP socket. Outgoing data, from the
 * upgrade request to whole frames, goes through sendRaw(); incoming bytes gather in m_in, from
 * which handshake() and readFrame() cut what they need and leave the rest. call() joins post() and
 * readFrame() into one exchange, and login() is two such calls. handshake() must come before the
 * first frame is read, since it consumes the HTTP answer from the same buffer.
 */
#include "tests/support/rawwsclient.h"

#include <QCborMap>
#include <QElapsedTimer>

RawWsClient::RawWsClient(quint16 port, const QString &path, const QHostAddress &from)
    : m_path(path)
    , m_port(port)
{
    // Binding before the connect fixes the source address the server sees; the port is left to the
    // system.
    m_socket.bind(from);
    m_socket.connectToHost(QHostAddress::LocalHost, port);
    m_socket.waitForConnected(5000);
}

bool RawWsClient::handshake(int timeoutMs)
{
    sendRaw(QStringLiteral(
                "GET %1 HTTP/1.1\r\nHost: 127.0.0.1:%2\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n")
                .arg(m_path)
                .arg(m_port)
                .toLatin1());
    QElapsedTimer t;
    t.start();
    while (!m_in.contains("\r\n\r\n")) {
        if (!connected() || t.elapsed() > timeoutMs)
            return false;
        m_socket.waitForReadyRead(50);
        m_in += m_socket.readAll();
    }
    const qsizetype end = m_in.indexOf("\r\n\r\n") + 4;
    const bool upgraded = m_in.startsWith("HTTP/1.1 101");
    // Frames that arrived along with the HTTP answer stay in the buffer for readFrame().
    m_in.remove(0, end);
    return upgraded;
}

void RawWsClient::sendRaw(const QByteArray &bytes)
{
    if (!connected())
        return;
    m_socket.write(bytes);
    while (m_socket.bytesToWrite() > 0 && m_socket.waitForBytesWritten(5000)) { }
}

namespace {

// The length takes the shortest of three forms: 5 fits in the second byte, 300 becomes the marker
// 126 and the bytes 0x01 0x2c, and 65536 or more becomes 127 and eight bytes, highest first.
QByteArray header(quint64 length, quint8 opcode)
{
    QByteArray h;
    h.append(char(0x80 | opcode));
    if (length < 126) {
        h.append(char(0x80 | length));
    } else if (length < 65536) {
        h.append(char(0x80 | 126));
        h.append(char(length >> 8));
        h.append(char(length & 0xff));
    } else {
        h.append(char(0x80 | 127));
        for (int i = 7; i >= 0; --i)
            h.append(char((length >> (8 * i)) & 0xff));
    }
    h.append(QByteArray(4, '\0')); // a mask of zeros: the payload goes as it is
    return h;
}

} // namespace

void RawWsClient::sendHeader(quint64 length) { sendRaw(header(length, 2)); }

void RawWsClient::sendFrame(const QByteArray &payload, quint8 opcode)
{
    sendRaw(header(quint64(payload.size()), opcode) + payload);
}

bool RawWsClient::readFrame(QByteArray &payload, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (true) {
        // a whole frame in the buffer?
        if (m_in.size() >= 2) {
            const quint8 op = quint8(m_in[0]) & 0x0f;
            quint64 len = quint8(m_in[1]) & 0x7f;
            qsizetype at = 2;
            if (len == 126 && m_in.size() >= 4) {
                len = (quint64(quint8(m_in[2])) << 8) | quint8(m_in[3]);
                at = 4;
            } else if (len == 127 && m_in.size() >= 10) {
                len = 0;
                for (int i = 0; i < 8; ++i)
                    len = (len << 8) | quint8(m_in[2 + i]);
                at = 10;
            } else if (len >= 126) {
                // The extended length has not fully arrived, so -1 keeps the frame from being cut
                // until more bytes are in.
                at = -1;
            }
            // Only a complete frame is taken out; a partial one stays in m_in, also across a
            // timeout, for the next call to finish.
            if (at > 0 && quint64(m_in.size() - at) >= len) {
                const QByteArray body = m_in.mid(at, qsizetype(len));
                m_in.remove(0, at + qsizetype(len));
                if (op == 8)
                    return false; // closed by the server
                if (op == 2) {
                    payload = body;
                    return true;
                }
                continue; // ping, pong
            }
        }
        if (t.elapsed() > timeoutMs)
            return false;
        // A closed socket may still hold received bytes, so those are read before giving up.
        if (!connected() && m_socket.bytesAvailable() == 0)
            return false;
        m_socket.waitForReadyRead(50);
        m_in += m_socket.readAll();
    }
}

void RawWsClient::post(const QString &method, const QCborMap &params)
{
    wire::Request r;
    r.id = m_nextId++;
    r.method = method;
    r.params = params;
    sendFrame(wire::encodeRequest(r));
}

// The next binary frame counts as the reply, without comparing ids, so answers to earlier post()
// calls must be read first. A timeout, a close or an undecodable frame gives errorCode -1.
wire::Reply RawWsClient::call(const QString &method, const QCborMap &params, int timeoutMs)
{
    post(method, params);
    wire::Reply reply;
    QByteArray frame;
    if (!readFrame(frame, timeoutMs) || !wire::decodeReply(frame, reply)) {
        reply.ok = false;
        reply.errorCode = -1;
        reply.errorMessage = QStringLiteral("no reply");
    }
    return reply;
}

bool RawWsClient::waitClosed(int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        if (m_socket.state() != QAbstractSocket::ConnectedState)
            return true;
        m_socket.waitForReadyRead(50);
        m_in += m_socket.readAll();
        // a close frame from the server counts as closed
        if (m_in.size() >= 2 && (quint8(m_in[0]) & 0x0f) == 8)
            return true;
    }
    return m_socket.state() != QAbstractSocket::ConnectedState;
}

int RawWsClient::login(const QString &code, const QString &password, const QString &account)
{
    QCborMap act;
    act.insert(QStringLiteral("DataBaseName"), account);
    // A result that is no integer counts as -1, so only an explicit 0 goes on to Login.
    if (call(QStringLiteral("ConnectAct"), act).result.toInteger(-1) != 0)
        return -1;
    QCborMap p;
    p.insert(QStringLiteral("code"), code);
    p.insert(QStringLiteral("password"), password);
    const wire::Reply r = call(QStringLiteral("Login"), p);
    if (!r.ok)
        return -1;
    m_session = r.result.toMap().value(QStringLiteral("session")).toString();
    return int(r.result.toMap().value(QStringLiteral("status")).toInteger(-1));
}
