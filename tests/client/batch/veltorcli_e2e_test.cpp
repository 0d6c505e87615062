// The command-line client against a real appserver over the demo account set, beside the desktop's
// windows on the same server: every report of the menu writes what its window shows, each ledger
// what its window shows, the exit codes scripts rely on, and the item import checking every row
// before it writes all of them or none.
#include "client/catalogue/windowkind.h"
#include "client/data/clientdataset.h"
#include "client/data/remoteconnection.h"
#include "client/documents/documentwindows.h"
#include "client/reports/reportwindows.h"
#include "client/reports/tfrmcommx.h"
#include "client/reports/tfrmrptmodal.h"
#include "client/shell/helpcode.h"
#include "client/shell/shellmessages.h"
#include "client/tables/tablewriter.h"
#include "client/widgets/datagrid.h"
#include "client/widgets/gridmodel.h"
#include "tests/client/basedata/basedatafixture.h"
#include "tests/client/batch/clitestsupport.h"

#include <QCborArray>
#include <QCborMap>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QStringEncoder>

#include <cmath>

using reports::TfrmComMx;
using reports::TFrmRptModal;

namespace {

// What a grid shows: titles, the rows' texts and the footer's, of its visible columns.
struct GridFigures {
    QStringList titles;
    QList<QStringList> rows;
    // Stays empty when the grid shows no footer, which expectSame takes to mean that no totals row
    // is due in the file.
    QStringList footer;
};

GridFigures shownBy(widgets::DataGrid *grid)
{
    GridFigures s;
    // Fetched to the end before the rows are counted, so that the loop below covers the whole
    // result and not just the part loaded so far.
    grid->dataSet()->fetchAll();
    const QList<int> columns = grid->visibleColumns();
    for (int c : columns)
        s.titles << grid->title(c);
    for (int r = 0; r < grid->gridModel()->rowCount(); ++r) {
        QStringList cells;
        for (int c : columns)
            cells << grid->cellText(r, c);
        s.rows << cells;
    }
    if (grid->footerVisible())
        for (int c : columns)
            s.footer << grid->footerText(c);
    return s;
}

// A value written for a text shown: the same text, or the same number to the places shown
// ("1,234.50" for 1234.5, "0.33" for 0.333333).
bool sameFigure(const QString &shown, const QString &written)
{
    // Names, dates and empty cells have to match here; texts that differ get a second chance as
    // numbers.
    if (shown == written)
        return true;
    QString plain = shown;
    plain.remove(u',');
    bool a = false, b = false;
    const double s = plain.toDouble(&a), w = written.toDouble(&b);
    if (!a || !b)
        return false;
    // The places come from the shown text: "1234.50" has its point at index 4 and 7 characters, so
    // 7 - 4 - 1 = 2 places and a scale of 100. Without a point the comparison is made in whole
    // numbers.
    const qsizetype point = plain.indexOf(u'.');
    const int places = point < 0 ? 0 : int(plain.size() - point - 1);
    const double scale = std::pow(10.0, places);
    // The written value is rounded to the shown places before the comparison. 0.333333 becomes 33
    // / 100 and equals a shown 0.33; 0.336 becomes 0.34, which is 0.01 away and beyond the 0.005
    // allowed. The half unit and the 1e-9 absorb floating-point error, not a different last digit.
    return std::abs(std::round(w * scale) / scale - s) < 0.5 / scale + 1e-9;
}

// Compares the file's titles, rows and totals with the grid's, in that order. A failed ASSERT
// leaves this function but not the test that called it, so callers go on with their next check.
void expectSame(const GridFigures &shown, const CsvFile &csv, const std::string &what)
{
    // Adds the command or ledger to each failure reported below, since one test calls this for
    // many files.
    SCOPED_TRACE(what);
    ASSERT_TRUE(csv.bom);
    ASSERT_FALSE(csv.rows.isEmpty());
    EXPECT_EQ(csv.rows.first(), shown.titles);
    // One row of titles, the data, and one of totals if there is a footer: 10 rows with a footer
    // need 12. More are accepted because a ledger's file goes on with its balances, which the
    // ledger test checks itself.
    const qsizetype expectedRows = 1 + shown.rows.size() + (shown.footer.isEmpty() ? 0 : 1);
    ASSERT_GE(csv.rows.size(), expectedRows);
    QList<QStringList> compared = shown.rows;
    // The totals are compared as one more row, so they get the same number matching as the data.
    if (!shown.footer.isEmpty())
        compared << shown.footer;
    for (qsizetype r = 0; r < compared.size(); ++r) {
        // Row 0 of the file holds the titles, so data row r stands at r + 1.
        const QStringList &written = csv.rows[r + 1];
        // Fatal because the loop below uses one column index for the written row, the shown row
        // and the titles.
        ASSERT_EQ(written.size(), compared[r].size()) << "row " << r + 1;
        for (qsizetype c = 0; c < written.size(); ++c)
            EXPECT_TRUE(sameFigure(compared[r][c], written[c]))
                << "row " << r + 1 << " column " << shown.titles[c].toStdString() << ": shown "
                << compared[r][c].toStdString() << ", written " << written[c].toStdString();
    }
}

// Runs the program against the same server that the fixture's windows use, so that both sides can
// be asked for the same year of data. The base fixture supplies the connection and the folders.
struct Cli : BaseDataTest {
    QDate today, from;
    void SetUp() override
    {
        BaseDataTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function alone, so it has
        // to be checked here before the connection in modules is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The range ends on the server's date and not on this machine's, which may differ. The
        // windows and the program both get the two dates explicitly.
        today = QDate::fromString(modules->data().cn().serverDate(), Qt::ISODate);
        from = today.addYears(-1);
        // This happens before each test, so registering the same windows again in one process must
        // do no harm.
        documents::registerWindows(shell::WindowRegistry::instance());
        reports::registerWindows(shell::WindowRegistry::instance());
    }
    CliResult cli(const QStringList &args, const QHash<QString, QString> &env = {},
                  const QByteArray &input = {})
    {
        return runCli(serverPort(), configDir.path(), args, env, input);
    }
    QString out(const QString &name) const { return files.filePath(name); }
};

// Every report of the menu, with every condition at "所有" and then at the first entry of its list:
// the program writes the titles, rows and totals the window shows for the same dates and conditions.
TEST_F(Cli, EveryReportWritesWhatItsWindowShows)
{
    ASSERT_SERVER_RUNS();
    // Counts the comparisons really made, for the check at the end.
    int compared = 0;
    for (const catalogue::WindowKind &kind : catalogue::windowKinds()) {
        if (kind.family != catalogue::Family::Report || kind.planned)
            continue;
        // Pass 0 leaves the conditions as the window opens with them; pass 1 picks an entry in
        // each list. Each pass makes a new window, so no choice carries over.
        for (int pass = 0; pass < 2; ++pass) {
            // The cast gives null for a window that is not a TFrmRptModal, which the assertion
            // below reports under its menu name.
            std::unique_ptr<TFrmRptModal> w(dynamic_cast<TFrmRptModal *>(
                shell::WindowRegistry::instance().createWindow(kind.menu, nullptr)));
            ASSERT_NE(w, nullptr) << kind.menu.toStdString();
            w->show();
            w->fromEdit()->setDate(from);
            w->toEdit()->setDate(today);
            QStringList args{QStringLiteral("report"), kind.menu,
                             QStringLiteral("--from"), from.toString(Qt::ISODate),
                             QStringLiteral("--to"),   today.toString(Qt::ISODate)};
            if (pass == 1) {
                // Without conditions the second pass would only repeat the first.
                if (w->report().conditions.isEmpty())
                    continue;
                for (const reports::ConditionControl &c : w->report().conditions) {
                    QComboBox *box = w->conditionBox(c.name);
                    // A list with fewer than two entries has nothing at index 1. Its box stays as
                    // it is and no --cond is passed for it, so the window and the program still
                    // agree.
                    if (box->count() < 2)
                        continue;
                    box->setCurrentIndex(1);
                    // The program gets the text the box shows, not its index: a condition named
                    // CombVendor is passed as "CombVendor=" followed by the chosen entry.
                    args << QStringLiteral("--cond") << c.name + u'=' + box->currentText();
                }
            }
            const std::string what = kind.menu.toStdString() + " " + args.join(u' ').toStdString();
            // Cleared so that a failure below prints a message of this report and not one left by
            // an earlier report.
            messages.clear();
            ASSERT_TRUE(shell::guarded(nullptr, [&] { w->find(); }))
                << what << (messages.empty() ? "" : messages.back().text.toStdString());
            // The pass number is part of the name, so the second pass cannot be compared with a
            // file left by the first.
            const QString file = out(kind.menu + QString::number(pass) + QStringLiteral(".csv"));
            const CliResult r = cli(args + QStringList{QStringLiteral("--out"), file});
            ASSERT_EQ(r.code, 0) << what << "\n" << r.err.toStdString();
            expectSame(shownBy(w->grid()), readCsv(file), what);
            ++compared;
        }
    }
    // A lower bound on the comparisons, so that the test cannot pass merely because the loop
    // skipped its reports.
    EXPECT_GE(compared, 26 + 20);
}

// Each detail ledger over every partner, account or category: the rows with their running
// balances, the totals, and the balances before and after the range as the window shows them.
TEST_F(Cli, EveryLedgerWritesWhatItsWindowShows)
{
    ASSERT_SERVER_RUNS();
    for (const reports::LedgerDefinition &ledger : reports::ledgerDefinitions()) {
        TfrmComMx w(ledger, 0, from, today);
        const QString file = out(ledger.className + QStringLiteral(".csv"));
        const CliResult r = cli({QStringLiteral("report"), ledger.className, QStringLiteral("--from"),
                                 from.toString(Qt::ISODate), QStringLiteral("--to"),
                                 today.toString(Qt::ISODate), QStringLiteral("--out"), file});
        ASSERT_EQ(r.code, 0) << ledger.className.toStdString() << "\n" << r.err.toStdString();
        const CsvFile csv = readCsv(file);
        const GridFigures shown = shownBy(w.grid());
        expectSame(shown, csv, ledger.className.toStdString());
        // A ledger without an opening label has no balances to compare, so expectSame has already
        // covered its file.
        if (ledger.openingLabel.isEmpty())
            continue;
        // Skips what expectSame compared. With 10 rows and a footer, mid(12) leaves what follows
        // the totals, and that has to be exactly two rows: the opening balance, then the closing
        // one. A surplus row, which expectSame lets through, fails here.
        const QList<QStringList> notes =
            csv.rows.mid(1 + shown.rows.size() + (shown.footer.isEmpty() ? 0 : 1));
        ASSERT_EQ(notes.size(), 2) << ledger.className.toStdString();
        // value() gives an empty text for a cell that is not there, so a short row fails the
        // comparison instead of reading past its end.
        EXPECT_EQ(notes[0].value(0), ledger.openingLabel);
        // The window's label may carry separators and rounded places, so the balance is matched
        // like a grid figure.
        EXPECT_TRUE(sameFigure(w.label(ledger.openingLabel)->text(), notes[0].value(1)));
        EXPECT_EQ(notes[1].value(0), ledger.closingLabel);
        EXPECT_TRUE(sameFigure(w.label(ledger.closingLabel)->text(), notes[1].value(1)));
    }
}

// What a script sees: the exit code, and the reason on stderr.
TEST_F(Cli, ExitCodes)
{
    ASSERT_SERVER_RUNS();
    // a user of the account set whom no group gives the right of any report, with a password
    clientdata::RemoteConnection &cn = modules->data().cn();
    // and one of a group that holds the payables ledger's right alone
    const auto addUser = [&cn](const QString &code, const QString &group) {
        // A user already in the account set is left alone, so the test can run again on the same
        // database without inserting the code twice.
        if (count(QStringLiteral("select count(*) from AppUser where uCode = '%1'").arg(code)) != 0)
            return;
        QCborMap values{{QStringLiteral("ID"), cn.nextId(QStringLiteral("AppUser"))},
                        {QStringLiteral("uCode"), code},
                        {QStringLiteral("uName"), QStringLiteral("脚本用户")},
                        {QStringLiteral("uPassword"), QStringLiteral("pw1")},
                        {QStringLiteral("gName"), group}};
        // The row goes to the server as a change set: one insert with its new values, inside the
        // rows of one provider's delta, inside the list of deltas that Apply takes.
        const QCborMap row{{QStringLiteral("change"), QStringLiteral("insert")},
                           {QStringLiteral("new"), values}};
        const QCborMap delta{{QStringLiteral("provider"), QStringLiteral("pAppUser")},
                             {QStringLiteral("rows"), QCborArray{row}}};
        const QCborMap applied =
            cn.call(QStringLiteral("Apply"),
                    QCborMap{{QStringLiteral("maxErrors"), 0}, {QStringLiteral("deltas"), QCborArray{delta}}})
                .toMap();
        // Returns from the lambda and not from the test; the cases that log in as this user would
        // then fail as well.
        ASSERT_TRUE(applied.value(QStringLiteral("applied")).toBool());
    };
    addUser(QStringLiteral("CLIUSER"), QStringLiteral("销售组"));
    // The group and its right are inserted together, and only when the group is missing.
    if (count(QStringLiteral("select count(*) from AppUserGroup where gName = '应付组'")) == 0)
        for (const char *sql :
             {"insert into AppUserGroup(gName, gMemo, bmid) values ('应付组', '', 1)",
              "insert into Sys_GroupFuncRight(CompanyCode, UserGroupNo, FuncNodeNo, ObjectName, FuncItems) "
              "values ('QX', '应付组', '1009', 'mnuBbYfkZb', '')"})
            cn.call(QStringLiteral("Execute"), QCborMap{{QStringLiteral("provider"), QStringLiteral("pTmp")},
                                                        {QStringLiteral("commandText"), QString::fromUtf8(sql)}});
    // Guards the two rights cases below: a group that was there before must hold exactly one
    // right, or they would test something else.
    ASSERT_EQ(count(QStringLiteral("select count(*) from Sys_GroupFuncRight where UserGroupNo = '应付组'")), 1);
    addUser(QStringLiteral("CLIPAY"), QStringLiteral("应付组"));
    const QString file = out(QStringLiteral("exit.csv"));
    const QStringList payables{QStringLiteral("report"), QStringLiteral("mnuBbYfkZb"),
                               QStringLiteral("--out"), file};
    // The cases spell out the meaning of the codes: 2 for a command line or settings that cannot
    // be used, 1 for a refusal over the login, the account set or the rights, 3 when no server
    // answers, 0 for success. An env entry with an empty value takes the variable away, as "no
    // account set" does. A failing case with no reason of its own just needs some text on stderr.
    const struct {
        const char *what;
        QStringList args;
        QHash<QString, QString> env;
        int code;
        QString reason;
    } cases[] = {
        {"done", payables, {}, 0, {}},
        {"no command", {}, {}, 2, QStringLiteral("no command")},
        {"an unknown command", {QStringLiteral("print"), QStringLiteral("mnuBbYfkZb")}, {}, 2, {}},
        {"an unknown report",
         {QStringLiteral("report"), QStringLiteral("mnuNothing"), QStringLiteral("--out"), file},
         {},
         2,
         QStringLiteral("mnuNothing")},
        {"a register asked for as a list",
         {QStringLiteral("list"), QStringLiteral("mnuCgsh"), QStringLiteral("--out"), file},
         {},
         2,
         {}},
        {"no file", {QStringLiteral("report"), QStringLiteral("mnuBbYfkZb")}, {}, 2, QStringLiteral("--out")},
        {"a file of another kind",
         {QStringLiteral("report"), QStringLiteral("mnuBbYfkZb"), QStringLiteral("--out"),
          out(QStringLiteral("x.pdf"))},
         {},
         2,
         {}},
        {"a date that is none",
         payables + QStringList{QStringLiteral("--from"), QStringLiteral("2026-13-01")},
         {},
         2,
         QStringLiteral("2026-13-01")},
        {"a condition the report has not",
         payables + QStringList{QStringLiteral("--cond"), QStringLiteral("CombItem=x")},
         {},
         2,
         QStringLiteral("CombVendor")},
        {"an unknown option",
         payables + QStringList{QStringLiteral("--password"), QStringLiteral("x")},
         {},
         2,
         {}},
        {"a wrong password",
         payables,
         {{QStringLiteral("VELTOR_PASSWORD"), QStringLiteral("wrong")}},
         1,
         QStringLiteral("无效的密码")},
        {"an unknown user",
         payables,
         {{QStringLiteral("VELTOR_USER"), QStringLiteral("NOBODY")}},
         1,
         QStringLiteral("无效的用户代码")},
        {"an unknown account set",
         payables,
         {{QStringLiteral("VELTOR_ACCOUNT"), QStringLiteral("nothing")}},
         1,
         QStringLiteral("nothing")},
        {"a user without the right",
         payables,
         {{QStringLiteral("VELTOR_USER"), QStringLiteral("CLIUSER")},
          {QStringLiteral("VELTOR_PASSWORD"), QStringLiteral("pw1")}},
         1,
         QStringLiteral("没有“应付款总帐”的权限")},
        {"a user whose group holds the right",
         payables,
         {{QStringLiteral("VELTOR_USER"), QStringLiteral("CLIPAY")},
          {QStringLiteral("VELTOR_PASSWORD"), QStringLiteral("pw1")}},
         0,
         {}},
        {"no account set",
         payables,
         {{QStringLiteral("VELTOR_ACCOUNT"), QString()}},
         2,
         QStringLiteral("account")},
        {"no server there", payables, {{QStringLiteral("VELTOR_PORT"), QStringLiteral("1")}}, 3, {}},
    };
    for (const auto &c : cases) {
        const CliResult r = cli(c.args, c.env);
        EXPECT_EQ(r.code, c.code) << c.what << "\n" << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.reason)) << c.what << ": " << r.err.toStdString();
        // Holds in both directions: success leaves stderr empty, and each failure has to write
        // something there.
        EXPECT_EQ(r.err.isEmpty(), c.code == 0) << c.what;
    }
    // the password from a file or from stdin, never from the command line: logged in, the rights
    // refuse; a wrong one is refused at the login
    writeFile(QStringLiteral("password"), QByteArray("pw1\n"));
    // Names no password. runCli removes VELTOR_PASSWORD from the inherited environment, so the
    // password can come only from the option under test.
    const QHash<QString, QString> clerk{{QStringLiteral("VELTOR_USER"), QStringLiteral("CLIUSER")}};
    const QStringList fromFile{QStringLiteral("--password-file"), this->file(QStringLiteral("password"))};
    const QStringList fromStdin{QStringLiteral("--password-stdin")};
    // The file and the first input end in a newline. Getting as far as the rights refusal shows
    // that the newline was not taken as part of the password.
    const struct {
        QStringList how;
        QByteArray input;
        QString reason;
    } passwords[] = {{fromFile, {}, QStringLiteral("权限")},
                     {fromStdin, "pw1\n", QStringLiteral("权限")},
                     {fromStdin, "pw2\n", QStringLiteral("无效的密码")}};
    for (const auto &p : passwords) {
        const CliResult r = cli(payables + p.how, clerk, p.input);
        EXPECT_EQ(r.code, 1);
        // Both refusals exit with 1, so it is the text that tells a refused right from a failed
        // login.
        EXPECT_TRUE(r.err.contains(p.reason)) << r.err.toStdString();
    }
}

