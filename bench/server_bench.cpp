// Server throughput against the engine itself, in one run:
//  - rows per second to open and fetch 100,000 rows through the server, against reading them
//    directly from SQLite in this process;
//  - rows per second to apply a 1,000-row delta, against the same inserts done directly.
#include "common/wire.h"
#include "server/app/appserver.h"
#include "server/engine/sqliteconnection.h"
#include "server/store/accountstore.h"

#include <QCborArray>
#include <QCborStreamReader>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebSocket>

#include <cstdio>

namespace {

class Client
{
public:
    explicit Client(const QUrl &url)
    {
        QObject::connect(&m_socket, &QWebSocket::binaryMessageReceived,
                         [this](const QByteArray &f) { m_frame = f; });
        QEventLoop loop;
        QObject::connect(&m_socket, &QWebSocket::connected, &loop, &QEventLoop::quit);
        m_socket.open(url);
        loop.exec();
    }
    QCborValue call(const QString &method, const QCborMap &params)
    {
        wire::Request r{m_next++, method, params};
        m_frame.clear();
        m_socket.sendBinaryMessage(wire::encodeRequest(r));
        QEventLoop loop;
        QObject::connect(&m_socket, &QWebSocket::binaryMessageReceived, &loop, &QEventLoop::quit);
        if (m_frame.isEmpty())
            loop.exec();
        wire::Reply reply;
        wire::decodeReply(m_frame, reply);
        if (!reply.ok)
            std::fprintf(stderr, "%s failed: %s\n", qPrintable(method), qPrintable(reply.errorMessage));
        return reply.result;
    }

