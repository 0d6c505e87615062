// Importing 10,000 items from a workbook as the import window does, through a real appserver:
// the workbook read, every row checked against the file and the account set, the rows written in
// one apply (one transaction on the server); against reading the same workbook and inserting the
// same rows directly in SQLite in one transaction. Prints the times and the ratio measured in this
// run; the target is at most 2× and under 5 s.
#include "bench/benchlogin.h"
#include "bench/benchsqlite.h"
#include "bench/cpupin.h"
#include "client/basedata/itemimport.h"
#include "client/shell/helpcode.h"
#include "client/shell/sqlroutines.h"
#include "client/tables/tablereader.h"
#include "client/tables/tablewriter.h"
#include "tests/support/appserverprocess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <sqlite3.h>

namespace {

constexpr int kItems = 10000;

QString writeBook(const QString &dir, const QString &prefix, const QString &category)
{
    tables::Table t;
    for (const char *title : {"编号", "品名", "规格", "单位", "类别", "采购价", "销售价"})
        t.columns.append({QString::fromUtf8(title)});
    static const char16_t *const words[] = {u"螺丝", u"轴承", u"电机", u"齿轮",
                                            u"皮带", u"阀门", u"管件", u"弹簧"};
    for (int i = 1; i <= kItems; ++i)
        t.rows.append(QVariantList{QStringLiteral("%1%2").arg(prefix).arg(i, 5, 10, QLatin1Char('0')),
                                   QString(QString::fromUtf16(words[i % 8]) + QString::number(i)),
                                   QStringLiteral("M%1").arg(i % 40), QStringLiteral("个"), category,
                                   1.5 + i % 100, 2.5 + i % 100});
    const QString file = dir + QStringLiteral("/") + prefix + QStringLiteral(".xlsx");
    tables::writeXlsx(t, file);
    return file;
}

struct Times {
    double read = 0, check = 0, write = 0;
    double total() const { return read + check + write; }
};

// The import window's way.
Times throughServer(const QString &file)
{
    Times t;
    QElapsedTimer clock;
    clock.start();
    basedata::ItemImport import(tables::readTableFile(file));
    t.read = clock.nsecsElapsed() / 1e6;
    clock.restart();
    const QList<basedata::ImportProblem> problems = import.check(basedata::ItemImport::Existing::Skip);
    t.check = clock.nsecsElapsed() / 1e6;
    if (!problems.isEmpty()) {
        std::fprintf(stderr, "row %d: %s\n", problems[0].row, qPrintable(problems[0].reason));
        std::exit(1);
    }
    clock.restart();
    const basedata::ItemImport::Result r = import.write();
    t.write = clock.nsecsElapsed() / 1e6;
    if (r.inserted != kItems || !r.refused.isEmpty()) {
        std::fprintf(stderr, "imported %d of %d\n", r.inserted, kItems);
        std::exit(1);
    }
    return t;
}

// The same workbook read and the same rows (help codes, defaults and stock rows included)
// inserted directly.
Times direct(sqlite3 *db, const QString &file, qint64 firstId, qint64 category)
{
    Times t;
    QElapsedTimer clock;
    clock.start();
    const QList<QStringList> rows = tables::readTableFile(file);
    t.read = clock.nsecsElapsed() / 1e6;
    clock.restart();
    sqlite3_stmt *st = nullptr;
    check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db);
    check(
        sqlite3_prepare_v2(db,
                           "insert into HP(ID, BH, PM, GG, DW, HPLBID, S1, JJ, JJJ, JQJ, QCJQJ, QCJE, SX, XX,"
                           " HPHSFFID, HPSXID, ZT, IsMaterial, IsProduct, ITMP)"
                           " values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0)",
                           -1, &st, nullptr),
        db);
    for (int r = 1; r < rows.size(); ++r) {
        const QStringList &c = rows[r];
        const QByteArray bh = c[0].toUtf8(), pm = c[1].toUtf8(), gg = c[2].toUtf8(), dw = c[3].toUtf8(),
                         s1 = shell::helpCode(c[1]).toUtf8();
        sqlite3_bind_int64(st, 1, firstId + r);
        sqlite3_bind_text(st, 2, bh.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, pm.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 4, gg.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 5, dw.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(st, 6, category);
        sqlite3_bind_text(st, 7, s1.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(st, 8, c[5].toDouble());
        sqlite3_bind_double(st, 9, c[6].toDouble());
        sqlite3_bind_double(st, 10, c[5].toDouble());
        check(sqlite3_step(st), db);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    // and, as the server keeps them, each new item's stock row in every warehouse
    const QByteArray stock = QStringLiteral("insert into HPKC (CKID, HPID, QCS, JCS) select CK.ID, HP.ID, 0, 0 "
                                            "from CK, HP where HP.ID between %1 and %2")
                                 .arg(firstId + 1)
                                 .arg(firstId + rows.size() - 1)
                                 .toUtf8();
    check(sqlite3_exec(db, stock.constData(), nullptr, nullptr, nullptr), db);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    t.write = clock.nsecsElapsed() / 1e6;
    return t;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The statement echo off, as the packaged server runs: the bench measures the import, not
    // the log of 10,000 statements.
    AppServerProcess server("log-statements=false\n");
    if (server.serverPort() == 0) {
        std::fprintf(stderr, "no appserver could be started\n");
        return 1;
    }
    shell::DataModules modules;
    benchLogIn(modules, server.serverPort());
    const QString category =
        shell::GetSQLValue(QStringLiteral("select top 1 TypeName from Pub_ItemType order by ItemType"))
            .toString();
    const qint64 categoryCode =
        shell::GetSQLValue(QStringLiteral("select top 1 ItemType from Pub_ItemType order by ItemType"))
            .toLongLong();
    QTemporaryDir dir;

    sqlite3 *db = nullptr;
    const QByteArray path = (server.dataPath() + QStringLiteral("/demo/QxData.db")).toUtf8();
    check(sqlite3_open(path.constData(), &db), db);
    sqlite3_busy_timeout(db, 10000);

    // Each round with the bench and the server on one processor, the rounds taking the
    // processors in turn: both sides of a round meet the same one (bench/cpupin.h).
    constexpr int kRounds = 4;
    const QList<int> cpus = allowedCpus();
    Times best{1e9, 1e9, 1e9}, bestDirect{1e9, 1e9, 1e9};
    std::vector<double> ratios;
    for (int round = 0; round < kRounds; ++round) {
        if (cpus.size() > 1) {
            pinProcess({cpus[round % cpus.size()]});
            pinProcess({cpus[round % cpus.size()]}, server.processId());
        }
        const QString viaServer = writeBook(dir.path(), QStringLiteral("S%1-").arg(round), category);
        const QString viaSqlite = writeBook(dir.path(), QStringLiteral("D%1-").arg(round), category);
        // the two sides take turns at going first, on each processor alike
        const bool serverFirst = (round / 2) % 2 == 0;
        Times s, d;
        if (serverFirst)
            s = throughServer(viaServer);
        d = direct(db, viaSqlite, 50000000 + qint64(round) * 100000, categoryCode);
        if (!serverFirst)
            s = throughServer(viaServer);
        if (s.total() < best.total())
            best = s;
        if (d.total() < bestDirect.total())
            bestDirect = d;
        ratios.push_back(s.total() / d.total());
    }
    std::sort(ratios.begin(), ratios.end());
    sqlite3_close(db);
    std::printf("import of %d items from a workbook, best of %d (each round on one processor, the "
                "processors in turn):\n",
                kItems, kRounds);
    std::printf("  through the server: %.0f ms (read %.0f, check %.0f, write %.0f)\n", best.total(),
                best.read, best.check, best.write);
    std::printf("  directly in SQLite: %.0f ms (read %.0f, insert %.0f)\n", bestDirect.total(),
                bestDirect.read, bestDirect.write);
    // the median of the rounds' ratios, each of two sides that met the same processor
    std::printf("ratio %.2f (target at most 2); under 5 s: %s\n",
                (ratios[(ratios.size() - 1) / 2] + ratios[ratios.size() / 2]) / 2,
                best.total() < 5000 ? "yes" : "NO");
    return 0;
}
