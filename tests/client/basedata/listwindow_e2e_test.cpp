// The list window's wiring on real lists: buttons, add and modify through the dialog, delete with
// its reference check, footer sums, title sorting, the stored layout, print, the exports, and the
// hooks it borrows.
#include "client/basedata/basedatawindows.h"
#include "client/basedata/tfrmcomjbzl.h"
#include "client/shell/datamodules.h"
#include "tests/client/basedata/basedatafixture.h"

#include <QAction>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QToolButton>

using basedata::TfrmComEdit;
using basedata::TfrmComJbzl;

namespace {

// Opens list windows by their settings or class name and drives them through their actions, as the
// buttons would. Edit dialogs are handled as in the item tests: the handler is registered first,
// the action is triggered next, and the outcome is checked in the dataset, in the grid and on the
// server. Checking all three shows whether a change that was refused or cancelled is still pending
// on the client.
struct ListWindow : BaseDataTest {
    // The returned pointer owns the window, so leaving the scope of the variable destroys it. The
    // cast is unchecked, so the settings must describe a window derived from TfrmComJbzl.
    std::unique_ptr<TfrmComJbzl> open(const basedata::ListSettings &settings)
    {
        std::unique_ptr<TfrmComJbzl> w(
            static_cast<TfrmComJbzl *>(basedata::createListWindow(settings, nullptr)));
        w->show();
        return w;
    }
    std::unique_ptr<TfrmComJbzl> open(const char *className)
    {
        return open(basedata::listSettings(QString::fromLatin1(className)));
    }
    // Reads one column as the grid displays it, top to bottom, so the result reflects the current
    // sort order.
    static QStringList column(TfrmComJbzl &w, int c)
    {
        QStringList out;
        for (int r = 0; r < w.dataSet()->recordCount(); ++r)
            out << w.grid()->cellText(r, c);
        return out;
    }
};

TEST_F(ListWindow, AddingTheFirstRowEnablesModifyAndDelete)
{
    ASSERT_SERVER_RUNS();
    // The settings are a copy, so the changed command affects this window only. The condition
    // keeps the list empty at the start whatever areas the table holds.
    basedata::ListSettings s = basedata::listSettings(QStringLiteral("TfrmArea"));
    s.commandText = QStringLiteral("select * from DQ where ID < 0"); // an empty list
    auto w = open(s);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("地区资料"));
    // Modify and Delete need a current row, while New must work on an empty list.
    EXPECT_FALSE(w->action(TfrmComJbzl::Action::Modify)->isEnabled());
    EXPECT_FALSE(w->action(TfrmComJbzl::Action::Del)->isEnabled());
    EXPECT_TRUE(w->action(TfrmComJbzl::Action::New)->isEnabled());

    const QString name = unique(QStringLiteral("区"));
    QString title;
    onEditDialog([&](TfrmComEdit &d) {
        title = d.windowTitle();
        type(d, "MC", name);
        d.confirm();
    });
    w->action(TfrmComJbzl::Action::New)->trigger();
    EXPECT_EQ(title, QStringLiteral("基础资料增加"));
    EXPECT_EQ(w->dataSet()->recordCount(), 1);
    EXPECT_TRUE(w->action(TfrmComJbzl::Action::Modify)->isEnabled());
    EXPECT_TRUE(w->action(TfrmComJbzl::Action::Del)->isEnabled());
    // The name is unique to this run, so a count of 1 shows that the row reached the server, and
    // only once.
    EXPECT_EQ(count(QStringLiteral("select count(*) from DQ where MC = ") + shell::sqlText(name)), 1);
}