    // The rows of an Open or Fetch reply, read as the client dataset reads them: value by value
    // from the frame, never as a tree. Returns the number of rows; `eof` and `cursor` as sent.
    qint64 rows(const QString &method, const QCborMap &params, bool *eof, qint64 *cursor = nullptr)
    {
        wire::Request r{m_next++, method, params};
        m_frame.clear();
        m_socket.sendBinaryMessage(wire::encodeRequest(r));
        QEventLoop loop;
        QObject::connect(&m_socket, &QWebSocket::binaryMessageReceived, &loop, &QEventLoop::quit);
        if (m_frame.isEmpty())
            loop.exec();
        qint64 count = 0;
        QCborStreamReader reader(m_frame);
        reader.enterContainer();
        while (reader.hasNext()) {
            const QString key = QCborValue::fromCbor(reader).toString();
            if (key != u"result") {
                reader.next();
                continue;
            }
            reader.enterContainer();
            while (reader.hasNext()) {
                const QString k = QCborValue::fromCbor(reader).toString();
                if (k == u"rows") {
                    reader.enterContainer();
                    while (reader.hasNext()) {
                        reader.enterContainer();
                        while (reader.hasNext())
                            wire::readValue(reader);
                        reader.leaveContainer();
                        ++count;
                    }
                    reader.leaveContainer();
                } else if (k == u"eof") {
                    *eof = QCborValue::fromCbor(reader).toBool();
                } else if (k == u"cursor" && cursor) {
                    *cursor = QCborValue::fromCbor(reader).toInteger();
                } else {
                    reader.next();
                }
            }
            reader.leaveContainer();
        }
        return count;
    }

private:
    QWebSocket m_socket;
    QByteArray m_frame;
    qint64 m_next = 1;
};

QCborMap params(std::initializer_list<std::pair<QString, QCborValue>> items)
{
    QCborMap m;
    for (const auto &[k, v] : items)
        m.insert(k, v);
    return m;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    constexpr int kRows = 100000, kDelta = 1000;
    QTemporaryDir dir;
    ServerSettings settings;
    settings.dataDir = dir.path() + QStringLiteral("/data");
    settings.port = 0;
    AppServer server(settings);
    store::AccountStore &accounts = server.accounts();
    accounts.create(QStringLiteral("bench"), QStringLiteral("bench"));
    {
        auto c = accounts.openAccountSet(QStringLiteral("bench"));
        engine::Transaction t(*c);
        for (int i = 0; i < kRows; ++i)
            c->execute(QStringLiteral("insert into CGSH(ZBID, HH, RQ, CKID, HPID, SL, DJ, NSL, DJBH) "
                                      "values (?, ?, '2026-01-05', 1, ?, ?, ?, 17, ?)"),
                       {i / 10 + 1, i % 10 + 1, i % 500 + 1, double(i % 7 + 1), 3.25 + i % 11,
                        QStringLiteral("CS202601%1").arg(i / 10 + 1, 4, 10, QLatin1Char('0'))});
        t.commit();
    }

    server.listen();
    Client client(QUrl(QStringLiteral("ws://127.0.0.1:%1/datas").arg(server.port())));
    client.call(QStringLiteral("ConnectAct"),
                params({{QStringLiteral("DataBaseName"), QStringLiteral("bench")}}));
    client.call(
        QStringLiteral("Login"),
        params({{QStringLiteral("code"), QStringLiteral("SYS")}, {QStringLiteral("password"), QString()}}));

    // read: direct
    QElapsedTimer t;
    t.start();
    qint64 direct = 0;
    {
        auto c = accounts.openAccountSet(QStringLiteral("bench"));
        auto rows = c->query(QStringLiteral("select * from CGSH"));
        while (rows->next())
            for (int i = 0; i < rows->columnCount(); ++i)
                direct += rows->value(i).isValid();
    }
    const double directRead = t.nsecsElapsed() / 1e9;

    // read: through the server in packets of 1,000 rows
    t.restart();
    qint64 served = 0;
    bool eof = true;
    qint64 cursor = 0;
    served += client.rows(QStringLiteral("Open"),
                          params({{QStringLiteral("provider"), QStringLiteral("pCgsh")},
                                  {QStringLiteral("commandText"), QStringLiteral("select * from CGSH")},
                                  {QStringLiteral("packetSize"), 1000}}),
                          &eof, &cursor);
    const double firstPacket = t.nsecsElapsed() / 1e6;
    while (!eof)
        served += client.rows(QStringLiteral("Fetch"), params({{QStringLiteral("cursor"), cursor}}), &eof);
    const double servedRead = t.nsecsElapsed() / 1e9;

    // write: direct inserts in one transaction
    t.restart();
    {
        auto c = accounts.openAccountSet(QStringLiteral("bench"));
        engine::Transaction tr(*c);
        for (int i = 0; i < kDelta; ++i)
            c->executeCached(QStringLiteral("insert into DQ(ID, MC) values (?, ?)"),
                             {100000 + i, QStringLiteral("区%1").arg(i)});
        tr.commit();
    }
    const double directWrite = t.nsecsElapsed() / 1e9;

    // write: one apply of a 1,000-row delta
    QCborArray rows;
    for (int i = 0; i < kDelta; ++i)
        rows.append(params({{QStringLiteral("change"), QStringLiteral("insert")},
                            {QStringLiteral("new"),
                             params({{QStringLiteral("ID"), 200000 + i},
                                     {QStringLiteral("MC"), QStringLiteral("区%1").arg(i)}})}}));
    t.restart();
    const QCborMap applied =
        client
            .call(QStringLiteral("Apply"),
                  params({{QStringLiteral("maxErrors"), 0},
                          {QStringLiteral("deltas"),
                           QCborArray{params({{QStringLiteral("provider"), QStringLiteral("pDq")},
                                              {QStringLiteral("rows"), rows}})}}}))
            .toMap();
    const double servedWrite = t.nsecsElapsed() / 1e9;

    std::printf("server throughput against SQLite in this process\n");
    std::printf("open %d rows:   direct %9.0f rows/s | server %9.0f rows/s | server/direct %.3f "
                "(target >= 0.5; first 1,000 rows after %.1f ms)\n",
                kRows, kRows / directRead, served / servedRead, directRead / servedRead, firstPacket);
    std::printf(
        "apply %d rows:  direct %9.0f rows/s | server %9.0f rows/s | server/direct %.3f (errors %lld)\n",
        kDelta, kDelta / directWrite, kDelta / servedWrite, directWrite / servedWrite,
        applied.value(QStringLiteral("errorCount")).toInteger());
    server.shutdown();
    return served == kRows && direct > 0 ? 0 : 1;
}
