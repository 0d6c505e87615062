// Reports over a large account set (100,000 documents, 1,000,000 stock-journal rows) through an
// in-process appserver, as the client runs them: the report's statement opened on its report
// dataset and read to the end, the ledger's movements and its opening balance. Against each, the
// hand-written SQLite query of the same result, prepared once and run on the same file in this
// process. Prints the times (median of the rounds) and the ratios measured in this run.
#include "bench/benchlogin.h"
#include "bench/reportdata.h"
#include "client/data/clientdataset.h"
#include "client/reports/reportdefinitions.h"
#include "client/shell/datamodules.h"
#include "client/shell/sqlroutines.h"
#include "common/error.h"
#include "server/app/appserver.h"
#include "server/engine/chinesecollation.h"
#include "server/store/accountstore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <sqlite3.h>
#include <vector>

namespace {

constexpr int kRounds = 5;
const QString kAccountSet = QStringLiteral("rpt");

using clientdata::ClientDataSet;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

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
    HandQuery(sqlite3 *db, const char *sql)
        : m_db(db)
    {
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &m_st, nullptr) != SQLITE_OK) {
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

// 应收款明细帐: one customer's audited sales on account, returns and money received.
const char *const kLedgerInfo = "SELECT BH, MC FROM KH WHERE ID = ?1";
const char *const kLedgerMovements =
    "SELECT ZBID, RQ, LX, DJBH, JEA, JEB, JYJE FROM ("
    "  SELECT '挂帐销售' AS LX, RQ, ID AS ZBID, DJBH, JE AS JEA, 0.0 AS JEB, JE AS JYJE FROM XSKDZB "
    "  WHERE KHID = ?1 AND XSLX <> 1 AND uFlag = 1 AND (RQ IS NULL OR RQ BETWEEN ?2 AND ?3) "
    "  UNION ALL "
    "  SELECT '销售退货', RQ, ID, DJBH, -JE, 0.0, JE FROM XSTHZB "
    "  WHERE KHID = ?1 AND THLX <> 1 AND uFlag = 1 AND (RQ IS NULL OR RQ BETWEEN ?2 AND ?3) "
    "  UNION ALL "
    "  SELECT '销售收款', RQ, ID, DJBH, 0.0, JE, JE FROM XSSKZB "
    "  WHERE KHID = ?1 AND uFlag = 1 AND (RQ IS NULL OR RQ BETWEEN ?2 AND ?3)) "
    "WHERE ZBID > 0 ORDER BY RQ, DJBH COLLATE jet_zh";
const char *const kLedgerOpening =
    "SELECT sum(JEA - JEB) FROM ("
    "  SELECT JE AS JEA, 0.0 AS JEB FROM XSKDZB "
    "  WHERE KHID = ?1 AND XSLX <> 1 AND uFlag = 1 AND (RQ IS NULL OR RQ <= ?2) "
    "  UNION ALL SELECT -JE, 0.0 FROM XSTHZB "
    "  WHERE KHID = ?1 AND THLX <> 1 AND uFlag = 1 AND (RQ IS NULL OR RQ <= ?2) "
    "  UNION ALL SELECT 0.0, JE FROM XSSKZB WHERE KHID = ?1 AND uFlag = 1 AND (RQ IS NULL OR RQ <= ?2))";

struct Measure {
    const char *name;
    std::vector<double> server, hand;
    Check serverCheck, handCheck;
};

void print(const Measure &m, bool *allMet)
{
    const double s = median(m.server), h = median(m.hand), ratio = s / h;
    const bool met = ratio <= 1.2 && s < 1000;
    *allMet = *allMet && met;
    std::printf("%-26s %6d rows   server %8.1f ms   hand query %8.1f ms   ratio %5.2f   %s%s\n", m.name,
                m.serverCheck.rows, s, h, ratio, met ? "met" : "NOT met",
                m.serverCheck == m.handCheck ? "" : "   (results differ from the hand query!)");
}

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

    sqlite3 *direct = nullptr;
    const QByteArray path = server.accounts().accountSetPath(kAccountSet).toUtf8();
    if (sqlite3_open_v2(path.constData(), &direct, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "cannot open %s\n", path.constData());
        return 1;
    }
    engine::installChineseCollation(direct);

    // the current year of the data, its opening carried from the year before
    reports::ReportInput input;
    input.from = QDate(made.last.year(), 1, 1);
    input.to = made.last;
    input.auditLevels = 1;
    input.value = [](const QString &sql) { return shell::GetSQLValue(sql); };
    const QString from = input.from.toString(Qt::ISODate), to = input.to.toString(Qt::ISODate);
    const qint64 customer = made.topCustomer;
    std::printf("reports over %s to %s; the ledger of customer %lld, the one with the most documents\n",
                qPrintable(from), qPrintable(to), customer);

    const reports::ReportDefinition *stock = reports::reportDefinition(u"TFrmRPTCkkcHz");
    const reports::ReportDefinition *sales = reports::reportDefinition(u"TFrmRptXSHZ");
    const reports::LedgerDefinition *ledger = reports::ledgerDefinition(u"TfrmBbYskMx");
    if (!stock || !sales || !ledger || !ledger->opening) {
        std::fprintf(stderr, "a report is missing from the report definitions\n");
        return 1;
    }
    const QString stockSql = stock->statement(input), salesSql = sales->statement(input);
    const QString ledgerSql = ledger->statement(customer, input.from, input.to);
    const QString openingSql = ledger->opening(customer, input.from);
    const QString infoSql = QStringLiteral("select BH, MC from KH where ID = %1").arg(customer);

    HandQuery handStock(direct, kStockSummary), handSales(direct, kCustomerSales);
    HandQuery handInfo(direct, kLedgerInfo), handLedger(direct, kLedgerMovements),
        handOpening(direct, kLedgerOpening);
    const QString openingTo = input.from.addDays(-1).toString(Qt::ISODate);

    clientdata::TDataBb &bb = modules.dataBb();
    // A report window's query: its statement on its report dataset, opened and read to the end.
    const auto openReport = [](ClientDataSet *ds, const QString &sql) {
        ds->close();
        ds->setCommandText(sql);
        ds->open();
        ds->fetchAll();
    };
    Measure mStock{"库存总帐 (stock summary)"}, mSales{"客户销售汇总表 (by customer)"},
        mLedger{"应收款明细帐 (one customer)"};
    double opening = 0, handOpeningValue = 0;
    // a first round that is not counted, so that every round reads a warm cache
    for (int round = -1; round < kRounds; ++round) {
        const bool counted = round >= 0;
        timer.restart();
        openReport(bb.dataSet(u"CkkcHz"), stockSql);
        const double s1 = ms(timer);
        timer.restart();
        mStock.handCheck = handStock.run({from, to});
        const double h1 = ms(timer);

        timer.restart();
        openReport(bb.dataSet(u"KhXsHz"), salesSql);
        const double s2 = ms(timer);
        timer.restart();
        mSales.handCheck = handSales.run({from, to, input.auditLevels});
        const double h2 = ms(timer);

        // the ledger: the customer's code and name, its movements, its opening balance
        timer.restart();
        shell::GetSQLValue(infoSql);
        openReport(bb.dataSet(u"YskMx"), ledgerSql);
        opening = shell::GetSQLValue(openingSql).toDouble();
        const double s3 = ms(timer);
        timer.restart();
        handInfo.run({customer});
        mLedger.handCheck = handLedger.run({customer, from, to});
        handOpeningValue = handOpening.run({customer, openingTo}).sum;
        const double h3 = ms(timer);
        if (counted) {
            mStock.server.push_back(s1), mStock.hand.push_back(h1);
            mSales.server.push_back(s2), mSales.hand.push_back(h2);
            mLedger.server.push_back(s3), mLedger.hand.push_back(h3);
        }
    }
    mStock.serverCheck = checkOf(*bb.dataSet(u"CkkcHz"));
    mSales.serverCheck = checkOf(*bb.dataSet(u"KhXsHz"));
    mLedger.serverCheck = checkOf(*bb.dataSet(u"YskMx"));
    mLedger.serverCheck.sum += opening;
    mLedger.handCheck.sum += handOpeningValue;
    sqlite3_close(direct);

    bool allMet = true;
    print(mStock, &allMet);
    print(mSales, &allMet);
    print(mLedger, &allMet);
    std::printf("median of %d rounds; ratio = through the server / the hand-written query on SQLite; "
                "targets: ratio <= 1.20 and under 1,000 ms: %s\n",
                kRounds, allMet ? "all met" : "NOT all met");
    server.shutdown();
    return 0;
}