struct CliImport : Cli {
    // Starts the code of each item these tests make up, so imported() can count them apart from
    // the account set's own items.
    QString prefix;
    void SetUp() override
    {
        Cli::SetUp();
        prefix = unique(QStringLiteral("IM"));
    }
    // Ends every line in CRLF, the last one too, and writes no byte-order mark in either encoding,
    // so the program has to tell UTF-8 from GBK by the bytes.
    QString csv(const QString &name, const QStringList &lines, bool gbk = false) const
    {
        const QString path = files.filePath(name);
        QFile f(path);
        // EXPECT and not ASSERT, because a fatal assertion can only stand in a function that
        // returns nothing.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        const QString text = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
        f.write(gbk ? QStringEncoder("GBK").encode(text) : text.toUtf8());
        return path;
    }
    qint64 imported() const
    {
        // arg() fills in %1, and the percent sign left after it is the SQL wildcard: a prefix IM7
        // gives like 'IM7%'.
        return count(QStringLiteral("select count(*) from HP where BH like '%1%'").arg(prefix));
    }
    CliResult import(const QString &file, bool update = false)
    {
        QStringList args{QStringLiteral("import"), QStringLiteral("items"), file};
        if (update)
            args << QStringLiteral("--update");
        return cli(args);
    }
};

