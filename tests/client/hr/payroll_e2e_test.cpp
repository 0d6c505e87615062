/*
 * Makes payroll months in the database, puts known inputs and formulas into them, and compares the
 * recalculated and saved sheets with figures worked out by hand. A month goes from
 * PayrollMonth::make to its configuration rows, which LoadMonth reads for PayrollSheet to
 * recalculate; only after the sheet is saved do other sheets and the summaries see the result.
 * Formulas therefore have to be set before the items are loaded. The tests work on months in
 * different years, from 2091 to 2095, so they do not make the same month twice.
 */
#include "client/hr/hrwindows.h"
#include "client/hr/payrollmonth.h"
#include "client/hr/payrollsheet.h"
#include "client/hr/payrollsummary.h"
#include "client/hr/tfrmgz_month.h"
#include "client/hr/tfrmgz_monthwork.h"
#include "client/hr/tgziteminfors.h"
#include "client/shell/windowregistry.h"
#include "tests/client/basedata/basedatafixture.h"

#include <QTreeWidget>

#include <cmath>
#include <map>

namespace {

using hr::PayrollMonth;
using hr::PayrollSheet;
using hr::PayrollSummary;

struct PayrollTest : BaseDataTest {
    void SetUp() override
    {
        // The base fixture is set up for each test, but the windows are registered only once: the
        // static is initialised on the first call and later tests skip the lambda.
        BaseDataTest::SetUp();
        static const bool registered = [] {
            hr::registerWindows(shell::WindowRegistry::instance());
            return true;
        }();
        Q_UNUSED(registered);
    }
    // The lines of a table by staff code: column → value.
    static std::map<QString, std::map<QString, double>> linesOf(qint64 id, const QStringList &columns)
    {
        // Opens a sheet of its own from the id, so it shows what has been saved and not the
        // pending edits of another sheet. The outer key is the staff code BH, so the order of the
        // lines does not affect a comparison of two results.
        std::map<QString, std::map<QString, double>> out;
        PayrollSheet sheet(id);
        clientdata::ClientDataSet &ds = sheet.lines();
        for (ds.first(); !ds.eof(); ds.next())
            for (const QString &c : columns)
                out[ds.field(u"BH")->asString()][c] = ds.field(c)->asFloat();
        return out;
    }
    // Changes the formula in the configuration of one month and not in the general definitions.
    // Items loaded earlier keep the old formula, so call this before LoadMonth. The formula passes
    // through sqlText, while the column name is pasted in and must be a plain literal.
    static void setFormula(PayrollMonth::Month m, const char *column, const char *formula)
    {
        shell::ExecSQLText(
            QStringLiteral("update Gz_ItemConfig set F_Gs = %1 where F_Year = %2 and F_Month = %3 and "
                           "F_Name = '%4'")
                .arg(shell::sqlText(QString::fromUtf8(formula)))
                .arg(m.year)
                .arg(m.month)
                .arg(QLatin1String(column)));
    }
    // Puts base pay, post pay and days of absence (F17) into every line: 1000 × staff number,
    // 100 × staff number, and one day for even staff numbers.
    static void fillInputs(qint64 id)
    {
        PayrollSheet sheet(id);
        clientdata::ClientDataSet &ds = sheet.lines();
        for (ds.first(); !ds.eof(); ds.next()) {
            // Drops the leading letter of the staff code: Y002 gives 2, hence base pay 2000, post
            // pay 200 and one day of absence.
            const int n = ds.field(u"BH")->asString().mid(1).toInt();
            ds.edit();
            ds.field(u"F04")->setValue(1000.0 * n);
            ds.field(u"F05")->setValue(100.0 * n);
            ds.field(u"F17")->setValue(n % 2 == 0 ? 1.0 : 0.0);
            ds.post();
        }
        // The posted lines reach the database only here; a sheet opened before this would not have
        // the inputs.
        sheet.save();
    }
};

TEST_F(PayrollTest, AFreshMonthHasALinePerStaffMemberAndItsItemsFrozen)
{
    const PayrollMonth::Month m{2091, 1};
    ASSERT_TRUE(PayrollMonth::refusal(m, false).isEmpty());
    // The second argument asks for the previous month to be carried over. December 2090 has no
    // payroll, so that way is refused while a fresh month is allowed.
    EXPECT_EQ(PayrollMonth::refusal(m, true), QStringLiteral("上月没有工资记录！"));
    const qint64 id = PayrollMonth::make(m, false);
    // The same question asked again after make() must now be refused, so a month cannot be made
    // twice.
    EXPECT_EQ(PayrollMonth::refusal(m, false), QStringLiteral("该月度工资表已经存在！"));

    EXPECT_EQ(count(QStringLiteral("select count(*) from Gz_Month where ZBID = %1").arg(id)),
              count(QStringLiteral("select count(*) from YG")));
    // The highest line number equal to the number of staff, together with the matching line count,
    // fits numbering from 1 without gaps.
    EXPECT_EQ(count(QStringLiteral("select max(HH) from Gz_Month where ZBID = %1").arg(id)),
              count(QStringLiteral("select count(*) from YG")));
    EXPECT_EQ(value(QStringLiteral("select F_TableName from Gz_MonthZb where ID = %1").arg(id)).toString(),
              QStringLiteral("2091年1月"));
    EXPECT_TRUE(value(QStringLiteral("select DJBH from Gz_MonthZb where ID = %1").arg(id))
                    .toString()
                    .startsWith(u"GZ"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from Gz_ItemConfig where F_Year = 2091 and F_Month = 1")),
              count(QStringLiteral("select count(*) from Gz_Item where F_function <> ''")));

    // a later change of the definitions leaves the month's configuration as it was
    shell::ExecSQLText(QStringLiteral("update Gz_Item set F_function = '改名' where F_Name = 'F04'"));
    // The name is looked up among the items of the month, not in the definitions just changed.
    // Finding F04 under its old name shows that the month kept its own copy.
    hr::TGzItemInfors items;
    items.LoadMonth(2091, 1, *shell::GetPoolDataSet());
    EXPECT_EQ(items.FindByName(QStringLiteral("基本工资"))->code, QStringLiteral("F04"));
    // Puts the definition back, because months made later take their items from it.
    shell::ExecSQLText(QStringLiteral("update Gz_Item set F_function = '基本工资' where F_Name = 'F04'"));
}

// The recalculated sheet against figures worked out by hand, then saved through the server and read
// back; the summaries against the sheets.
TEST_F(PayrollTest, RecalculatedSheetAndSummariesMatchTheHandFigures)
{
    const PayrollMonth::Month jan{2092, 1}, feb{2092, 2};
    const qint64 janId = PayrollMonth::make(jan, false);
    fillInputs(janId);
    // gross = base + post − absence × base / 20; pension 8% of gross; net = gross − pension
    for (PayrollMonth::Month m : {jan}) {
        // Each formula needs the result of the one before it: F11 feeds F01, F01 feeds F12, and
        // F12 feeds F03. Going by column number would work out F01 while F11 is still 0 and give
        // Y002 a gross of 2200 instead of 2100.
        setFormula(m, "F11", "F04/20*F17");
        setFormula(m, "F01", "F04+F05-F11");
        setFormula(m, "F12", "F01*0.08");
        setFormula(m, "F03", "F01-F12-F13-F14-F15-F02-F16");
    }
    hr::TGzItemInfors items;
    // Loaded after the formulas are set, since the recalculation works from these items and not
    // from the table.
    items.LoadMonth(jan.year, jan.month, *shell::GetPoolDataSet());
    {
        PayrollSheet sheet(janId);
        const hr::SheetChange change = sheet.recalculate(items.items());
        EXPECT_TRUE(change.changed);
        EXPECT_TRUE(change.notes.isEmpty()) << change.notes.join(u'\n').toStdString();
        sheet.save();
    }
    const QStringList cols{"F01", "F03", "F04", "F05", "F11", "F12"};
    // Read through a new sheet after the first has been saved and closed, so the figures have made
    // the trip through the server.
    auto lines = linesOf(janId, cols);
    // Y002: base 2000, post 200, absence 2000/20 = 100, gross 2100, pension 168, net 1932
    EXPECT_DOUBLE_EQ(lines["Y002"]["F11"], 100);
    EXPECT_DOUBLE_EQ(lines["Y002"]["F01"], 2100);
    EXPECT_DOUBLE_EQ(lines["Y002"]["F12"], 168);
    EXPECT_DOUBLE_EQ(lines["Y002"]["F03"], 1932);
    // Y003: base 3000, post 300, no absence: gross 3300, pension 264, net 3036
    EXPECT_DOUBLE_EQ(lines["Y003"]["F01"], 3300);
    EXPECT_DOUBLE_EQ(lines["Y003"]["F03"], 3036);
    // Y011: base 11000, post 1100, gross 12100, pension 968, net 11132
    EXPECT_DOUBLE_EQ(lines["Y011"]["F03"], 11132);

    // carried over into February: the same lines and values; its own configuration
    const qint64 febId = PayrollMonth::make(feb, true);
    // Whole maps are compared, so a missing or additional staff member fails the test as well as a
    // changed value.
    EXPECT_EQ(linesOf(febId, cols), lines);
    EXPECT_EQ(value(QStringLiteral("select F_Gs from Gz_ItemConfig where F_Year = 2092 and F_Month = 2 and "
                                   "F_Name = 'F01'"))
                  .toString(),
              QStringLiteral("F04+F05-F11"));
    // a bulk change of February leaves January alone
    {
        PayrollSheet sheet(febId);
        // Adds 50 to the post pay of each line, so Y003 goes from 300 to 350. January is compared
        // afterwards because the carried-over lines must be copies, not shared rows.
        sheet.bulkChange(QStringLiteral("F05"), hr::BulkOperation::Add, 50);
        sheet.save();
    }
    EXPECT_EQ(linesOf(janId, cols), lines);
    const auto febLines = linesOf(febId, cols);
    EXPECT_DOUBLE_EQ(febLines.at("Y003").at("F05"), 350);

    // the summaries add the sheets' lines up, by department and by staff member
    const auto sumOf = [&](PayrollSummary::By by) {
        // The second map holds the totals of F05, the post pay, read from the summary column
        // F05_1. The key MC is a department or a staff name, depending on how the statement
        // groups.
        std::map<QString, double> net, gross;
        clientdata::ClientDataSet *q = shell::GetPoolDataSet();
        q->setCommandText(hr::PayrollSummary::statement(by, jan, feb));
        q->open();
        for (q->first(); !q->eof(); q->next()) {
            net[q->field(u"MC")->asString()] = q->field(u"F03_1")->asFloat();
            gross[q->field(u"MC")->asString()] = q->field(u"F05_1")->asFloat();
        }
        q->close();
        return std::make_pair(net, gross);
    };
    // The expected totals are added up from both sheets, separately from the SQL of the summary.
    // They are keyed by names because the summary rows are read by name too.
    std::map<QString, double> netByDept, postByDept, netByName, postByName;
    for (qint64 id : {janId, febId}) {
        PayrollSheet sheet(id);
        clientdata::ClientDataSet &ds = sheet.lines();
        for (ds.first(); !ds.eof(); ds.next()) {
            netByDept[ds.field(u"BMMC")->asString()] += ds.field(u"F03")->asFloat();
            postByDept[ds.field(u"BMMC")->asString()] += ds.field(u"F05")->asFloat();
            netByName[ds.field(u"XM")->asString()] += ds.field(u"F03")->asFloat();
            postByName[ds.field(u"XM")->asString()] += ds.field(u"F05")->asFloat();
        }
    }
    const auto [deptNet, deptPost] = sumOf(PayrollSummary::By::Department);
    // Exact comparison works because the amounts are whole: an odd staff number n has gross 1100n
    // and pension 88n, an even one 1050n and 84n.
    EXPECT_EQ(deptNet, netByDept);
    EXPECT_EQ(deptPost, postByDept);
    const auto [staffNet, staffPost] = sumOf(PayrollSummary::By::Staff);
    EXPECT_EQ(staffNet, netByName);
    EXPECT_EQ(staffPost, postByName);
    // Y003 in both months: 300 + 350
    EXPECT_DOUBLE_EQ(staffPost.at(QStringLiteral("王丽")), 650);

    // a range across the year end counts the months in it; months without tables give no rows
    {
        clientdata::ClientDataSet *q = shell::GetPoolDataSet();
        // The range runs from November 2091 to January 2092, and only its last month has a table.
        // The month made by the first test is January 2091 and lies outside, so the sum must equal
        // the January 2092 net pay alone.
        q->setCommandText(
            hr::PayrollSummary::statement(PayrollSummary::By::Department, {2091, 11}, {2092, 1}));
        q->open();
        double net = 0;
        for (q->first(); !q->eof(); q->next())
            net += q->field(u"F03_1")->asFloat();
        q->close();
        double janNet = 0;
        for (const auto &[code, l] : lines)
            janNet += l.at("F03");
        EXPECT_NEAR(net, janNet, 1e-6);
        EXPECT_FALSE(shell::HasRecords(
            hr::PayrollSummary::statement(PayrollSummary::By::Staff, {2093, 1}, {2093, 12})));
    }
}

TEST_F(PayrollTest, ProblemsOfTheFormulasAreToldAndTheRestApplies)
{
    const PayrollMonth::Month m{2093, 5};
    const qint64 id = PayrollMonth::make(m, false);
    fillInputs(id);
    // The divisor is the days of absence, which fillInputs sets to 0 for odd staff numbers and 1
    // for even ones, so one formula gives both a division by zero and an ordinary result.
    setFormula(m, "F11", "F04/F17");                 // F17 is 0 on every line
    setFormula(m, "F01", "F04+F05; delete from YG"); // not a formula
    setFormula(m, "F12", "F12+1");                   // itself
    // A valid formula among the bad ones, to show that a problem in one column does not stop the
    // others.
    setFormula(m, "F03", "F04-F02");
    hr::TGzItemInfors items;
    items.LoadMonth(m.year, m.month, *shell::GetPoolDataSet());
    // Counted before the recalculation so that the later comparison shows the text after the
    // semicolon in F01 was never run as SQL.
    const qint64 staff = count(QStringLiteral("select count(*) from YG"));
    PayrollSheet sheet(id);
    const hr::SheetChange change = sheet.recalculate(items.items());
    sheet.save();
    const QString notes = change.notes.join(u'\n');
    // Only the start of this note is compared, so the reason that follows may be worded
    // differently.
    EXPECT_TRUE(notes.contains(QStringLiteral("“应发工资”（F01）的公式“F04+F05; delete from YG”没有计算")))
        << notes.toStdString();
    EXPECT_TRUE(
        notes.contains(QStringLiteral("“养老保险”（F12）的公式“F12+1”没有计算：公式引用了它自己的栏目")));
    EXPECT_TRUE(notes.contains(QStringLiteral("“Y001 张建国”一行的“缺勤扣款”除数为零，按0计算。")));
    EXPECT_EQ(count(QStringLiteral("select count(*) from YG")), staff);
    const auto lines = linesOf(id, {"F01", "F03", "F11", "F12"});
    // Y003 has no absence, so the division by zero counts as 0. Y004 has one day, and 4000 / 1
    // gives 4000.
    EXPECT_DOUBLE_EQ(lines.at("Y003").at("F11"), 0);
    EXPECT_DOUBLE_EQ(lines.at("Y004").at("F11"), 4000);
    // A formula that is not calculated leaves its column as it was, here 0. F03 still comes out as
    // 3000 - 0 = 3000.
    EXPECT_DOUBLE_EQ(lines.at("Y003").at("F01"), 0);
    EXPECT_DOUBLE_EQ(lines.at("Y003").at("F12"), 0);
    EXPECT_DOUBLE_EQ(lines.at("Y003").at("F03"), 3000);
}

TEST_F(PayrollTest, PieceWagesOfTheRangeGoIntoTheirColumn)
{
    const PayrollMonth::Month m{2094, 3};
    const qint64 id = PayrollMonth::make(m, false);
    // The values follow the column list: id, staff, price, quantity, additional pay and date. Two
    // records belong to staff 10 in March; the third belongs to staff 9 and is dated the day after
    // the range ends.
    for (const char *row : {"9001, 10, 2.5, 100, 30, #2094-03-05#", "9002, 10, 1, 20, 0, #2094-03-20#",
                            "9003, 9, 3, 10, 0, #2094-04-01#"})
        shell::ExecSQLText(
            QStringLiteral("insert into Gz_JJGZ (ID, F_empID, F_DJ, F_SL, F_JBGZ, F_BillDate) values (%1)")
                .arg(QLatin1String(row)));
    PayrollSheet sheet(id);
    sheet.importPieceWork(QStringLiteral("F09"), QDate(2094, 3, 1), QDate(2094, 3, 31));
    sheet.save();
    const auto lines = linesOf(id, {"F09"});
    // Both March records are added together: 2.5 × 100 + 30 = 280 and 1 × 20 + 0 = 20, which makes
    // 300.
    EXPECT_DOUBLE_EQ(lines.at("Y010").at("F09"), 2.5 * 100 + 30 + 20);
    EXPECT_DOUBLE_EQ(lines.at("Y009").at("F09"), 0); // April's record is outside the range
}

// The register and the sheet as a user meets them: a month made from the register opens in the
// sheet, whose toolbar recalculates and whose department tree filters the lines.
TEST_F(PayrollTest, TheRegisterMakesAMonthAndTheSheetRecalculatesIt)
{
    // The register is made through the window registry by its menu name, as the shell would do it,
    // and without a parent, so the unique_ptr owns it.
    std::unique_ptr<QWidget> w(shell::WindowRegistry::instance().createWindow(u"mnuGz_Month", nullptr));
    auto *reg = dynamic_cast<hr::TfrmGz_MonthWork *>(w.get());
    ASSERT_NE(reg, nullptr);
    const qint64 id = reg->makeMonth(2095, 7, false);
    // aOpenExecute is called later without an id, so the register has to stand on the month just
    // made.
    EXPECT_EQ(reg->dataSet()->field(u"ID")->asInteger(), id);
    fillInputs(id);

    // Starting at -1 keeps the counts from matching by chance if the runner returns early or never
    // runs.
    int sheetLines = -1, filtered = -1;
    QString caption;
    QStringList titles;
    // Installed before aOpenExecute, which shows the sheet as a modal dialog. The findings are
    // copied into the captured locals because the dialog is finished with by the time they are
    // checked.
    widgets::setModalRunner([&](QDialog &d) {
        auto *sheet = dynamic_cast<hr::TfrmGz_Month *>(&d);
        EXPECT_NE(sheet, nullptr);
        if (!sheet)
            return int(QDialog::Rejected);
        d.show();
        caption = sheet->windowTitle();
        for (int c = 0; c < sheet->grid()->columnCount(); ++c)
            titles << sheet->grid()->title(c);
        sheet->recalculate();
        // Counted before the department filter is applied, since the same data set shows fewer
        // records afterwards.
        sheetLines = sheet->lines()->recordCount();
        // 销售部 and the 门市部 below it
        QTreeWidgetItem *sales = nullptr;
        // The iterator also visits nested items, so the department is found at whatever depth it
        // stands.
        for (QTreeWidgetItemIterator it(sheet->departmentTree()); *it; ++it)
            if ((*it)->text(0) == u"销售部")
                sales = *it;
        EXPECT_NE(sales, nullptr);
        // Choosing a department has to include those below it, which is why the expected count
        // covers the department ids 4 and 8.
        sheet->filterDepartment(sales);
        filtered = sheet->lines()->recordCount();
        // The runner calls no save, yet F01 is read from Gz_Month below, so the recalculated
        // figures have to be stored by the sheet itself.
        d.reject();
        return d.result();
    });
    reg->aOpenExecute();
    EXPECT_EQ(caption, QStringLiteral("工资表[2095年7月]"));
    EXPECT_TRUE(titles.contains(QStringLiteral("应发工资")));
    EXPECT_EQ(titles.last(), QStringLiteral("签名"));
    EXPECT_EQ(sheetLines, count(QStringLiteral("select count(*) from YG")));
    EXPECT_EQ(filtered, count(QStringLiteral("select count(*) from YG where BMID in (4, 8)")));
    // the account set's own formula: gross = F04 + ... + F10 − F11
    EXPECT_DOUBLE_EQ(
        value(QStringLiteral("select F01 from Gz_Month A, YG B where A.YGID = B.ID and B.BH = 'Y002' "
                             "and ZBID = %1")
                  .arg(id))
            .toDouble(),
        2000 + 200);

    // deleting the table takes its lines and its configuration with it
    answer = [](const Shown &) { return true; };
    // The delete asks first, so the yes answer has to be set before it is called.
    ASSERT_TRUE(reg->aDelExecute());
    EXPECT_EQ(count(QStringLiteral("select count(*) from Gz_Month where ZBID = %1").arg(id)), 0);
    // The configuration is keyed by year and month and not by the table's id, so it is checked
    // apart from the lines. Rows left behind would still belong to July 2095 if that month were
    // made again.
    EXPECT_EQ(count(QStringLiteral("select count(*) from Gz_ItemConfig where F_Year = 2095 and F_Month = 7")),
              0);
}

} // namespace