TEST_F(ListWindow, ModifyChangesTheCurrentRowAndCancelDiscards)
{
    ASSERT_SERVER_RUNS();
    auto w = open("TfrmArea");
    clientdata::ClientDataSet *ds = w->dataSet();
    const int rows = ds->recordCount();
    ASSERT_GT(rows, 0);
    // The last row is the one modified, and its ID is kept so that the server can be asked about
    // exactly this row later.
    ds->last();
    const qint64 id = ds->field(u"ID")->asInteger();
    const QString renamed = unique(QStringLiteral("改"));

    QString title;
    onEditDialog([&](TfrmComEdit &d) {
        title = d.windowTitle();
        type(d, "MC", renamed);
        d.confirm();
    });
    w->action(TfrmComJbzl::Action::Modify)->trigger();
    EXPECT_EQ(title, QStringLiteral("基础资料修改"));
    EXPECT_EQ(value(QStringLiteral("select MC from DQ where ID = %1").arg(id)).toString(), renamed);
    // recNo counts from 1 and grid rows from 0, hence the subtraction; column 0 shows the name.
    EXPECT_EQ(w->grid()->cellText(ds->recNo() - 1, 0), renamed);

    // Typing and then "取消" leaves neither the row nor the server changed.
    onEditDialog([&](TfrmComEdit &d) {
        type(d, "MC", QStringLiteral("不要的"));
        d.cancelEdit();
    });
    // The handler stays registered, so it cancels both the modify dialog and the add dialog that
    // follows.
    w->action(TfrmComJbzl::Action::Modify)->trigger();
    w->action(TfrmComJbzl::Action::New)->trigger();
    // An unchanged row count shows that the cancelled new row is gone, and a change count of 0
    // that no edit is left waiting to be sent.
    EXPECT_EQ(ds->recordCount(), rows);
    EXPECT_EQ(ds->changeCount(), 0);
    EXPECT_EQ(value(QStringLiteral("select MC from DQ where ID = %1").arg(id)).toString(), renamed);
    EXPECT_EQ(count(QStringLiteral("select count(*) from DQ where MC = '不要的'")), 0);
}

TEST_F(ListWindow, KeysOpenTheDialogInItsMode)
{
    ASSERT_SERVER_RUNS();
    auto w = open("TfrmArea");
    w->activateWindow();
    // Key clicks go by the focus, which a window that is not active may not have, so the test
    // stops here if activation fails.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->grid()->setFocus();
    QStringList modes;
    onEditDialog([&](TfrmComEdit &d) {
        modes << d.editMode();
        d.cancelEdit();
    });
    QTest::keyClick(w->grid(), Qt::Key_Insert);
    QTest::keyClick(w->grid(), Qt::Key_Return);
    // visualRect gives viewport coordinates, which is why the mouse events go to the viewport and
    // not to the grid.
    const QPoint cell = w->grid()->visualRect(w->grid()->model()->index(0, 0)).center();
    QTest::mouseClick(w->grid()->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(w->grid()->viewport(), Qt::LeftButton, {}, cell);
    // Insert gives A, Return and the double click give M each. The single click before it must
    // open nothing, or the list would have a fourth entry.
    EXPECT_EQ(modes, (QStringList{QStringLiteral("A"), QStringLiteral("M"), QStringLiteral("M")}));
    QTest::keyClick(w->grid(), Qt::Key_Delete, Qt::ControlModifier); // answered No
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("确定要删除此项资料吗?"));
}

