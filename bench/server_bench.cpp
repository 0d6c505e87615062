// Server throughput against the engine itself, in one run:
//  - rows per second to open and fetch 100,000 rows through the server, against reading them
//    directly from SQLite in this process;
//  - rows per second to apply a 1,000-row delta, against the same inserts done directly.
#include "common/cborin.h"
#include "common/wire.h"
#include "server/app/appserver.h"
#include "server/engine/sqliteconnection.h"
#include "server/store/accountstore.h"

#include <QCborArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebSocket>

#include <cstdio>

namespace {

// A small blocking client with one request under way at a time: it sends a frame, runs an event
// loop until the next frame arrives and takes that as the reply. call() decodes a whole reply,
// rows() reads a large one in place.
class Client
{
public:
    explicit Client(const QUrl &url)
    {
        // Connected once for the life of the client; each reply lands in m_frame, where call() and
        // rows() pick it up.
        QObject::connect(&m_socket, &QWebSocket::binaryMessageReceived,
                         [this](const QByteArray &f) { m_frame = f; });
        // Only the connected signal ends this wait, so the server must be listening before a
        // client is made.
        QEventLoop loop;
        QObject::connect(&m_socket, &QWebSocket::connected, &loop, &QEventLoop::quit);
        m_socket.open(url);
        loop.exec();
    }
    QCborValue call(const QString &method, const QCborMap &params)
    {
        wire::Request r{m_next++, method, params};
        // Cleared before sending, so that a filled m_frame can only mean the new reply and not the
        // one before.
        m_frame.clear();
        m_socket.sendBinaryMessage(wire::encodeRequest(r));
        // The loop is needed only if the reply is not there yet; the check for an empty frame
        // avoids waiting for a second one that would not come. The connection ends with the local
        // loop object.
        QEventLoop loop;
        QObject::connect(&m_socket, &QWebSocket::binaryMessageReceived, &loop, &QEventLoop::quit);
        if (m_frame.isEmpty())
            loop.exec();
        wire::Reply reply;
        wire::decodeReply(m_frame, reply);
        // A failed call is reported but does not stop the bench; the caller gets whatever result
        // the reply holds.
        if (!reply.ok)
            std::fprintf(stderr, "%s failed: %s\n", qPrintable(method), qPrintable(reply.errorMessage));
        return reply.result;
    }

    // The rows of an Open or Fetch reply, read as the client dataset reads them: value by value
    // from the frame in place, numbers as numbers and texts decoded, never as a tree. Returns the
    // number of rows; `eof` and `cursor` as sent.
    qint64 rows(const QString &method, const QCborMap &params, bool *eof, qint64 *cursor = nullptr)
    {
        wire::Request r{m_next++, method, params};
        m_frame.clear();
        m_socket.sendBinaryMessage(wire::encodeRequest(r));
        QEventLoop loop;
        QObject::connect(&m_socket, &QWebSocket::binaryMessageReceived, &loop, &QEventLoop::quit);
        if (m_frame.isEmpty())
            loop.exec();
        using wire::CborIn;
        // Reads from m_frame itself, so no event loop may run until the reading is done, or a new
        // frame could replace the bytes.
        CborIn in(m_frame);
        QByteArray chunks;
        // Reads the head of an array or map and returns its count. For a map that is the number of
        // pairs, so each pass of a map loop must consume one key and one value.
        const auto length = [&] {
            CborIn::Major major;
            quint64 n = 0;
            quint8 info;
            in.head(major, n, info);
            return n;
        };
        const auto key = [&] {
            QByteArrayView k;
            in.text(k, chunks);
            return k;
        };
        qint64 count = 0, numbers = 0;
        qsizetype texts = 0;
        for (quint64 top = length(); top > 0 && in.ok(); --top) {
            if (key() != "result") {
                // A value that is not wanted must still be read past, or the next key would be
                // taken from the middle of it.
                in.skip();
                continue;
            }
            for (quint64 entries = length(); entries > 0 && in.ok(); --entries) {
                const QByteArrayView k = key();
                if (k == "rows") {
                    // Rows are counted as they are read, not taken from the announced length, so a
                    // reply that breaks off shows up as too few rows.
                    for (quint64 rows = length(); rows > 0 && in.ok(); --rows, ++count) {
                        for (quint64 cells = length(); cells > 0 && in.ok(); --cells) {
                            // Tries text, integer and real in turn and skips the rest, such as
                            // nulls. This relies on a reader that does not match leaving the value
                            // in place for the next one.
                            CborIn::Major major;
                            QByteArrayView text;
                            qint64 n;
                            double d;
                            if (in.peek(major) && major == CborIn::TextString && in.text(text, chunks))
                                texts += QString::fromUtf8(text).size();
                            else if (in.integer(n))
                                numbers += n;
                            else if (in.real(d))
                                numbers += qint64(d);
                            else
                                in.skip();
                        }
                    }
                } else if (k == "eof") {
                    // In CBOR, true is simple value 21 and false 20, so anything but a true sets
                    // eof to false.
                    CborIn::Major major;
                    quint64 value;
                    quint8 info;
                    *eof = in.head(major, value, info) && major == CborIn::Simple && info == 21; // true
                } else if (k == "cursor" && cursor) {
                    // Only Open asks for the cursor. Fetch passes no pointer, and a cursor entry
                    // is then skipped below.
                    in.integer(*cursor);
                } else {
                    in.skip();
                }
            }
        }
        if (!in.ok())
            std::fprintf(stderr, "%s: the reply could not be read\n", qPrintable(method));
        // main() requires a checksum other than zero, so the decoded values have a visible use.
        m_checksum += numbers + texts;
        return count;
    }

