/*
 * Drives the personnel windows from menu name to database. The fixture registers the windows and
 * opens them through the registry; the tests then call the windows' own actions and compare the
 * outcome with direct SQL counts. Questions to the user are answered by the base fixture's
 * `answer` callback and recorded in `messages`, so a test sets the answer before the action that
 * asks. The contract editor is modal and is driven by a runner installed before it opens.
 */
#include "client/hr/hrwindows.h"
#include "client/hr/tfrmrptmodal_tu_rs.h"
#include "client/hr/tfrmrptrstx.h"
#include "client/hr/tsingletablefrm.h"
#include "client/hr/tyghtinforfrm.h"
#include "client/shell/windowregistry.h"
#include "tests/client/basedata/basedatafixture.h"

#include <QAction>
#include <QChart>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QListWidget>

#include <memory>

namespace {

struct PersonnelTest : BaseDataTest {
    void SetUp() override
    {
        BaseDataTest::SetUp();
        // SetUp runs before each test, but the registry is one shared instance. The static
        // initialiser makes the registration happen once per process.
        static const bool registered = [] {
            hr::registerWindows(shell::WindowRegistry::instance());
            return true;
        }();
        Q_UNUSED(registered);
    }
    // Creates the window registered under a menu name and hands ownership to the caller. A window
    // of another type is reported, deleted and returned as null, so callers assert on the pointer
    // before using it.
    template <class T> std::unique_ptr<T> open(const char *menu)
    {
        QWidget *w = shell::WindowRegistry::instance().createWindow(QString::fromLatin1(menu), nullptr);
        auto *t = dynamic_cast<T *>(w);
        EXPECT_NE(t, nullptr) << menu;
        if (!t)
            delete w;
        return std::unique_ptr<T>(t);
    }
};

// Every record window opens on its table over this month, adds a record with the next ID and the
// server's date, saves it through the server and finds it again by the date range.
TEST_F(PersonnelTest, EachRecordWindowAddsAndSavesARecord)
{
    const struct {
        const char *menu, *table, *codeField, *dateField;
    } windows[] = {
        {"mnuYgpx", "Rs_PX", "F_EmpCode", "F_fromDate"}, {"mnuYgkp", "Rs_KH", "F_code", "F_KHdate"},
        {"mnuYgdd", "Rs_DD", "F_code", "F_DDdate"},      {"mnuYgjc", "Rs_JC", "F_code", "F_JCdate"},
        {"mnuYgtx", "Rs_TX", "F_code", "F_TXdate"},
    };
    for (const auto &w : windows) {
        SCOPED_TRACE(w.menu);
        auto frm = open<hr::TSingleTableFrm>(w.menu);
        ASSERT_TRUE(frm);
        const QString table = QString::fromLatin1(w.table);
        const qint64 before = count(QStringLiteral("select count(*) from ") + table);
        // Taken before the New action, since saving changes both the count and the highest ID. The
        // expected ID holds only while nothing else adds rows to the table.
        const qint64 nextId = count(QStringLiteral("select max(ID) from ") + table) + 1;
        EXPECT_EQ(frm->fromDate()->date().day(), 1);
        EXPECT_FALSE(frm->editPanel()->isEnabled());
        frm->aNewExecute();
        EXPECT_TRUE(frm->editPanel()->isEnabled());
        EXPECT_TRUE(frm->action(hr::TSingleTableFrm::Action::Save)->isEnabled());
        EXPECT_FALSE(frm->action(hr::TSingleTableFrm::Action::New)->isEnabled());
        clientdata::ClientDataSet *ds = frm->dataSet();
        EXPECT_EQ(ds->field(u"ID")->asInteger(), nextId);
        // Compares with the local clock, so the server and the test machine must agree on the day.
        EXPECT_EQ(ds->field(QString::fromLatin1(w.dateField))->asDate(), QDate::currentDate());
        ds->field(QString::fromLatin1(w.codeField))->setValue(QStringLiteral("Y002"));
        frm->aSaveExecute();
        EXPECT_FALSE(frm->editPanel()->isEnabled());
        EXPECT_EQ(count(QStringLiteral("select count(*) from ") + table), before + 1);
        EXPECT_EQ(value(QStringLiteral("select %1 from %2 where ID = %3")
                            .arg(QString::fromLatin1(w.codeField), table)
                            .arg(nextId))
                      .toString(),
                  QStringLiteral("Y002"));
        // the range: last year shows nothing new; unticked, every row
        frm->fromDate()->setDate(QDate::currentDate().addYears(-2));
        // The range now ends a year ago, so the record dated today falls outside it and must not
        // be found after reopening.
        frm->toDate()->setDate(QDate::currentDate().addYears(-1));
        frm->reopen();
        EXPECT_FALSE(ds->locate(u"ID", nextId));
        // click() unticks the box as a user would and sends the clicked signal. The rows must
        // refresh from that alone, with no call to reopen().
        frm->dateBox()->click();
        EXPECT_EQ(ds->recordCount(), before + 1);
    }
}

TEST_F(PersonnelTest, MovingOnWhileEditingAsksWhetherToSave)
{
    auto frm = open<hr::TSingleTableFrm>("mnuYgjc");
    ASSERT_TRUE(frm);
    frm->dateBox()->click(); // every row
    // One record is saved first, so there is a row to move back to when the second is abandoned.
    frm->aNewExecute();
    frm->dataSet()->field(u"F_Xm")->setValue(QStringLiteral("全勤奖"));
    frm->aSaveExecute();
    frm->aNewExecute();
    const qint64 second = frm->dataSet()->field(u"ID")->asInteger();
    frm->dataSet()->field(u"F_Xm")->setValue(QStringLiteral("不要的"));
    // Only the save question is refused; any other question gets a yes.
    answer = [](const Shown &m) { return m.title != u"资料保存"; }; // No: the edit goes
    frm->aPriorExecute();
    EXPECT_EQ(count(QStringLiteral("select count(*) from Rs_JC where ID = %1").arg(second)), 0);
    // Searches all recorded messages instead of expecting the question at a fixed position.
    const auto asked = std::find_if(messages.begin(), messages.end(),
                                    [](const Shown &m) { return m.text == u"确定要保存吗?"; });
    EXPECT_NE(asked, messages.end());

    // closing with an unsaved edit asks; No keeps the window and the edit
    frm->aModifyExecute();
    frm->dataSet()->edit();
    frm->dataSet()->field(u"F_Xm")->setValue(QStringLiteral("改了"));
    answer = [](const Shown &) { return false; };
    // The window must be shown first, otherwise isVisible() would be false whatever reject() did.
    frm->show();
    frm->reject();
    EXPECT_TRUE(frm->isVisible());
    EXPECT_EQ(frm->dataSet()->field(u"F_Xm")->asString(), QStringLiteral("改了"));
    answer = [](const Shown &) { return true; };
    frm->reject();
    EXPECT_FALSE(frm->isVisible());
}

TEST_F(PersonnelTest, TheContractWindowEditsInItsRecordEditor)
{
    auto frm = open<hr::TSingleTableFrm>("mnuYght");
    ASSERT_TRUE(frm);
    EXPECT_EQ(frm->editPanel(), nullptr);
    // A fresh code lets the counts below find this record and no other.
    const QString code = unique(QStringLiteral("HT"));
    QString caption;
    // Installed before the New action, which opens the editor and returns only once this function
    // has finished. The cast to int is needed because both returns of the lambda must have the
    // same type as result().
    widgets::setModalRunner([&](QDialog &d) {
        auto *editor = dynamic_cast<hr::TYgHtInforFrm *>(&d);
        EXPECT_NE(editor, nullptr);
        if (!editor)
            return int(QDialog::Rejected);
        caption = editor->windowTitle();
        editor->dataSet().field(u"F_HTcode")->setValue(code);
        editor->dataSet().field(u"F_HTtype")->setValue(QStringLiteral("劳务合同"));
        // Saving and closing are separate steps: save() must succeed first, then accept() sets the
        // result that the runner passes back.
        EXPECT_TRUE(editor->save());
        editor->accept();
        return editor->result();
    });
    frm->aNewExecute();
    EXPECT_EQ(caption, QStringLiteral("员工合同记录"));
    EXPECT_EQ(
        count(
            QStringLiteral("select count(*) from Rs_Contract where F_HTcode = %1").arg(shell::sqlText(code))),
        1);
    // a new contract starts in use ("当前合同失效" unticked)
    EXPECT_EQ(count(QStringLiteral("select count(*) from Rs_Contract where F_HTcode = %1 and F_useFlag = 0")
                        .arg(shell::sqlText(code))),
              1);
}

TEST_F(PersonnelTest, TheStaffChartCountsEveryStaffMember)
{
    auto chart = open<hr::TFrmRptModal_Tu_Rs>("mnuYgxxfx");
    ASSERT_TRUE(chart);
    EXPECT_EQ(chart->windowTitle(), QStringLiteral("人数分析"));
    EXPECT_EQ(chart->chart()->title(), QStringLiteral("部门分析"));
    ASSERT_EQ(chart->chart()->series().size(), 1);
    EXPECT_EQ(chart->chart()->series().first()->type(), QAbstractSeries::SeriesTypeBar);
    // The inner join leaves out staff without a matching department, as the department grouping
    // does. The marital grouping further down has no such join and is compared with the whole
    // staff table.
    const qint64 staffWithDept = count(QStringLiteral("select count(*) from YG a, BM b where a.BMID = b.ID"));
    EXPECT_DOUBLE_EQ(chart->dataSet()->sum(u"RS"), double(staffWithDept));

    // The query counter shows whether a grouping change went to the server; choosing the current
    // grouping again must leave it unchanged.
    const int queries = chart->queries();
    chart->setGrouping(QStringLiteral("部门")); // the same option again: no new query
    EXPECT_EQ(chart->queries(), queries);
    chart->setGrouping(QStringLiteral("婚否"));
    QStringList groups;
    for (chart->dataSet()->first(); !chart->dataSet()->eof(); chart->dataSet()->next())
        groups << chart->dataSet()->field(u"GROUPNAME")->asString();
    // Sorted so that the check does not depend on the order in which the groups arrive.
    groups.sort();
    EXPECT_EQ(groups, (QStringList{QStringLiteral("已婚"), QStringLiteral("未婚")}));
    EXPECT_DOUBLE_EQ(chart->dataSet()->sum(u"RS"), double(count(QStringLiteral("select count(*) from YG"))));
    chart->setKind(hr::TFrmRptModal_Tu_Rs::Kind::Pie);
    // Switching the kind must replace the bar series, not add a pie beside it.
    ASSERT_EQ(chart->chart()->series().size(), 1);
    EXPECT_EQ(chart->chart()->series().first()->type(), QAbstractSeries::SeriesTypePie);
    chart->setGrouping(QStringLiteral("民族"));
    EXPECT_EQ(chart->chart()->title(), QStringLiteral("名族分析"));
}

TEST_F(PersonnelTest, TheReminderListsBirthdaysOfTheDayAndOfTheMonth)
{
    auto frm = open<hr::TFrmRptRsTx>("mnuYgsrtx");
    ASSERT_TRUE(frm);
    EXPECT_FALSE(frm->dataSet()->isActive());
    // The year has no bearing on the match: entry 0 compares the day alone, in any month, and
    // entry 1 the month alone.
    frm->dateEdit()->setDate(QDate(2030, 3, 18)); // 张建国 was born on 1972-03-18
    frm->chooseEntry(0);
    const qint64 onThe18th =
        count(QStringLiteral("select count(*) from YG Y, BM C where Y.BMID = C.ID and day(CSRQ) = 18"));
    EXPECT_EQ(frm->dataSet()->recordCount(), onThe18th);
    EXPECT_TRUE(frm->dataSet()->locate(u"XM", QStringLiteral("张建国")));
    frm->chooseEntry(1);
    EXPECT_EQ(
        frm->dataSet()->recordCount(),
        count(QStringLiteral("select count(*) from YG Y, BM C where Y.BMID = C.ID and month(CSRQ) = 3")));
    // a new date does nothing until an entry is clicked again
    frm->dateEdit()->setDate(QDate(2030, 6, 12));
    // A March birthday is still listed although the date now says June, which shows that the old
    // result was left in place.
    EXPECT_TRUE(frm->dataSet()->locate(u"XM", QStringLiteral("张建国")));
}

} // namespace
