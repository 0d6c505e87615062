// Reports over a large account set (100,000 documents, 1,000,000 stock-journal rows) through an
// in-process appserver, as the client runs them: the report's statement opened as the report
// window opens it and read to the end; the ledger as its window reads it (the partner and the
// opening balance while the movements come).
// Against each, the hand-written SQLite query of the same result, prepared once and run on the
// same file in this process, and between them the server's translation of the report's own
// statements run on that file directly (what the statements cost without the server). Prints
// the times (median of the rounds) and the ratios measured in this run, each round on one
// processor (bench/cpupin.h); --statements prints the reports' statements instead, one a line,
// to look at their plans.
#include "bench/benchlogin.h"
#include "bench/benchsqlite.h"
#include "bench/cpupin.h"
#include "bench/reportdata.h"
#include "client/data/clientdataset.h"
#include "client/reports/reportdefinitions.h"
#include "client/shell/datamodules.h"
#include "client/shell/sqlroutines.h"
#include "common/error.h"
#include "server/app/appserver.h"
#include "server/engine/chinesecollation.h"
#include "server/jetsql/translator.h"
#include "server/store/accountstore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <sqlite3.h>
#include <vector>

namespace {

// a multiple of 6: as many rounds on each of two processors, and each side first as often on each
// (BENCH_ROUNDS sets another number: for a profile)
const int kRounds =
    qEnvironmentVariableIsSet("BENCH_ROUNDS") ? qEnvironmentVariableIntValue("BENCH_ROUNDS") : 6;
// REPORT=n[,m...] runs only those reports (numbered from 0 in the order they print)
bool chosen(int n)
{
    return !qEnvironmentVariableIsSet("REPORT")
        || qEnvironmentVariable("REPORT").split(u',').contains(QString::number(n));
}
const QString kAccountSet = QStringLiteral("rpt");

using clientdata::ClientDataSet;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

// The processor time of the whole process, the in-process server's threads included: on a machine
// that other programs load it moves far less than the time on the clock.
double processCpuMs()
{
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// What a result holds, to see that both sides give the same: its rows and the sum of its numbers.
struct Check {
    int rows = 0;
    double sum = 0;
    bool operator==(const Check &o) const
    {
        return rows == o.rows && std::abs(sum - o.sum) <= 1e-6 * std::max(1.0, std::abs(sum));
    }
};

Check checkOf(const ClientDataSet &ds)
{
    Check c;
    c.rows = ds.recordCount();
    for (int r = 0; r < c.rows; ++r)
        for (int f = 0; f < ds.fieldCount(); ++f)
            if (ds.fieldAt(f)->isNumeric())
                c.sum += ds.valueAt(r, f).toDouble();
    return c;
}

// A hand-written statement, prepared once; each run binds its values and reads every row as a
// program showing them would.
class HandQuery
{
public:
    HandQuery(sqlite3 *db, const QByteArray &sql)
        : m_db(db)
    {
        if (sqlite3_prepare_v3(db, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &m_st,
                               nullptr)
            != SQLITE_OK) {
            std::fprintf(stderr, "hand query: %s\n", sqlite3_errmsg(db));
            std::exit(1);
        }
    }
    ~HandQuery() { sqlite3_finalize(m_st); }

    Check run(const QList<QVariant> &values)
    {
        for (int i = 0; i < values.size(); ++i) {
            if (values[i].typeId() == QMetaType::QString) {
                const QByteArray t = values[i].toString().toUtf8();
                sqlite3_bind_text(m_st, i + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_int64(m_st, i + 1, values[i].toLongLong());
            }
        }
        Check c;
        const int width = sqlite3_column_count(m_st);
        int rc;
        while ((rc = sqlite3_step(m_st)) == SQLITE_ROW) {
            for (int i = 0; i < width; ++i) {
                const int type = sqlite3_column_type(m_st, i);
                if (type == SQLITE_TEXT)
                    sqlite3_column_text(m_st, i);
                else if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
                    c.sum += sqlite3_column_double(m_st, i);
            }
            ++c.rows;
        }
        if (rc != SQLITE_DONE) {
            std::fprintf(stderr, "hand query: %s\n", sqlite3_errmsg(m_db));
            std::exit(1);
        }
        sqlite3_reset(m_st);
        return c;
    }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_st = nullptr;
};

// 库存总帐: every item's opening, receipts, issues and closing from the stock journal.
const char *const kStockSummary =
    "SELECT H.ID, H.BH, H.PM, H.GG, H.DW, J.SLA, J.JEA, J.SLB, J.JEB, J.SLC, J.JEC, J.SLD, J.JED "
    "FROM (SELECT M.HPID, "
    "  sum(CASE WHEN M.RQ < ?1 THEN M.SL * M.Flag ELSE 0 END) AS SLA, "
    "  sum(CASE WHEN M.RQ < ?1 THEN M.SL * M.DJ * M.Flag ELSE 0 END) AS JEA, "
    "  sum(CASE WHEN M.Flag = 1 AND M.RQ >= ?1 THEN M.SL ELSE 0 END) AS SLB, "
    "  sum(CASE WHEN M.Flag = 1 AND M.RQ >= ?1 THEN M.SL * M.DJ ELSE 0 END) AS JEB, "
    "  sum(CASE WHEN M.Flag = -1 AND M.RQ >= ?1 THEN M.SL ELSE 0 END) AS SLC, "
    "  sum(CASE WHEN M.Flag = -1 AND M.RQ >= ?1 THEN M.SL * M.DJ ELSE 0 END) AS JEC, "
    "  sum(M.SL * M.Flag) AS SLD, sum(M.SL * M.DJ * M.Flag) AS JED "
    "  FROM Inv_Itemlist M JOIN HP A ON A.ID = M.HPID JOIN CK C ON C.ID = M.CKID "
    "  JOIN Pub_ItemType L ON L.ItemType = A.HPLBID "
    "  WHERE M.RQ <= ?2 GROUP BY M.HPID) J "
    "JOIN HP H ON H.ID = J.HPID "
    "WHERE J.SLA <> 0 OR J.SLB <> 0 OR J.SLC <> 0 OR J.SLD <> 0 "
    "ORDER BY H.PM COLLATE jet_zh";

// 客户销售汇总表: each customer's audited sales less returns over the range, before and after tax.
const char *const kCustomerSales =
    "SELECT K.ID, K.BH, K.MC, B.JEA, B.JEB, B.JEA + B.JEB AS JEC "
    "FROM (SELECT S.KHID, sum(S.SL1 * S.DJ) AS JEA, sum(S.SL1 * S.DJ * S.NSL / 100) AS JEB FROM ("
    "  SELECT Z.KHID, M.SL AS SL1, M.DJ, M.NSL FROM XSKD M JOIN XSKDZB Z ON Z.ID = M.ZBID "
    "  WHERE Z.uFlag = ?3 AND M.RQ BETWEEN ?1 AND ?2 "
    "  UNION ALL "
    "  SELECT Z.KHID, -M.SL, M.DJ, M.NSL FROM XSTH M JOIN XSTHZB Z ON Z.ID = M.ZBID "
    "  WHERE Z.uFlag = ?3 AND M.RQ BETWEEN ?1 AND ?2) S "
    "  GROUP BY S.KHID) B "
    "JOIN KH K ON K.ID = B.KHID "
    "ORDER BY K.BH COLLATE jet_zh";

// 应收款明细帐: one customer's audited sales on account (and the opening balance, a pseudo document
// with a negative ID), returns and money received.
const char *const kLedgerInfo = "SELECT BH, MC FROM KH WHERE ID = ?1";
const char *const kLedgerMovements =
    "SELECT ZBID, RQ, LX, DJBH, JEA, JEB, JYJE FROM ("
    "  SELECT '挂帐销售' AS LX, RQ, ID AS ZBID, DJBH, JE AS JEA, 0.0 AS JEB, JE AS JYJE FROM XSKDZB "
    "  WHERE KHID = ?1 AND XSLX <> 1 AND (uFlag = 1 OR ID < 0) AND (RQ IS NULL OR RQ BETWEEN ?2 AND ?3) "
    "  UNION ALL "
    "  SELECT '销售退货', RQ, ID, DJBH, -JE, 0.0, JE FROM XSTHZB "
    "  WHERE KHID = ?1 AND THLX <> 1 AND uFlag = 1 AND (RQ IS NULL OR RQ BETWEEN ?2 AND ?3) "
    "  UNION ALL "
    "  SELECT '销售收款', RQ, ID, DJBH, 0.0, JE, JE FROM XSSKZB "
    "  WHERE KHID = ?1 AND uFlag = 1 AND (RQ IS NULL OR RQ BETWEEN ?2 AND ?3)) "
    "WHERE ZBID > 0 ORDER BY RQ, DJBH";
const char *const kLedgerOpening =
    "SELECT sum(JEA - JEB) FROM ("
    "  SELECT JE AS JEA, 0.0 AS JEB FROM XSKDZB "
    "  WHERE KHID = ?1 AND XSLX <> 1 AND (uFlag = 1 OR ID < 0) AND (RQ IS NULL OR RQ <= ?2) "
    "  UNION ALL SELECT -JE, 0.0 FROM XSTHZB "
    "  WHERE KHID = ?1 AND THLX <> 1 AND uFlag = 1 AND (RQ IS NULL OR RQ <= ?2) "
    "  UNION ALL SELECT 0.0, JE FROM XSSKZB WHERE KHID = ?1 AND uFlag = 1 AND (RQ IS NULL OR RQ <= ?2))";

// One report's timings: through the server, the server's own translation of its statements run on
// SQLite directly (what the statements cost, without the server), and the hand-written query.
struct Measure {
    const char *name;
    std::function<Check()> server, translated, hand;
    std::vector<double> serverMs, translatedMs, handMs, serverCpu, translatedCpu, handCpu, ratios, cpuRatios;
    Check serverCheck, handCheck;
    // the hand query again on a connection that maps the file (as the server does when
    // sqlite-mmap-size is set): what a map gains the reads, apart from the rest (runs last,
    // outside the ratio)
    std::function<Check()> mapped;
    std::vector<double> mappedMs;

    // `first` is which of the three sides runs first this round; the others follow in turn. The
    // translated statement and the hand query share one SQLite connection, so whichever of them runs
    // second finds the pages the first just read; over the rounds every side takes every place.
    void run(bool counted, int first)
    {
        const auto timed = [](const std::function<Check()> &f, Check *check, double *cpu) {
            QElapsedTimer t;
            t.start();
            const double cpuStart = processCpuMs();
            *check = f();
            *cpu = processCpuMs() - cpuStart;
            return ms(t);
        };
        Check ignored;
        double sc = 0, dc = 0, hc = 0;
        double s = 0, d = 0, h = 0;
        for (int k = 0; k < 3; ++k) {
            switch ((first + k) % 3) {
            case 0: s = timed(server, &serverCheck, &sc); break;
            case 1: d = timed(translated, &ignored, &dc); break;
            default: h = timed(hand, &handCheck, &hc); break;
            }
        }
        double mc = 0;
        const double m = mapped ? timed(mapped, &ignored, &mc) : 0;
        if (counted) {
            mappedMs.push_back(m);
            serverMs.push_back(s), translatedMs.push_back(d), handMs.push_back(h);
            serverCpu.push_back(sc), translatedCpu.push_back(dc), handCpu.push_back(hc);
            ratios.push_back(s / h), cpuRatios.push_back(sc / hc);
        }
    }
    bool print() const
    {
        // each round's ratio is of two sides that ran on the same processors
        const double s = median(serverMs), h = median(handMs), ratio = median(ratios);
        const bool met = ratio <= 1.2 && s < 1000;
        std::printf("%-30s %5d rows  server %7.1f ms (%6.1f)  its SQL on SQLite %7.1f ms (%6.1f)  hand query "
                    "%7.1f ms (%6.1f)  ratio %5.2f (%4.2f)  %s%s\n",
                    name, serverCheck.rows, s, median(serverCpu), median(translatedMs), median(translatedCpu),
                    h, median(handCpu), ratio, median(cpuRatios), met ? "met" : "NOT met",
                    serverCheck == handCheck ? "" : "  (the results differ!)");
        if (mapped)
            std::printf("%-30s             hand query on a mapped file %7.1f ms: server / it %5.2f\n", "",
                        median(mappedMs), s / median(mappedMs));
        return met;
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    ServerSettings settings;
    settings.dataDir = dir.path() + QStringLiteral("/data");
    settings.port = 0;
    AppServer server(settings);
    QElapsedTimer timer;
    timer.start();
    ReportDataMade made;
    try {
        made = makeReportData(server.accounts(), kAccountSet);
    } catch (const common::Error &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    std::printf("%d documents, %d lines, %d stock-journal rows from %s to %s, made in %.1f s\n",
                made.documents, made.lines, made.journalRows, qPrintable(made.first.toString(Qt::ISODate)),
                qPrintable(made.last.toString(Qt::ISODate)), timer.elapsed() / 1000.0);
    server.listen();
    shell::DataModules modules;
    benchLogIn(modules, server.port(), kAccountSet);

    // The account set for the hand queries: read by one thread, without the locks of a connection
    // shared by threads (as the server opens its own); and once more mapped into memory.
    const QByteArray path = server.accounts().accountSetPath(kAccountSet).toUtf8();
    const auto openDirect = [&](qint64 mapBytes) -> sqlite3 * {
        sqlite3 *db = nullptr;
        if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr)
            != SQLITE_OK) {
            std::fprintf(stderr, "cannot open %s\n", path.constData());
            std::exit(1);
        }
        engine::installChineseCollation(db);
        const QByteArray map = "PRAGMA mmap_size=" + QByteArray::number(mapBytes);
        sqlite3_exec(db, map.constData(), nullptr, nullptr, nullptr);
        return db;
    };
    sqlite3 *direct = openDirect(0), *mappedDb = openDirect(qint64(1) << 30);

    // the current year of the data, its opening carried from the year before
    reports::ReportInput input;
    input.from = QDate(made.last.year(), 1, 1);
    input.to = made.last;
    input.auditLevels = 1;
    input.value = [](const QString &sql) { return shell::GetSQLValue(sql); };
    const QString from = input.from.toString(Qt::ISODate), to = input.to.toString(Qt::ISODate);
    const qint64 customer = made.topCustomer;
    std::printf("reports over %s to %s (the sales summary also over its last month); the ledger of customer "
                "%lld, the one with the most documents\n",
                qPrintable(from), qPrintable(to), customer);

    const reports::ReportDefinition *stock = reports::reportDefinition(u"TFrmRPTCkkcHz");
    const reports::ReportDefinition *sales = reports::reportDefinition(u"TFrmRptXSHZ");
    const reports::LedgerDefinition *ledger = reports::ledgerDefinition(u"TfrmBbYskMx");
    if (!stock || !sales || !ledger || !ledger->opening) {
        std::fprintf(stderr, "a report is missing from the report definitions\n");
        return 1;
    }
    const QString stockSql = stock->statement(input), salesSql = sales->statement(input);
    // and the month the report window opens on by default
    reports::ReportInput month = input;
    month.from = QDate(made.last.year(), made.last.month(), 1);
    const QString monthFrom = month.from.toString(Qt::ISODate), monthSql = sales->statement(month);
    const QString ledgerSql = ledger->statement(customer, input.from, input.to);
    const QString openingSql = ledger->opening(customer, input.from);
    const QString infoSql = ledger->infoStatement + QString::number(customer);

    keepAccountSet(app.arguments(), server.accounts().accountSetPath(kAccountSet));
    if (app.arguments().contains(QStringLiteral("--statements"))) { // to look at their plans
        for (const QString &sql : {stockSql, salesSql, monthSql, infoSql, ledgerSql, openingSql})
            std::printf("%s\n", qPrintable(sql));
        return 0;
    }
    HandQuery handStock(direct, kStockSummary), handSales(direct, kCustomerSales);
    HandQuery handInfo(direct, kLedgerInfo), handLedger(direct, kLedgerMovements),
        handOpening(direct, kLedgerOpening);
    HandQuery mappedStock(mappedDb, kStockSummary), mappedSales(mappedDb, kCustomerSales);
    HandQuery mappedInfo(mappedDb, kLedgerInfo), mappedLedger(mappedDb, kLedgerMovements),
        mappedOpening(mappedDb, kLedgerOpening);
    const QString openingTo = input.from.addDays(-1).toString(Qt::ISODate);
    const jetsql::Translator translator;
    const auto translated = [&](const QString &jet) {
        return std::make_unique<HandQuery>(direct, translator.translate(jet).sql.toUtf8());
    };
    const auto sqlStock = translated(stockSql), sqlSales = translated(salesSql),
               sqlMonth = translated(monthSql), sqlInfo = translated(infoSql),
               sqlLedger = translated(ledgerSql), sqlOpening = translated(openingSql);

    // The report window's dataset: free statements through pQryPub, every row at open. The ledger
    // reads its movements through its report-module dataset and looks its partner and its opening
    // balance up through the pool dataset.
    ClientDataSet report(QStringLiteral("Report"));
    report.setConnection(&modules.data().cn());
    report.setProviderName(QStringLiteral("pQryPub"));
    report.setReadOnly(true);
    ClientDataSet *movements = modules.dataBb().dataSet(u"YskMx");
    const auto open = [](ClientDataSet *ds, const QString &sql) {
        ds->close();
        ds->setCommandText(sql);
        ds->open();
        ds->fetchAll();
        return checkOf(*ds);
    };
    int newRanges = 0; // the days the new range is short of the year's end, one more each round
    // the ledger as its window reads it: the partner and the opening balance while the movements
    // are read
    const auto serverLedger = [&](const QDate &last) {
        const double opening = reports::openLedger(
            *ledger, customer, input.from, last, *movements, [&] { shell::GetSQLValue(infoSql); },
            [](const QString &sql) { return shell::GetSQLValue(sql); });
        Check c = checkOf(*movements);
        c.sum += opening;
        return c;
    };
    const auto handLedgerOf = [&](HandQuery &info, HandQuery &movementsQuery, HandQuery &openingQuery,
                                  const QString &last) {
        info.run({customer});
        Check c = movementsQuery.run({customer, from, last});
        c.sum += openingQuery.run({customer, openingTo}).sum;
        return c;
    };
    Measure measures[] = {
        {"库存总帐 (stock summary)", [&] { return open(&report, stockSql); },
         [&] { return sqlStock->run({}); },
         [&] {
             return handStock.run({from, to});
         }},
        {"客户销售汇总表 (by customer)", [&] { return open(&report, salesSql); },
         [&] { return sqlSales->run({}); },
         [&] {
             return handSales.run({from, to, input.auditLevels});
         }},
        {"客户销售汇总表, one month", [&] { return open(&report, monthSql); },
         [&] { return sqlMonth->run({}); },
         [&] {
             return handSales.run({monthFrom, to, input.auditLevels});
         }},
        {"应收款明细帐 (one customer)", [&] { return serverLedger(input.to); },
         [&] {
             sqlInfo->run({});
             Check c = sqlLedger->run({});
             c.sum += sqlOpening->run({}).sum;
             return c;
         },
         [&] { return handLedgerOf(handInfo, handLedger, handOpening, to); }},
        // the same ledger over a range the server has not read before (a day shorter each run): its
        // statements are new texts to prepare, where the hand-written ones are kept and bound anew
        {"应收款明细帐, a new range", [&] { return serverLedger(input.to.addDays(-newRanges)); },
         [&] { return Check{}; },
         [&] {
             return handLedgerOf(handInfo, handLedger, handOpening,
                                 input.to.addDays(-newRanges).toString(Qt::ISODate));
         }},
    };
    measures[0].mapped = [&] { return mappedStock.run({from, to}); };
    measures[1].mapped = [&] { return mappedSales.run({from, to, input.auditLevels}); };
    measures[2].mapped = [&] { return mappedSales.run({monthFrom, to, input.auditLevels}); };
    measures[3].mapped = [&] { return handLedgerOf(mappedInfo, mappedLedger, mappedOpening, to); };
    // a first round that is not counted, so that every round reads a warm cache
    // Each round on one processor, the rounds taking them in turn (--both-cpus: every round on
    // all of them, where the ledger's reads overlap, and where a ratio may measure which
    // processor each side met).
    const QList<int> cpus = allowedCpus();
    const bool pinned = !app.arguments().contains(QStringLiteral("--both-cpus")) && cpus.size() > 1;
    for (int round = -1; round < kRounds; ++round) {
        newRanges = round + 2;
        if (pinned)
            pinProcess({cpus[(round + 1) % cpus.size()]});
        for (Measure &m : measures)
            if (chosen(int(&m - measures)))
                m.run(round >= 0, (round + 1) % 3);
    }
    if (pinned)
        pinProcess(cpus);

    bool allMet = true;
    for (const Measure &m : measures)
        if (chosen(int(&m - measures)))
            allMet = m.print() && allMet;
    std::printf(
        "median of %d rounds (%s), on the clock and (in brackets) processor time of this process; "
        "ratio = the median of the rounds' through the server / the hand-written query; targets: ratio "
        "<= 1.20 and under 1,000 ms on the clock: %s\n",
        kRounds, pinned ? "each on one processor, the processors in turn" : "on every processor",
        allMet ? "all met" : "NOT all met");
    sqlite3_close_v2(direct);
    sqlite3_close_v2(mappedDb);
    server.shutdown();
    return 0;
}
