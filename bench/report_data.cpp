// Makes the report benches' account set in a data folder, to serve with appserver --data and look
// at by hand: report_data DATADIR [CODE]
#include "bench/reportdata.h"
#include "common/error.h"
#include "server/store/accountstore.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2 || args.size() > 3) {
        std::fprintf(stderr, "usage: report_data DATADIR [CODE]\n");
        return 2;
    }
    const QString code = args.size() == 3 ? args[2] : QStringLiteral("rpt");
    QElapsedTimer t;
    t.start();
    try {
        store::AccountStore accounts(args[1]);
        const ReportDataMade made = makeReportData(accounts, code);
        std::printf("account set %s: %d documents, %d lines, %d stock-journal rows, made in %.1f s\n",
                    qPrintable(code), made.documents, made.lines, made.journalRows, t.elapsed() / 1000.0);
    } catch (const common::Error &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