// Three bad rows among good ones: all three are named and nothing is written; once they are put
// right, every row is written.
TEST_F(CliImport, EveryBadRowIsNamedAndNothingIsWrittenUntilAllAreRight)
{
    ASSERT_SERVER_RUNS();
    const QString header = QStringLiteral("编号,品名,规格,单位,类别,采购价,库存下限,库存上限");
    const QString p = prefix;
    // The header is row 1 of the file, so these are rows 2 to 6. Row 3 has no name, row 4 repeats
    // the code of row 2 in small letters, and row 5 has an unknown category, a price that is not a
    // number and a lower limit of 20 above its upper limit of 5.
    const QString bad =
        csv(QStringLiteral("bad.csv"),
            {header, p + QStringLiteral("A,导入台式机,i5,台,台式电脑,3000,1,10"),
             p + QStringLiteral("B,,,个,电脑配件,12,,"), p + QStringLiteral("a,重复编号,,个,电脑配件,12,,"),
             p + QStringLiteral("D,导入鼠标,,个,没有的类别,十二,20,5"),
             p + QStringLiteral("E,\"导入键盘, 有线\",,个,13,45.5,5,20")});
    CliResult r = import(bad);
    EXPECT_EQ(r.code, 1) << r.err.toStdString();
    // Row 5 is expected three times: checking goes on after the first fault, both within a row and
    // from row to row.
    for (const char *expected : {"第 3 行，品名：不能为空", "第 4 行，编号：与第 2 行的编号重复",
                                 "第 5 行，类别：没有货品类别“没有的类别”", "第 5 行，采购价：“十二”不是数字",
                                 "第 5 行，库存下限：最低库存应该小于最高库存"})
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(expected))) << expected << "\n" << r.err.toStdString();
    // The comma matters: row 4's message mentions row 2 as the one it repeats, and a search for
    // the number alone would find that.
    EXPECT_FALSE(r.err.contains(QStringLiteral("第 2 行，"))) << "a good row: " << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QStringLiteral("第 6 行"))) << "a good row: " << r.err.toStdString();
    EXPECT_EQ(imported(), 0) << "nothing is written while a row is bad";

    const QString good = csv(QStringLiteral("good.csv"),
                             {header, p + QStringLiteral("A,导入台式机,i5,台,台式电脑,3000,1,10"),
                              p + QStringLiteral("B,导入内存,,条,电脑配件,12,,"),
                              p + QStringLiteral("C,重复编号,,个,电脑配件,12,,"),
                              p + QStringLiteral("D,导入鼠标,,个,电脑配件,12,,"),
                              p + QStringLiteral("E,\"导入键盘, 有线\",,个,13,45.5,5,20")});
    r = import(good);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("新增 5 个货品"))) << r.out.toStdString();
    EXPECT_EQ(imported(), 5);
    // made as the item dialog makes an item: in use, its help code from its name, prices from the
    // purchase price, the category by name or by code
    clientdata::ClientDataSet *ds = shell::GetPoolDataSet();
    ds->setCommandText(QStringLiteral("select * from HP where BH = '%1E'").arg(p));
    ds->open();
    ASSERT_FALSE(ds->isEmpty());
    // The name was quoted in the file because it contains a comma, and it must arrive as one cell
    // without its quotes.
    EXPECT_EQ(ds->field(u"PM")->asString(), QStringLiteral("导入键盘, 有线"));
    EXPECT_EQ(ds->field(u"HPLBID")->asInteger(), 13);
    EXPECT_EQ(ds->field(u"JJ")->asFloat(), 45.5);
    EXPECT_EQ(ds->field(u"JJJ")->asFloat(), 45.5);
    EXPECT_EQ(ds->field(u"JQJ")->asFloat(), 45.5);
    EXPECT_EQ(ds->field(u"SX")->asFloat(), 5);
    EXPECT_EQ(ds->field(u"XX")->asFloat(), 20);
    EXPECT_TRUE(ds->field(u"ZT")->asBoolean());
    EXPECT_EQ(ds->field(u"S1")->asString(), shell::helpCode(QStringLiteral("导入键盘, 有线")));
    EXPECT_EQ(ds->field(u"HPHSFFID")->asInteger(), 1);
    ds->close();

    // codes that exist are refused, or with --update change their items (empty cells keep theirs)
    const QString again = csv(QStringLiteral("again.csv"),
                              {QStringLiteral("货品编号,货品名称,计量单位,货品类别,销售价格"),
                               p + QStringLiteral("a,导入台式机二代,台,台式电脑,3999")});
    // This file has other titles than the first (货品编号 for 编号, 货品名称 for 品名) and a small a in the
    // code. It is refused as existing only if those titles are understood and codes match
    // regardless of case.
    r = import(again);
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("已经存在"))) << r.err.toStdString();
    r = import(again, true);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("更新 1 个货品"))) << r.out.toStdString();
    // Still five: the small a changed the item A and did not add a sixth.
    EXPECT_EQ(imported(), 5);
    EXPECT_EQ(value(QStringLiteral("select PM from HP where BH = '%1A'").arg(p)).toString(),
              QStringLiteral("导入台式机二代"));
    // The file gives a sales price and no purchase price, so JJJ takes the 3999 while JJ keeps the
    // 3000 of the first import.
    EXPECT_EQ(value(QStringLiteral("select JJJ from HP where BH = '%1A'").arg(p)).toDouble(), 3999);
    EXPECT_EQ(value(QStringLiteral("select JJ from HP where BH = '%1A'").arg(p)).toDouble(), 3000);

    // a file of an older tool, in GBK
    r = import(csv(QStringLiteral("gbk.csv"),
                   {header, p + QStringLiteral("F,导入显示器,27英寸,台,电脑配件,900,,")}, true));
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // The characters after 27 would not survive being read in the wrong encoding, so an exact
    // match shows that the file was decoded as GBK.
    EXPECT_EQ(value(QStringLiteral("select GG from HP where BH = '%1F'").arg(p)).toString(),
              QStringLiteral("27英寸"));
}