    qint64 checksum() const { return m_checksum; }

private:
    QWebSocket m_socket;
    QByteArray m_frame;
    qint64 m_next = 1;
    qint64 m_checksum = 0; // of the values read, so that reading them is not left out
};

// Builds a CBOR map from a list in braces; if a key comes twice, the last value wins.
QCborMap params(std::initializer_list<std::pair<QString, QCborValue>> items)
{
    QCborMap m;
    for (const auto &[k, v] : items)
        m.insert(k, v);
    return m;
}

} // namespace

// Fills a temporary account set, then times four things in turn: a direct read, a read through the
// server, a direct write and an applied delta. The server runs in this same process, and both
// sides use the same account set.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    constexpr int kRows = 100000, kDelta = 1000;
    // Declared before the server, so it is destroyed after it and the data files are removed last.
    QTemporaryDir dir;
    ServerSettings settings;
    settings.dataDir = dir.path() + QStringLiteral("/data");
    // Port 0 lets the system choose a free port; the real one is asked for after listen().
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
    // The session is set up before the clock starts: first the account set is chosen, then the
    // user logs in.
    client.call(QStringLiteral("ConnectAct"),
                params({{QStringLiteral("DataBaseName"), QStringLiteral("bench")}}));
    client.call(
        QStringLiteral("Login"),
        params({{QStringLiteral("code"), QStringLiteral("SYS")}, {QStringLiteral("password"), QString()}}));

    // read: direct
    QElapsedTimer t;
    t.start();
    // Counts the values that are not null, so that the direct loop really fetches each column; the
    // exit code checks it.
    qint64 direct = 0;
    {
        // Opening the account set is part of the direct time, here and in the direct write below.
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
    // Starts as true so that an Open without a readable answer ends the loop at once; served then
    // falls short and the exit code is 1.
    bool eof = true;
    qint64 cursor = 0;
    served += client.rows(QStringLiteral("Open"),
                          params({{QStringLiteral("provider"), QStringLiteral("pCgsh")},
                                  {QStringLiteral("commandText"), QStringLiteral("select * from CGSH")},
                                  {QStringLiteral("packetSize"), 1000}}),
                          &eof, &cursor);
    // The clock keeps running: this is the wait for the first 1,000 rows, while servedRead covers
    // the whole read.
    const double firstPacket = t.nsecsElapsed() / 1e6;
    while (!eof)
        served += client.rows(QStringLiteral("Fetch"), params({{QStringLiteral("cursor"), cursor}}), &eof);
    const double servedRead = t.nsecsElapsed() / 1e9;

    // write: direct inserts in one transaction
    t.restart();
    {
        auto c = accounts.openAccountSet(QStringLiteral("bench"));
        engine::Transaction tr(*c);
        // These IDs start at 100000 and those of the delta at 200000, so the two writes into the
        // same table never collide.
        for (int i = 0; i < kDelta; ++i)
            c->executeCached(QStringLiteral("insert into DQ(ID, MC) values (?, ?)"),
                             {100000 + i, QStringLiteral("区%1").arg(i)});
        // The commit lies inside the timed part, as the real cost of writing falls there.
        tr.commit();
    }
    const double directWrite = t.nsecsElapsed() / 1e9;

    // write: one apply of a 1,000-row delta
    QCborArray rows;
    // The delta is built before the clock restarts; encoding it into a frame still counts towards
    // the server's time.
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
    // Both sides read the same rows, so the ratio of speeds is direct time over server time: 0.2 s
    // direct and 0.4 s served give 0.5.
    std::printf("open %d rows:   direct %9.0f rows/s | server %9.0f rows/s | server/direct %.3f "
                "(target >= 0.5; first 1,000 rows after %.1f ms)\n",
                kRows, kRows / directRead, served / servedRead, directRead / servedRead, firstPacket);
    std::printf(
        "apply %d rows:  direct %9.0f rows/s | server %9.0f rows/s | server/direct %.3f (errors %lld)\n",
        kDelta, kDelta / directWrite, kDelta / servedWrite, directWrite / servedWrite,
        applied.value(QStringLiteral("errorCount")).toInteger());
    server.shutdown();
    // Success means that all rows arrived and values were read on both sides. The speed target and
    // the apply errors are only printed and do not affect the exit code.
    return served == kRows && direct > 0 && client.checksum() != 0 ? 0 : 1;
}
