// Recalculating a month's payroll of 5,000 staff with 20 formula items through a real appserver, as
// the payroll sheet does it (the lines read, every formula evaluated on the client in list order,
// the changed lines sent back in one apply), against the same arithmetic done on SQLite directly
// as one UPDATE per item in one transaction. Prints the times and the ratio measured in this run.
#include "bench/benchlogin.h"
#include "bench/benchsqlite.h"
#include "client/hr/payrollsheet.h"
#include "client/hr/tgziteminfors.h"
#include "client/shell/datamodules.h"
#include "tests/support/appserverprocess.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {

constexpr int kStaff = 5000;
constexpr int kItems = 20;
constexpr int kRounds = 3;
constexpr qint64 kTable = 2099010001; // its bill number GZ2099010001

// F01 = F30 + F31; each later column from the one before it and one of the inputs F30 to F34,
// each formula reading the result of the one before it.
QString formula(int k)
{
    if (k == 1)
        return QStringLiteral("F30+F31");
    return QStringLiteral("F%1*1.01+F3%2/(%3)").arg(k - 1, 2, 10, QLatin1Char('0')).arg(k % 5).arg(k);
}

void exec(sqlite3 *db, const QString &sql)
{
    char *err = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s\n", err);
        std::exit(1);
    }
}

// 5,000 staff in the demo's first department, this month's table with a line each (inputs in the
// text columns F30 to F34, as numbers), and the 20 formula items frozen for its month.
void prepare(const QString &dataDir)
{
    sqlite3 *db = nullptr;
    check(sqlite3_open((dataDir + QStringLiteral("/demo/QxData.db")).toUtf8().constData(), &db), db);
    exec(db, QStringLiteral("begin"));
    exec(
        db,
        QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                       "insert into YG (ID, BH, XM, BMID, LZ) select 100000 + i, 'B' || i, '员工' || i, 2, 0 "
                       "from n")
            .arg(kStaff));
    exec(db,
         QStringLiteral("insert into Gz_MonthZb (ID, DJBH, RQ, F_Year, F_Month, F_TableName, uFlag) values "
                        "(%1, 'GZ%1', '2099-01-01', 2099, 1, '2099年1月', 0)")
             .arg(kTable));
    exec(db,
         QStringLiteral(
             "insert into Gz_Month (ZBID, HH, YGID, F30, F31, F32, F33, F34) select %1, ID - 100000, "
             "ID, ID % 97, ID % 13, ID % 7, ID % 11, ID % 5 from YG where ID > 100000")
             .arg(kTable));
    for (int k = 1; k <= kItems; ++k)
        exec(db,
             QStringLiteral("insert into Gz_ItemConfig (F_Year, F_Month, F_Name, F_function, F_Gs) values "
                            "(2099, 1, 'F%1', '项目%2', '%3')")
                 .arg(k, 2, 10, QLatin1Char('0'))
                 .arg(k)
                 .arg(formula(k)));
    exec(db, QStringLiteral("commit"));
    sqlite3_close(db);
}

double ms(QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    AppServerProcess server({}, {}, &prepare);
    if (server.serverPort() == 0) {
        std::fprintf(stderr, "no appserver could be started\n");
        return 1;
    }
    shell::DataModules modules;
    benchLogIn(modules, server.serverPort());
    hr::TGzItemInfors items;
    items.LoadMonth(2099, 1, *modules.data().poolDataSet());

    sqlite3 *db = nullptr;
    check(sqlite3_open((server.dataPath() + QStringLiteral("/demo/QxData.db")).toUtf8().constData(), &db),
          db);
    sqlite3_busy_timeout(db, 10000);

    double client = 0, read = 0, evaluate = 0, send = 0, direct = 0;
    for (int round = 0; round < kRounds; ++round) {
        // each round starts from other inputs, so every line changes
        exec(db, QStringLiteral("update Gz_Month set F30 = F30 + 1, F01 = 0 where ZBID = %1").arg(kTable));
        QElapsedTimer t;
        t.start();
        hr::PayrollSheet sheet(kTable);
        read += ms(t);
        QElapsedTimer step;
        step.start();
        const hr::SheetChange change = sheet.recalculate(items.items());
        evaluate += ms(step);
        step.restart();
        sheet.save();
        send += ms(step);
        client += ms(t);
        if (!change.changed || !change.notes.isEmpty()) {
            std::fprintf(stderr, "recalculation changed nothing or had notes: %s\n",
                         qPrintable(change.notes.join(u'\n')));
            return 1;
        }

        exec(db, QStringLiteral("update Gz_Month set F30 = F30 + 1 where ZBID = %1").arg(kTable));
        t.restart();
        exec(db, QStringLiteral("begin immediate"));
        for (int k = 1; k <= kItems; ++k)
            exec(db,
                 QStringLiteral("update Gz_Month set F%1 = round(%2, 2) where ZBID = %3")
                     .arg(k, 2, 10, QLatin1Char('0'))
                     .arg(formula(k))
                     .arg(kTable));
        exec(db, QStringLiteral("commit"));
        direct += ms(t);
    }
    sqlite3_close(db);
    std::printf("payroll recalculation, %d staff x %d formula items, mean of %d rounds\n", kStaff, kItems,
                kRounds);
    std::printf("  through the appserver: %8.1f ms  (read %.1f, evaluate %.1f, send %.1f)\n",
                client / kRounds, read / kRounds, evaluate / kRounds, send / kRounds);
    std::printf("  SQLite, one UPDATE per item: %8.1f ms\n", direct / kRounds);
    std::printf("  ratio: %.2f   target: under 1000 ms through the appserver\n", client / direct);
    return 0;
}
