// A document register over 100,000 purchase receipts (1,000,000 lines) through a real appserver,
// as the client opens it: one month's receipts read in full (the same month again, and a month not
// read before), and the first screen of "every date"; against the hand-written SQLite query of the
// same rows, run in this process on the same file.
// Prints the times and the ratios measured in this run.
#include "bench/benchlogin.h"
#include "bench/benchsqlite.h"
#include "client/catalogue/windowkind.h"
#include "client/data/clientdataset.h"
#include "client/data/remoteconnection.h"
#include "client/reports/tfrmcomdczb.h"
#include "client/shell/clientfonts.h"
#include "client/shell/datamodules.h"
#include "client/shell/loginstate.h"
#include "client/widgets/datagrid.h"
#include "client/widgets/messagebox.h"
#include "tests/support/appserverprocess.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace {

// The events that follow a month's rows (the sums still due, a paint), apart for a profile.
[[gnu::noinline]] void eventsAfterRows()
{
    QApplication::processEvents();
    asm volatile(""); // a frame of its own in a profile, not a tail call
}

// The month's part that is timed, a frame of its own for a profile.
[[gnu::noinline]] void readMonth(reports::TfrmComDczb &w, const QElapsedTimer &t, double &opened,
                                 double &fetched)
{
    w.OpenDataSet();
    opened = double(t.nsecsElapsed()) / 1e6;
    w.dataSet()->fetchAll();
    fetched = double(t.nsecsElapsed()) / 1e6;
    eventsAfterRows(); // the month's sums, if they are still to come, and the paint
}

constexpr int kDocuments = 100000;
constexpr int kLinesPerDocument = 10;
// BENCH_ROUNDS overrides the rounds (more of them for a profile); SPLIT prints each month's parts
const bool split = qEnvironmentVariableIsSet("SPLIT");
const int kRounds =
    qEnvironmentVariableIsSet("BENCH_ROUNDS") ? qEnvironmentVariableIntValue("BENCH_ROUNDS") : 9;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : (v[(v.size() - 1) / 2] + v[v.size() / 2]) / 2;
}
const QDate kFirstDay(2021, 1, 1); // the receipts spread over five years
constexpr int kDays = 5 * 365;