TEST_F(ListWindow, DeleteAsksAndRefusesRowsStillReferenced)
{
    ASSERT_SERVER_RUNS();
    // Customer 7 is on a sales issue; customer 8 only has the opening-balance document the server
    // keeps for every customer, which does not count as a use.
    shell::ExecSQLText(QStringLiteral("insert into XSKDZB(ID, DJBH, KHID, JE, YSJE, XSLX) "
                                      "values (990001, 'XS2031010001', 7, 100, 0, 2)"));
    // The window is opened after the insert, so the sales issue exists before any check runs.
    auto w = open("TfrmCust");
    clientdata::ClientDataSet *ds = w->dataSet();
    const int rows = ds->recordCount();

    ASSERT_TRUE(ds->locate(u"ID", 7));
    w->action(TfrmComJbzl::Action::Del)->trigger();
    // A single message means that the refusal replaces the question; the user is not asked about a
    // row that cannot go.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, QStringLiteral("资料删除失败"));
    EXPECT_EQ(messages[0].text, QStringLiteral("该数据已被引用,不能删除！"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from KH where ID = 7")), 1);

    messages.clear();
    ASSERT_TRUE(ds->locate(u"ID", 8));
    w->action(TfrmComJbzl::Action::Del)->trigger(); // answered No
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, widgets::MessageBox::Kind::Question);
    EXPECT_EQ(messages[0].title, QStringLiteral("资料删除"));
    EXPECT_EQ(messages[0].text, QStringLiteral("确定要删除此项资料吗?"));
    EXPECT_EQ(ds->recordCount(), rows);

    // The refusal to answer Yes left customer 8 as the current row, so the action can be triggered
    // again without a new locate.
    answer = [](const Shown &) { return true; };
    w->action(TfrmComJbzl::Action::Del)->trigger();
    EXPECT_EQ(ds->recordCount(), rows - 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from KH where ID = 8")), 0);
    // The opening-balance document carries the customer's ID negated, here -8, and has to
    // disappear together with the customer.
    EXPECT_EQ(count(QStringLiteral("select count(*) from XSKDZB where ID = -8")), 0);
}

TEST_F(ListWindow, DeleteTheServerRefusesKeepsTheRow)
{
    ASSERT_SERVER_RUNS();
    // The warehouse list has no client-side check; the server refuses a warehouse in use.
    shell::ExecSQLText(QStringLiteral("insert into CGSHZB(ID, DJBH, GYSID, CKID, JE, YFJE, CGLX) "
                                      "values (990002, 'CS2031010001', 1, 2, 100, 0, 2)"));
    // Yes is needed here, since the refusal comes only once the deletion has been sent to the
    // server.
    answer = [](const Shown &) { return true; };
    auto w = open("TfrmStockCode");
    clientdata::ClientDataSet *ds = w->dataSet();
    const int rows = ds->recordCount();
    ASSERT_TRUE(ds->locate(u"ID", 2));
    w->action(TfrmComJbzl::Action::Del)->trigger();
    // The row has to come back on the client too: the count is as before, no deletion is pending,
    // and the row can be found again.
    EXPECT_EQ(ds->recordCount(), rows);
    EXPECT_EQ(ds->changeCount(), 0);
    EXPECT_TRUE(ds->locate(u"ID", 2));
    EXPECT_EQ(count(QStringLiteral("select count(*) from CK where ID = 2")), 1);
    ASSERT_GE(messages.size(), 2u); // the question, then the server's refusal
    // The wording is the server's own, so the test only asks that there is some.
    EXPECT_FALSE(messages.back().text.isEmpty());
}

TEST_F(ListWindow, FooterSumsFollowTheBalancesTheServerPosts)
{
    ASSERT_SERVER_RUNS();
    auto w = open("TfrmArapZh");
    const int balance = w->grid()->columnOf(u"QMJE");
    ASSERT_GE(balance, 0);
    EXPECT_EQ(w->grid()->footerText(0), QStringLiteral("合计"));
    // The starting sum depends on the test data, so it is read from the dataset and the later
    // footers are expected relative to it.
    const double before = w->dataSet()->sum(u"QMJE");
    EXPECT_EQ(w->grid()->footerText(balance), clientdata::formatNumber(before, u"#,0.00"));

    const QString name = unique(QStringLiteral("帐"));
    onEditDialog([&](TfrmComEdit &d) {
        type(d, "MC", name);
        type(d, "QCJE", QStringLiteral("1000"));
        d.confirm();
    });
    w->action(TfrmComJbzl::Action::New)->trigger();
    // Only QCJE was typed, but the footer of QMJE must already show the 1000, so the saved row has
    // to be read back from the server.
    EXPECT_EQ(w->grid()->footerText(balance), clientdata::formatNumber(before + 1000, u"#,0.00"));

    // A new opening balance moves the balance by the difference.
    ASSERT_TRUE(w->dataSet()->locate(u"MC", name));
    onEditDialog([&](TfrmComEdit &d) {
        type(d, "QCJE", QStringLiteral("1500"));
        d.confirm();
    });
    w->action(TfrmComJbzl::Action::Modify)->trigger();
    // Raising the opening balance from 1000 to 1500 adds 500, which gives before + 1500. Posting
    // the new value on top of the old one would give before + 2500.
    EXPECT_EQ(w->grid()->footerText(balance), clientdata::formatNumber(before + 1500, u"#,0.00"));
    EXPECT_EQ(value(QStringLiteral("select QMJE from ZH where MC = ") + shell::sqlText(name)).toDouble(),
              1500);
}

TEST_F(ListWindow, TitleClicksAlternateAscendingAndDescending)
{
    ASSERT_SERVER_RUNS();
    auto w = open("TfrmCust");
    widgets::DataGrid *g = w->grid();
    const int code = g->columnOf(u"BH"), phone = g->columnOf(u"DH");
    // The expected orders are made from the list's own codes before the first click, so they hold
    // for any test data.
    QStringList ascending = column(*w, code);
    std::sort(ascending.begin(), ascending.end());
    QStringList descending = ascending;
    std::reverse(descending.begin(), descending.end());

    struct Step {
        int column;
        QStringList expected; // of the code column, empty when checked otherwise
        widgets::SortMarker marker;
    };
    // Three clicks on the code column go up, down and up again. The fourth goes to the phone
    // column and sorts down, so the direction alternates from the last click even when the column
    // changes.
    const Step steps[] = {{code, ascending, widgets::SortMarker::Ascending},
                          {code, descending, widgets::SortMarker::Descending},
                          {code, ascending, widgets::SortMarker::Ascending},
                          {phone, {}, widgets::SortMarker::Descending}};
    for (const Step &s : steps) {
        g->clickTitle(s.column);
        EXPECT_EQ(g->sortMarker(s.column), s.marker) << s.column;
        if (!s.expected.isEmpty()) {
            EXPECT_EQ(column(*w, code), s.expected);
        }
    }
    QStringList phones = column(*w, phone);
    // Being sorted when read backwards means descending, and equal phone numbers are allowed.
    EXPECT_TRUE(std::is_sorted(phones.rbegin(), phones.rend()))
        << "a new column after ascending sorts descending";
    // Only the column sorted last keeps a marker.
    EXPECT_EQ(g->sortMarker(code), widgets::SortMarker::None);
}

TEST_F(ListWindow, ColumnLayoutIsStoredAndComesBack)
{
    ASSERT_SERVER_RUNS();
    // The lambda ends the first window before the second one opens, so the layout can only come
    // from where it was stored. EXPECT is used inside because ASSERT does not compile in a
    // function that returns a value.
    const int fax = [&] {
        auto w = open("TfrmCust");
        const int c = w->grid()->columnOf(u"CZ");
        EXPECT_FALSE(w->grid()->visibleColumns().contains(c));
        w->grid()->setColumnVisible(c, true);
        // One column is shown and another hidden, so both directions of the change have to
        // survive.
        w->grid()->setColumnVisible(w->grid()->columnOf(u"S1"), false);
        w->close();
        return c;
    }();
    auto again = open("TfrmCust");
    EXPECT_TRUE(again->grid()->visibleColumns().contains(fax));
    EXPECT_FALSE(again->grid()->visibleColumns().contains(again->grid()->columnOf(u"S1")));
}

TEST_F(ListWindow, PrintsAndExportsWhatTheListShows)
{
    ASSERT_SERVER_RUNS();
    auto w = open("TfrmArapZh");

    QString pdf = files.filePath(QStringLiteral("print.pdf"));
    int pages = 0;
    // The handler takes the place of the preview and prints to a file. pages starts at 0, so the
    // check after the trigger also fails when the handler was never called.
    widgets::GridPrinter::setPreviewHandler([&](widgets::GridPrinter &p) {
        EXPECT_EQ(p.settings().headerCenter, QStringLiteral("帐户资料"));
        EXPECT_EQ(p.settings().footerCenter, QStringLiteral("第&[Page]页，共&[Pages]页"));
        pages = p.printToPdf(pdf);
    });
    w->action(TfrmComJbzl::Action::Print)->trigger();
    EXPECT_EQ(pages, 1);
    // The text of the page is checked only where pdftotext is installed; without it the page count
    // has to do.
    if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        QProcess text;
        // The dash sends the text to standard output, where it is read once the process has ended,
        // within 20 seconds.
        text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        ASSERT_TRUE(text.waitForFinished(20000));
        const QString page = QString::fromUtf8(text.readAllStandardOutput());
        EXPECT_TRUE(page.contains(QStringLiteral("帐户资料")));
        EXPECT_TRUE(page.contains(QStringLiteral("工行基本户")));
    }

    // Each type of the save dialog writes its file; the extension is added only when missing.
    struct Export {
        TfrmComJbzl::Action action;
        QString answer;
        // The index of the chosen file type, counted from 0 in the order in which the filters are
        // offered.
        int type;
        QString written;
        QByteArray contains;
    };
    // accounts.CSV keeps its capitals and gets no second extension, so an existing extension is
    // recognised in either case. PK are the first bytes of a zip archive, which an xlsx file is.
    const QList<Export> exports{
        {TfrmComJbzl::Action::ExportExcel, QStringLiteral("accounts"), 0, QStringLiteral("accounts.xlsx"),
         "PK"},
        {TfrmComJbzl::Action::ExportExcel, QStringLiteral("accounts.CSV"), 1, QStringLiteral("accounts.CSV"),
         "工行基本户"},
        {TfrmComJbzl::Action::ExportExcel, QStringLiteral("accounts"), 2, QStringLiteral("accounts.htm"),
         "<table"},
        {TfrmComJbzl::Action::ExportExcel, QStringLiteral("accounts"), 3, QStringLiteral("accounts.rtf"),
         "{\\rtf"},
        {TfrmComJbzl::Action::ExportExcel, QStringLiteral("accounts"), 4, QStringLiteral("accounts.txt"),
         "工行基本户"},
        {TfrmComJbzl::Action::ExportText, QStringLiteral("report"), 0, QStringLiteral("report.txt"),
         "insert into ZH("},
        {TfrmComJbzl::Action::ExportText, QStringLiteral("report2.txt"), 0, QStringLiteral("report2.txt"),
         "Values("},
    };
    for (const Export &e : exports) {
        QStringList offered;
        // The chooser is set anew in each round because it captures the round's own case and list
        // of filters. Returning true stands for a dialog that was accepted.
        widgets::GridExporter::setFileChooser(
            [&](QWidget *, const QString &suggested, const QStringList &filters, QString *file, int *index) {
                EXPECT_EQ(suggested, QStringLiteral("帐户资料"));
                offered = filters;
                *file = files.filePath(e.answer);
                *index = e.type;
                return true;
            });
        w->action(e.action)->trigger();
        QFile f(files.filePath(e.written));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << e.written.toStdString();
        // The comparison is made on bytes, so the Chinese text must be in the file in the same
        // encoding as the literals above.
        EXPECT_TRUE(f.readAll().contains(e.contains)) << e.written.toStdString();
        EXPECT_EQ(offered.size(), e.action == TfrmComJbzl::Action::ExportText ? 1 : 5);
    }
    EXPECT_FALSE(QFile::exists(files.filePath(QStringLiteral("report2.txt.txt"))));
    EXPECT_TRUE(messages.empty());
}

TEST_F(ListWindow, ClosingPutsBackTheHooksItFound)
{
    ASSERT_SERVER_RUNS();
    // This dataset belongs to the data module and not to the window, so it outlives the window and
    // its hooks can be compared before and after.
    clientdata::ClientDataSet *kh = modules->data().dataSet(u"Kh");
    int opened = 0;
    kh->hooks().afterOpen = [&](clientdata::ClientDataSet &) { ++opened; };
    // Two hooks are set and the others left empty, so the end of the test can tell hooks put back
    // from hooks left behind.
    kh->hooks().onNewRecord = [](clientdata::ClientDataSet &) {};
    {
        auto w = open("TfrmCust");
        EXPECT_GE(opened, 1) << "hooks the window does not replace keep working";
        // The dialog installs hooks of its own, so it is opened and cancelled once to see that
        // those are removed as well.
        onEditDialog([](TfrmComEdit &d) { d.cancelEdit(); });
        w->action(TfrmComJbzl::Action::Modify)->trigger();
        w->close();
    }
    EXPECT_TRUE(bool(kh->hooks().afterOpen));
    EXPECT_TRUE(bool(kh->hooks().onNewRecord));
    EXPECT_FALSE(bool(kh->hooks().beforePost)) << "the dialog's hook is gone";
    EXPECT_FALSE(bool(kh->hooks().onDataChange)) << "the list's hook is gone";
    // Closing the window also closes the dataset it had opened.
    EXPECT_FALSE(kh->isActive());
}

} // namespace
