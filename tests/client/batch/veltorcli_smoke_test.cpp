// The command-line client over the demo account set: every report of the menu, every detail ledger,
// every register and every base-data list writes its file, and a workbook is a workbook.
#include "client/catalogue/windowkind.h"
#include "client/reports/reportdefinitions.h"
#include "client/tables/tablereader.h"
#include "tests/client/batch/clitestsupport.h"
#include "tests/support/appserverprocess.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using catalogue::Family;

// Collects one command for each window kind and ledger, then runs each as a process of its own. It
// checks that files are written and have titles; their figures are not compared with anything
// here.
TEST(VeltorCliSmoke, EveryReportLedgerRegisterAndListWritesItsFile)
{
    ASSERT_NE(AppServerProcess::port(), 0) << "the appserver did not start";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QList<QStringList> commands;
    for (const catalogue::WindowKind &k : catalogue::windowKinds()) {
        // The menu name is the command's argument, so a kind without one cannot be asked for.
        if (k.planned || k.menu.isEmpty())
            continue;
        if (k.family == Family::Report)
            commands << QStringList{QStringLiteral("report"), k.menu};
        else if (k.family == Family::Register)
            commands << QStringList{QStringLiteral("register"), k.menu, QStringLiteral("--all-dates")};
        else if (k.family == Family::List || k.family == Family::CategorisedList
                 || k.family == Family::TreeList)
            commands << QStringList{QStringLiteral("list"), k.menu};
    }
    // The loop above has no branch for the ledger family; ledgers are added here and asked for by
    // class name instead of menu name.
    for (const reports::LedgerDefinition &l : reports::ledgerDefinitions())
        commands << QStringList{QStringLiteral("report"), l.className};
    // Fails if the catalogue yields too few commands, which would otherwise make the run shorter
    // without any error.
    EXPECT_GE(commands.size(), 26 + 25 + 15 + 4);
    int rows = 0;
    for (const QStringList &command : commands) {
        // command[1] is the menu or class name, which gives each command a file of its own.
        const QString file = dir.filePath(command[1] + QStringLiteral(".csv"));
        const CliResult r = runCli(AppServerProcess::port(), dir.path(),
                                   command + QStringList{QStringLiteral("--out"), file});
        ASSERT_EQ(r.code, 0) << command.join(u' ').toStdString() << "\n" << r.err.toStdString();
        const CsvFile csv = readCsv(file);
        EXPECT_TRUE(csv.bom) << command.join(u' ').toStdString();
        ASSERT_FALSE(csv.rows.isEmpty()) << command.join(u' ').toStdString();
        // Joins the titles without a separator, so a first row made up of blank cells counts as
        // having none.
        EXPECT_FALSE(csv.rows.first().join(QString()).isEmpty()) << "titles of " << command[1].toStdString();
        // Leaves out the title row: a file of 12 rows adds 11, totals included.
        rows += int(csv.rows.size()) - 1;
    }
    EXPECT_GT(rows, 200) << "the demo account set has base data and a month of documents";

    const QString book = dir.filePath(QStringLiteral("sales.xlsx"));
    const CliResult r = runCli(AppServerProcess::port(), dir.path(),
                               {QStringLiteral("register"), QStringLiteral("mnuXskd"),
                                QStringLiteral("--all-dates"), QStringLiteral("--out"), book});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QList<QStringList> sheet = tables::readXlsxRows(book);
    ASSERT_GE(sheet.size(), 3) << "titles, documents and the totals";
    EXPECT_EQ(sheet.first().value(0), QStringLiteral("单号"));
    // The totals have to be the last row, after the documents.
    EXPECT_EQ(sheet.last().value(0), QStringLiteral("合计"));
}

} // namespace