// The receipts, written straight into the account set before the server starts (postings play no
// part in reading a register).
void generate(const QString &dataDir)
{
    sqlite3 *db = nullptr;
    const QByteArray path = (dataDir + QStringLiteral("/demo/QxData.db")).toUtf8();
    check(sqlite3_open(path.constData(), &db), db);
    // One transaction holds all 1,100,000 inserts; without it SQLite would commit each row on its
    // own, which is far slower.
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    sqlite3_stmt *header = nullptr, *line = nullptr;
    // YFJE is not listed, so it keeps the column's default; the queries show it in place of JE
    // when CGLX is not 1.
    check(sqlite3_prepare_v2(
              db,
              "insert into CGSHZB(ID, DJBH, RQ, GYSID, CKID, CGLX, FPLX, SFKFSID, ZHID, JE, YWY, CZY, "
              "uFlag) values (?, ?, ?, ?, ?, ?, 1, 0, 0, ?, '王强', 'SYS', ?)",
              -1, &header, nullptr),
          db);
    check(sqlite3_prepare_v2(
              db,
              "insert into CGSH(ZBID, HH, HPID, SL, DJ, NSL, CKID, RQ, DJBH) values (?, ?, ?, ?, ?, 0, ?, "
              "?, ?)",
              -1, &line, nullptr),
          db);
    for (int i = 1; i <= kDocuments; ++i) {
        // Multiplying before dividing matters, as kDays / kDocuments is 0 in whole numbers.
        // Receipt 54 gives 98,550 / 100,000 = 0, the first day; receipt 55 gives 100,375 / 100,000
        // = 1, the second.
        const QDate day = kFirstDay.addDays(qint64(i) * kDays / kDocuments);
        const QByteArray rq = day.toString(Qt::ISODate).toUtf8();
        // Padded to eight digits, so text order is number order and ORDER BY DJBH returns the
        // generated receipts by ID: CB00000009 comes before CB00000010.
        const QByteArray djbh = QStringLiteral("CB%1").arg(i, 8, 10, QLatin1Char('0')).toUtf8();
        double total = 0;
        for (int h = 1; h <= kLinesPerDocument; ++h) {
            const double sl = 1 + (i + h) % 9, dj = 10 + (i * 7 + h) % 90;
            total += sl * dj;
            sqlite3_bind_int64(line, 1, i);
            sqlite3_bind_int(line, 2, h);
            // Ten consecutive values modulo 20, so no item repeats within a receipt.
            sqlite3_bind_int(line, 3, 1 + (i + h) % 20);
            sqlite3_bind_double(line, 4, sl);
            sqlite3_bind_double(line, 5, dj);
            // The same formula as the header's CKID, so a receipt and its lines agree on it.
            sqlite3_bind_int(line, 6, 1 + i % 3);
            sqlite3_bind_text(line, 7, rq.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(line, 8, djbh.constData(), -1, SQLITE_TRANSIENT);
            check(sqlite3_step(line), db);
            // A stepped statement must be reset before it takes new values. The reset keeps the
            // old bindings, so a parameter left unbound would repeat the previous line's value.
            sqlite3_reset(line);
        }
        // The header goes in after its lines because JE is their total, known only once the inner
        // loop ends.
        sqlite3_bind_int64(header, 1, i);
        sqlite3_bind_text(header, 2, djbh.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(header, 3, rq.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(header, 4, 1 + i % 6);
        sqlite3_bind_int(header, 5, 1 + i % 3);
        // Even receipts get 1 and odd ones 2, so both branches of the CASE on CGLX are used.
        sqlite3_bind_int(header, 6, 1 + i % 2);
        sqlite3_bind_double(header, 7, total);
        // Every fourth receipt gets uFlag 0; the hand query does not filter on it and counts those
        // too.
        sqlite3_bind_int(header, 8, i % 4 == 0 ? 0 : 1);
        check(sqlite3_step(header), db);
        sqlite3_reset(header);
    }
    // Both statements are finalized before the close, since sqlite3_close refuses a connection
    // that still has open ones.
    sqlite3_finalize(header);
    sqlite3_finalize(line);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

// The same rows as the register's statement, written by hand for SQLite: rows read, and the month's
// sums that the register's footer shows added up from them (as the register adds them from its rows).
// The statement is prepared once and run again with the range bound, as a program would run it
// (`fresh`: prepared for this run, as for a range the register has not read before).
double handQuery(sqlite3 *db, const QDate *from, const QDate *to, int limit, int *rows, bool fresh = false)
{
    static sqlite3_stmt *kept[2] = {nullptr, nullptr};
    QByteArray sql = "SELECT Z.*, CASE WHEN Z.CGLX = 1 THEN Z.JE ELSE Z.YFJE END AS YFJE1, Z.JE - CASE WHEN "
                     "Z.CGLX = 1 THEN Z.JE "
                     "ELSE Z.YFJE END AS MFJE, CASE Z.CGLX WHEN 1 THEN '现款' WHEN 2 THEN '挂帐' END AS "
                     "aCGLX, CASE Z.FPLX WHEN 1 "
                     "THEN '收据' WHEN 2 THEN '普通发票' WHEN 3 THEN '增值税发票' END AS aFPLX, K.BH AS "
                     "aGYSBH, K.MC AS aGYSMC, "
                     "C.MC AS aCKMC, S.MC AS aSFKFSMC, H.MC AS aZHMC FROM CGSHZB Z JOIN GYS K ON Z.GYSID = "
                     "K.ID JOIN CK C ON "
                     "Z.CKID = C.ID LEFT JOIN SFKFS S ON Z.SFKFSID = S.ID LEFT JOIN ZH H ON Z.ZHID = H.ID";
    sql += from ? " WHERE Z.RQ BETWEEN ?1 AND ?2 AND Z.ID > 0" : " WHERE Z.ID > 0";
    sql += " ORDER BY Z.DJBH";
    if (!from)
        sql += " LIMIT ?3";
    QElapsedTimer t;
    t.start();
    sqlite3_stmt *q = fresh ? nullptr : kept[from ? 0 : 1];
    if (!q)
        check(sqlite3_prepare_v3(db, sql.constData(), -1, fresh ? 0 : SQLITE_PREPARE_PERSISTENT, &q, nullptr),
              db);
    if (!fresh)
        kept[from ? 0 : 1] = q;
    if (from) {
        const QByteArray a = from->toString(Qt::ISODate).toUtf8(), b = to->toString(Qt::ISODate).toUtf8();
        sqlite3_bind_text(q, 1, a.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(q, 2, b.constData(), -1, SQLITE_TRANSIENT);
    } else {
        sqlite3_bind_int(q, 3, limit);
    }
    *rows = 0;
    const int width = sqlite3_column_count(q);
    int je = -1, owed = -1;
    for (int c = 0; c < width; ++c) {
        const QByteArray name = sqlite3_column_name(q, c);
        if (name == "JE")
            je = c;
        else if (name == "YFJE1")
            owed = c;
    }
    double sums[2] = {0, 0};
    while (sqlite3_step(q) == SQLITE_ROW) {
        for (int c = 0; c < width; ++c)
            if (sqlite3_column_type(q, c) == SQLITE_TEXT)
                sqlite3_column_text(q, c);
        if (from) {
            sums[0] += sqlite3_column_double(q, je);
            sums[1] += sqlite3_column_double(q, owed);
        }
        ++*rows;
    }
    fresh ? sqlite3_finalize(q) : sqlite3_reset(q);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    const double both = sums[0] + sums[1];
    asm volatile("" : : "g"(both)); // the sums are worked out, though nothing shows them
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    shell::setUpClientFonts(); // the grid paints in the client's own font
    QElapsedTimer made;
    made.start();
    AppServerProcess server({}, {}, generate);
    if (server.serverPort() == 0) {
        std::fprintf(stderr, "no appserver could be started\n");
        return 1;
    }
    std::printf("%d receipts, %d lines, made in %.1f s\n", kDocuments, kDocuments * kLinesPerDocument,
                made.elapsed() / 1000.0);
    keepAccountSet(app.arguments(), server.dataPath() + QStringLiteral("/demo/QxData.db"));
    shell::DataModules modules;
    benchLogIn(modules, server.serverPort());

    sqlite3 *direct = nullptr;
    const QByteArray path = (server.dataPath() + QStringLiteral("/demo/QxData.db")).toUtf8();
    // one thread reads it, without the locks of a connection shared by threads (as the server opens its own)
    check(sqlite3_open_v2(path.constData(), &direct, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr),
          direct);

    const QDate from(2023, 6, 1), to(2023, 6, 30);
    // each round's times; the medians are printed, and the ratios are the medians of the rounds'
    // own ratios (this machine's speed changes over seconds, each round's sides ran close together)
    std::vector<double> month, monthHand, monthRatio, newMonth, newMonthHand, newMonthRatio, first, firstHand,
        firstRatio, sums;
    int monthRows = 0, handRows = 0;
    for (int round = 0; round < kRounds; ++round) {
        reports::TfrmComDczb w(*catalogue::kindByMenu(u"mnuCgsh"));
        w.show(); // opens the register's default range (today: no receipts)
        // shown and painted, as the window is when a clerk types the range
        QElapsedTimer shown;
        shown.start();
        while (!(w.windowHandle() && w.windowHandle()->isExposed()) && shown.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        QApplication::processEvents();
        w.fromDate()->setDate(from);
        w.toDate()->setDate(to);
        QApplication::processEvents(); // the dates typed are shown before the range is read
        QElapsedTimer t;
        t.start();
        if (qEnvironmentVariableIsSet("PACKET"))
            w.dataSet()->setPacketRecords(qEnvironmentVariableIntValue("PACKET"));
        double opened = 0, fetched = 0;
        readMonth(w, t, opened, fetched);
        if (split) // where the month's time goes
            std::printf("  open %.2f ms, the rest of the rows %.2f ms, sums and paint %.2f ms\n", opened,
                        fetched - opened, double(t.nsecsElapsed()) / 1e6 - fetched);
        month.push_back(double(t.nsecsElapsed()) / 1e6);
        monthRows = w.dataSet()->recordCount();
        monthHand.push_back(handQuery(direct, &from, &to, 0, &handRows));
        monthRatio.push_back(month.back() / monthHand.back());

        // a month the register has not read before: its statement is new to the server too
        const QDate newFrom = QDate(2022, 1, 1).addMonths(round), newTo = newFrom.addMonths(1).addDays(-1);
        w.fromDate()->setDate(newFrom);
        w.toDate()->setDate(newTo);
        QApplication::processEvents();
        t.restart();
        readMonth(w, t, opened, fetched);
        newMonth.push_back(double(t.nsecsElapsed()) / 1e6);
        int newRows = 0;
        newMonthHand.push_back(handQuery(direct, &newFrom, &newTo, 0, &newRows, true));
        newMonthRatio.push_back(newMonth.back() / newMonthHand.back());

        t.restart();
        w.dateBox()->setChecked(false); // every date: the first packet on screen
        w.grid()->viewport()->repaint();
        first.push_back(double(t.nsecsElapsed()) / 1e6);
        t.restart();
        w.loadTotals(); // the sums of every date, which follow the first screen
        sums.push_back(double(t.nsecsElapsed()) / 1e6);
        int firstRows = 0;
        firstHand.push_back(handQuery(direct, nullptr, nullptr, w.dataSet()->recordCount(), &firstRows));
        firstRatio.push_back(first.back() / firstHand.back());
        w.reject();
    }
    sqlite3_close_v2(direct);
    std::printf(
        "one month (%d receipts; hand query %d)  register %7.1f ms   hand query %7.1f ms   ratio %.2f\n",
        monthRows, handRows, median(month), median(monthHand), median(monthRatio));
    std::printf("a month not read before                register %7.1f ms   hand query %7.1f ms   ratio %.2f "
                "(both prepare its statement)\n",
                median(newMonth), median(newMonthHand), median(newMonthRatio));
    std::printf("every date, first screen              register %7.1f ms   hand query %7.1f ms   ratio %.2f "
                "(target: under 200 ms)\n",
                median(first), median(firstHand), median(firstRatio));
    std::printf("every date, the sums that follow      register %7.1f ms\n", median(sums));
    std::printf("medians of %d rounds\n", kRounds);
    return 0;
}
