/*
 * Builds purchase receipts whose values all follow from the id, and saves them through an
 * appserver over a WebSocket. A Client connects and logs in while it is constructed; save() then
 * turns a receipt into the parameters of one Apply request, and call() sends it and waits for the
 * answer. Requests go out one at a time, with a local event loop making the asynchronous socket
 * look blocking. Equal ids give equal receipts, so different runs can be compared.
 */
#include "bench/receiptload.h"

#include <QCborArray>
#include <QEventLoop>

namespace bench {

namespace {

QCborMap cborMap(std::initializer_list<std::pair<QString, QCborValue>> items)
{
    QCborMap m;
    for (const auto &[k, v] : items)
        m.insert(k, v);
    return m;
}

// The lines' delta comes before the header's, and both go in one request. The number is repeated
// in each line and in the header, CS7 for id 7.
QCborMap applyParams(const Receipt &r)
{
    const QString number = QStringLiteral("CS%1").arg(r.id);
    QCborArray lines;
    for (int i = 0; i < r.lines.size(); ++i) {
        const Line &l = r.lines[i];
        lines.append(cborMap({{QStringLiteral("change"), QStringLiteral("insert")},
                              {QStringLiteral("new"),
                               cborMap({{QStringLiteral("ZBID"), r.id},
                                        {QStringLiteral("HH"), i + 1},
                                        {QStringLiteral("CKID"), r.warehouse},
                                        {QStringLiteral("HPID"), l.item},
                                        {QStringLiteral("SL"), l.quantity},
                                        {QStringLiteral("DJ"), l.price},
                                        {QStringLiteral("DJBH"), number}})}}));
    }
    const QCborMap header = cborMap({{QStringLiteral("ID"), r.id},
                                     {QStringLiteral("DJBH"), number},
                                     {QStringLiteral("GYSID"), r.supplier},
                                     {QStringLiteral("CKID"), r.warehouse},
                                     {QStringLiteral("CGLX"), r.kind},
                                     {QStringLiteral("ZHID"), r.account},
                                     {QStringLiteral("JE"), r.amount}});
    const QCborArray deltas{
        cborMap({{QStringLiteral("provider"), QStringLiteral("pCgsh")}, {QStringLiteral("rows"), lines}}),
        cborMap({{QStringLiteral("provider"), QStringLiteral("pCgshzb")},
                 {QStringLiteral("rows"),
                  QCborArray{cborMap({{QStringLiteral("change"), QStringLiteral("insert")},
                                      {QStringLiteral("new"), header}})}}})};
    return cborMap({{QStringLiteral("maxErrors"), 0}, {QStringLiteral("deltas"), deltas}});
}

} // namespace

// The remainders keep the references in small ranges starting at 1, so many receipts share the
// same rows. The amount starts at 0 and grows with the lines.
Receipt makeReceipt(qint64 id)
{
    Receipt r{id, int(id % 4) + 1, int(id % 3) + 1, int(id % 2) + 1, int(id % 3) + 1, 0, {}};
    for (int i = 0; i < kLines; ++i) {
        // Quantities run from 1 to 9 and prices from 10.0 to 99.9: id 1, line index 2 gives
        // quantity 4 and price 10 + 33 / 10.0 = 13.3.
        const Line l{int((id * kLines + i) % 20) + 1, int((id + i) % 9) + 1,
                     10 + (id * 7 + i * 13) % 900 / 10.0};
        r.amount += l.quantity * l.price;
        r.lines << l;
    }
    return r;
}

Client::Client(const QUrl &url, const QString &account)
{
    // Connected before the loops in call(), so a frame is already stored when its arrival ends the
    // wait.
    QObject::connect(&m_socket, &QWebSocket::binaryMessageReceived,
                     [this](const QByteArray &f) { m_frames << f; });
    QEventLoop loop;
    QObject::connect(&m_socket, &QWebSocket::connected, &loop, &QEventLoop::quit);
    // A disconnect ends the wait too; otherwise a connection closed before it was established
    // would leave the loop running.
    QObject::connect(&m_socket, &QWebSocket::disconnected, &loop, &QEventLoop::quit);
    m_socket.open(url);
    loop.exec();
    call(QStringLiteral("ConnectAct"), cborMap({{QStringLiteral("DataBaseName"), account}}));
    call(QStringLiteral("Login"),
         cborMap({{QStringLiteral("code"), QStringLiteral("SYS")}, {QStringLiteral("password"), QString()}}));
}

wire::Reply Client::call(const QString &method, const QCborMap &params)
{
    wire::Request r;
    r.id = ++m_id;
    r.method = method;
    r.params = params;
    m_socket.sendBinaryMessage(wire::encodeRequest(r));
    // A frame that has already arrived is taken without waiting.
    if (m_frames.isEmpty()) {
        QEventLoop loop;
        QObject::connect(&m_socket, &QWebSocket::binaryMessageReceived, &loop, &QEventLoop::quit);
        QObject::connect(&m_socket, &QWebSocket::disconnected, &loop, &QEventLoop::quit);
        loop.exec();
    }
    wire::Reply reply;
    // A connection lost while waiting leaves no frame, and it is reported like an undecodable one,
    // as a failed reply.
    if (m_frames.isEmpty() || !wire::decodeReply(m_frames.takeFirst(), reply)) {
        reply.ok = false;
        reply.errorMessage = QStringLiteral("no reply");
    }
    return reply;
}

// A reply that is ok is not enough: applied must be true and no errors counted. A missing applied
// reads as false, a missing errorCount as 0.
bool Client::save(const Receipt &r)
{
    const wire::Reply reply = call(QStringLiteral("Apply"), applyParams(r));
    return reply.ok && reply.result.toMap().value(QStringLiteral("applied")).toBool()
        && reply.result.toMap().value(QStringLiteral("errorCount")).toInteger() == 0;
}

} // namespace bench