// The item list written to a workbook imports back unchanged.
TEST_F(CliImport, TheItemListsWorkbookImportsBackUnchanged)
{
    ASSERT_SERVER_RUNS();
    // Takes one line of text per item, ordered by ID, so that the lists from before and after
    // compare item by item and a difference shows both texts.
    const auto figures = [] {
        QStringList out;
        clientdata::ClientDataSet *ds = shell::GetPoolDataSet();
        ds->setCommandText(
            QStringLiteral("select BH, PM, GG, DW, HPLBID, S1, JJ, JJJ, SX, XX, ZT from HP order by ID"));
        ds->open();
        ds->fetchAll();
        for (ds->first(); !ds->eof(); ds->next()) {
            QStringList cells;
            for (const clientdata::Field *f : ds->fields())
                cells << f->asString();
            out << cells.join(u'|');
        }
        ds->close();
        return out;
    };
    const QStringList before = figures();
    // Makes sure there are enough items for the equality at the end to mean something.
    ASSERT_GT(before.size(), 10);
    const QString book = out(QStringLiteral("items.xlsx"));
    CliResult r = cli({QStringLiteral("list"), QStringLiteral("mnuHp"), QStringLiteral("--out"), book});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Needs the update flag, because each code in the workbook already exists and a plain import
    // would refuse it.
    r = import(book, true);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // No new items means that each row of the workbook found its item by code.
    EXPECT_TRUE(r.out.contains(QStringLiteral("新增 0 个货品"))) << r.out.toStdString();
    EXPECT_EQ(figures(), before);
}

} // namespace
