// Exploding a production plan of 200 products through bills of material five levels deep (about
// 20,000 material lines) as the material requirement plan's picker does through a real appserver
// (bills read a level at a time, each once), against one recursive query run directly on SQLite
// over the same file. Prints the times and the ratio measured in this run.
#include "bench/benchlogin.h"
#include "bench/benchsqlite.h"
#include "client/data/clientdataset.h"
#include "client/documents/billexplosion.h"
#include "client/shell/sqlroutines.h"
#include "tests/support/appserverprocess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <cstdio>
#include <sqlite3.h>

namespace {

// With 4 sub-assemblies per product and 3 parts on each of the next three levels, every product
// reaches 4 * 3 * 3 * 3 = 108 material lines, 21,600 for all 200.
constexpr int kProducts = 200;
constexpr int kPool = 100;      // shared sub-assemblies on each of the three middle levels
constexpr int kMaterials = 300; // the raw materials of the last level
constexpr double kPlanned = 10;
// item IDs: products, then the pools of levels 2 to 4, then the materials
constexpr int kFirstProduct = 10001;
// The ranges follow one another without overlap: products 10001 to 10200, level 2 from 10201,
// level 3 from 10301, level 4 from 10401, materials 10501 to 10800. n must stay below the size of
// its level, or the ID falls into the next range.
int itemId(int level, int n)
{
    switch (level) {
    case 1: return kFirstProduct + n;
    case 5: return kFirstProduct + kProducts + 3 * kPool + n;
    default: return kFirstProduct + kProducts + (level - 2) * kPool + n;
    }
}

// Items and audited bills written straight into the account set before the server starts: a
// product has 4 sub-assemblies, each level below 3 parts, the fifth level raw materials.
void generate(const QString &dataDir)
{
    sqlite3 *db = nullptr;
    const QByteArray path = (dataDir + QStringLiteral("/demo/QxData.db")).toUtf8();
    check(sqlite3_open(path.constData(), &db), db);
    // One transaction holds all 3,000 inserts (800 items, 500 bills, 1,700 lines); without it
    // SQLite would commit each row separately.
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    sqlite3_stmt *item = nullptr, *header = nullptr, *line = nullptr;
    check(sqlite3_prepare_v2(db,
                             "insert into HP(ID, BH, HPLBID, PM, DW, JJ, ZT) values (?, ?, 1, ?, '个', ?, 1)",
                             -1, &item, nullptr),
          db);
    check(sqlite3_prepare_v2(
              db, "insert into SC_BOMZB(ID, DJBH, RQ, HPID, uFlag) values (?, ?, '2026-01-01', ?, 1)", -1,
              &header, nullptr),
          db);
    check(sqlite3_prepare_v2(
              db, "insert into SC_BOM(ZBID, HH, HPID, SL, PARENTID, DJBH) values (?, ?, ?, ?, ?, ?)", -1,
              &line, nullptr),
          db);
    const auto addItem = [&](int id) {
        const QByteArray code = QStringLiteral("B%1").arg(id).toUtf8();
        sqlite3_bind_int(item, 1, id);
        // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because the byte array dies
        // when the lambda returns while the binding outlives it.
        sqlite3_bind_text(item, 2, code.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(item, 3, code.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(item, 4, 1 + id % 50);
        check(sqlite3_step(item), db);
        // A statement has to be reset before its parameters can be bound again for the next item.
        sqlite3_reset(item);
    };
    int bill = 900000;
    const auto addBill = [&](int product, const QList<int> &parts) {
        ++bill;
        const QByteArray no = QStringLiteral("BOM%1").arg(bill).toUtf8();
        sqlite3_bind_int(header, 1, bill);
        sqlite3_bind_text(header, 2, no.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(header, 3, product);
        check(sqlite3_step(header), db);
        sqlite3_reset(header);
        int hh = 0;
        for (int part : parts) {
            sqlite3_bind_int(line, 1, bill);
            // The increment here also feeds the quantity below, so the two bindings must keep
            // their order.
            sqlite3_bind_int(line, 2, ++hh);
            sqlite3_bind_int(line, 3, part);
            // Quantities run from 1 to 3. The first line of product 10001 is part 10201 with hh 1,
            // and 10202 % 3 is 2, so its quantity is 3.
            sqlite3_bind_double(line, 4, 1 + (part + hh) % 3);
            sqlite3_bind_int(line, 5, product);
            sqlite3_bind_text(line, 6, no.constData(), -1, SQLITE_TRANSIENT);
            check(sqlite3_step(line), db);
            sqlite3_reset(line);
        }
    };
    for (int n = 0; n < kProducts; ++n)
        addItem(itemId(1, n));
    for (int level = 2; level <= 4; ++level)
        for (int n = 0; n < kPool; ++n)
            addItem(itemId(level, n));
    for (int n = 0; n < kMaterials; ++n)
        addItem(itemId(5, n));
    // The offsets 0, 17, 41 and 73 differ modulo 100, so a product never lists the same
    // sub-assembly twice. Products 100 apart share all four, as 10001 and 10101 do.
    for (int n = 0; n < kProducts; ++n)
        addBill(itemId(1, n),
                {itemId(2, n % kPool), itemId(2, (n + 17) % kPool), itemId(2, (n + 41) % kPool),
                 itemId(2, (n + 73) % kPool)});
    for (int level = 2; level <= 4; ++level)
        for (int n = 0; n < kPool; ++n) {
            // Only level 4 draws on the 300 materials; the others draw on a pool of 100. The three
            // parts of a bill differ for every n: on level 4, n = 40 gives materials 120, 121 and
            // 282.
            const int below = level + 1, size = below == 5 ? kMaterials : kPool;
            addBill(itemId(level, n),
                    {itemId(below, (n * 3) % size), itemId(below, (n * 3 + 1) % size),
                     itemId(below, (n * 7 + 2) % size)});
        }
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_finalize(item);
    sqlite3_finalize(header);
    sqlite3_finalize(line);
    sqlite3_close(db);
}

// Both sides fill one of these, a line for each way a material is reached, so that their work can
// be compared as well as their times.
struct Result {
    int lines = 0;
    double quantity = 0;
};

// The client's way: the picker's explosion, its bills read through the server.
Result throughServer()
{
    // One explosion object serves all 200 products, so sub-assemblies they share can be reused,
    // and it is built anew on each call, so it carries nothing over to the next round.
    documents::BillExplosion bills(documents::serverBillReader());
    Result r;
    for (int n = 0; n < kProducts; ++n)
        for (const documents::BillPart &p : bills.explode(itemId(1, n), kPlanned)) {
            ++r.lines;
            r.quantity += p.quantity;
        }
    return r;
}

// The same materials by one recursive query on SQLite.
Result direct(sqlite3 *db)
{
    // The seed takes the lines of the planned products' audited bills, and each step multiplies
    // the quantity down one level: 10 planned with a line of 3 gives 30. UNION ALL keeps equal
    // rows, so a material reached by two paths counts twice. The last condition leaves only items
    // without an audited bill of their own, the materials. The materials sit at depth 4 here; the
    // limit of 32 ends the recursion should bills form a loop.
    static const char *sql =
        "with recursive x(item, qty, depth) as ("
        " select D.HPID, D.SL * ?1, 1 from SC_BOMZB M join SC_BOM D on D.ZBID = M.ID"
        "  where M.uFlag = 1 and M.HPID between ?2 and ?3"
        " union all"
        " select D.HPID, x.qty * D.SL, x.depth + 1 from x join SC_BOMZB M on M.HPID = x.item and M.uFlag = 1"
        "  join SC_BOM D on D.ZBID = M.ID where x.depth < 32)"
        " select x.item, x.qty, H.BH, H.JJ from x join HP H on H.ID = x.item"
        " where not exists (select 1 from SC_BOMZB B where B.HPID = x.item and B.uFlag = 1)";
    sqlite3_stmt *st = nullptr;
    check(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), db);
    sqlite3_bind_double(st, 1, kPlanned);
    sqlite3_bind_int(st, 2, itemId(1, 0));
    // BETWEEN includes both ends, hence the last product's own ID, 10200. This relies on itemId
    // numbering the products without gaps.
    sqlite3_bind_int(st, 3, itemId(1, kProducts - 1));
    Result r;
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++r.lines;
        r.quantity += sqlite3_column_double(st, 1);
    }
    sqlite3_finalize(st);
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The generator is handed to the server process because the bills have to be in the file
    // before the server opens it.
    AppServerProcess server({}, {}, generate);
    if (server.serverPort() == 0) {
        std::fprintf(stderr, "no appserver could be started\n");
        return 1;
    }
    shell::DataModules modules;
    benchLogIn(modules, server.serverPort());
    sqlite3 *db = nullptr;
    const QByteArray path = (server.dataPath() + QStringLiteral("/demo/QxData.db")).toUtf8();
    // A second connection to the file the running server uses, opened read-only so that the direct
    // side cannot change it.
    check(sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr), db);

    constexpr int kRounds = 5;
    // Each side keeps its fastest round, starting from a value any real round undercuts. The two
    // minima may come from different rounds, and the ratio is taken between them.
    double best = 1e9, bestDirect = 1e9;
    Result viaServer, viaSqlite;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer t;
        t.start();
        viaServer = throughServer();
        best = std::min(best, t.nsecsElapsed() / 1e6);
        t.restart();
        viaSqlite = direct(db);
        bestDirect = std::min(bestDirect, t.nsecsElapsed() / 1e6);
    }
    sqlite3_close(db);
    std::printf(
        "explosion of %d products, 5 levels: %d material lines (direct: %d), quantity %.0f (direct: %.0f)\n",
        kProducts, viaServer.lines, viaSqlite.lines, viaServer.quantity, viaSqlite.quantity);
    std::printf("through the server %.1f ms, recursive query on SQLite %.1f ms, ratio %.2f; under 1 s: %s\n",
                best, bestDirect, best / bestDirect, best < 1000 ? "yes" : "NO");
    // Only the line counts decide the exit status. Differing quantities show in the printout, and
    // a time over one second prints NO, but neither makes the run fail.
    return viaServer.lines == viaSqlite.lines ? 0 : 1;
}
