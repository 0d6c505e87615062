// How much a client dataset adds to reading rows from the server: the time to open and walk
// 100,000 rows through a ClientDataSet (and its table model), against the raw protocol calls
// that fetch the same rows (the server-side read as the client sees it), and the client's memory
// for those rows. The server is a small in-process one serving a generated document-line table,
// so both sides of each ratio read exactly the same frames.
#include "bench/tableserver.h"
#include "client/data/clientdataset.h"
#include "client/data/datasetmodel.h"
#include "client/data/remoteconnection.h"
#include "common/wire.h"

#include <QCborArray>
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QWebSocket>
#include <QWebSocketServer>

#include <cstdio>
#include <malloc.h>

using namespace clientdata;

namespace {

constexpr int kRows = 100000;

const BenchColumn kColumns[] = {
    {"ZBID", "integer", "WM", "", ""},   {"HH", "integer", "WM", "", ""},
    {"RQ", "date", "W", "", ""},         {"CKID", "integer", "W", "", ""},
    {"HPID", "integer", "W", "", ""},    {"aBH", "text", "R", "", ""},
    {"aPM", "text", "R", "", ""},        {"aGG", "text", "R", "", ""},
    {"aDW", "text", "R", "", ""},        {"SL", "float", "W", "", "#,0.###"},
    {"DJ", "float", "W", "", "#,0.###"}, {"NSL", "float", "W", "", "0.#"},
    {"DDID", "integer", "W", "", ""},    {"S1", "text", "W", "", ""},
    {"DJBH", "text", "W", "", ""},
};

QCborArray makeRow(int i)
{
    return QCborArray{
        i / 10 + 1,
        i % 10 + 1,
        QCborValue(QCborTag(wire::kTagDate), QDate(2031, 1, 1).addDays(i % 365).toString(Qt::ISODate)),
        i % 7 + 1,
        i % 5000 + 1,
        QStringLiteral("HP%1").arg(i % 5000, 5, 10, QLatin1Char('0')),
        QStringLiteral("货品名称%1").arg(i % 5000),
        QStringLiteral("规格%1").arg(i % 97),
        QStringLiteral("个"),
        double(i % 50) + 0.5,
        12.345 + i % 100,
        17.0,
        0,
        QString(),
        QStringLiteral("CS2031%1").arg(i / 10, 6, 10, QLatin1Char('0'))};
}

// The raw protocol: Open, then Fetch until the end, touching every row as the client does.
double rawRead(RemoteConnection &cn, int packet, qint64 *bytes = nullptr)
{
    QElapsedTimer t;
    t.start();
    QCborMap p;
    p.insert(QStringLiteral("provider"), QStringLiteral("pCgsh"));
    p.insert(QStringLiteral("packetSize"), packet);
    QCborMap r = cn.call(QStringLiteral("Open"), p).toMap();
    qint64 rows = r.value(QStringLiteral("rows")).toArray().size();
    qint64 size = r.toCborValue().toCbor().size();
    while (!r.value(QStringLiteral("eof")).toBool()) {
        QCborMap f;
        f.insert(QStringLiteral("cursor"), 1);
        r = cn.call(QStringLiteral("Fetch"), f).toMap();
        rows += r.value(QStringLiteral("rows")).toArray().size();
        if (bytes)
            size += r.toCborValue().toCbor().size();
    }
    if (bytes)
        *bytes = size;
    if (rows != kRows)
        std::fprintf(stderr, "raw read got %lld rows\n", rows);
    return double(t.nsecsElapsed()) / 1e6;
}

// Open and walk every row with the cursor, reading two fields of each as a window would.
double datasetWalk(RemoteConnection &cn, int packet, bool withModel)
{
    QElapsedTimer t;
    t.start();
    ClientDataSet ds(QStringLiteral("Cgsh"));
    ds.setConnection(&cn);
    ds.setProviderName(QStringLiteral("pCgsh"));
    ds.setPacketRecords(packet);
    std::unique_ptr<DataSetModel> model;
    if (withModel)
        model = std::make_unique<DataSetModel>(&ds);
    ds.open();
    Field *sl = ds.field(u"SL");
    Field *pm = ds.field(u"aPM");
    double total = 0;
    qint64 chars = 0;
    for (ds.first(); !ds.eof(); ds.next()) {
        total += sl->asFloat();
        chars += pm->asString().size();
    }
    if (ds.recordCount() != kRows || total <= 0 || chars <= 0)
        std::fprintf(stderr, "walk got %d rows\n", ds.recordCount());
    return double(t.nsecsElapsed()) / 1e6;
}

// Resident memory once the allocator has handed back the pages no longer in use, so that the
// difference counts what a dataset holds, not what an earlier one left free.
qint64 residentBytes()
{
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toLongLong() * 4096 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TableServer server(kColumns, kRows, makeRow);
    RemoteConnection cn;
    cn.setPort(server.port());
    cn.connectToServer();

    std::printf("client dataset over %d document lines of %zu columns (in-process server)\n", kRows,
                std::size(kColumns));
    qint64 wireBytes = 0;
    rawRead(cn, -1, &wireBytes); // warm-up, and the size on the wire
    for (int packet : {-1, 50}) {
        const double raw = rawRead(cn, packet);
        const double walk = datasetWalk(cn, packet, false);
        const double viewed = datasetWalk(cn, packet, true);
        std::printf(
            "packet %6d: raw protocol read %8.1f ms | open+walk %8.1f ms (%.2fx) | with a model %8.1f ms "
            "(%.2fx)\n",
            packet, raw, walk, walk / raw, viewed, viewed / raw);
    }

    // Memory: rows held by an open dataset, all fetched.
    const qint64 before = residentBytes();
    {
        ClientDataSet ds(QStringLiteral("Cgsh"));
        ds.setConnection(&cn);
        ds.setProviderName(QStringLiteral("pCgsh"));
        ds.open();
        const qint64 after = residentBytes();
        std::printf(
            "memory: %.1f MiB per 100,000 rows (%.0f bytes per row, target <= 250; %.0f bytes per row on "
            "the wire)\n",
            double(after - before) / (1024.0 * 1024.0) * 100000.0 / kRows, double(after - before) / kRows,
            double(wireBytes) / kRows);
        QElapsedTimer t;
        t.start();
        ds.setIndexFieldNames(QStringLiteral("aPM;HH"));
        std::printf("local sort of %d rows by a Chinese text and a number: %.1f ms\n", kRows,
                    double(t.nsecsElapsed()) / 1e6);
        t.restart();
        const double sum = ds.sum(u"SL");
        std::printf("first footer sum over %d rows: %.2f ms (then kept incrementally; sum %.1f)\n", kRows,
                    double(t.nsecsElapsed()) / 1e6, sum);
    }
    return 0;
}
