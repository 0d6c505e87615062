// The registers and the drill-down, offscreen against a real appserver over the demo account set:
// range and status filters, kinds, totals from the server, add / modify / view in the document
// form, delete, sorting on the server; documents opened read-only from a kind text and an ID.
#include "client/catalogue/windowkind.h"
#include "client/data/clientdataset.h"
#include "client/data/remoteconnection.h"
#include "client/documents/documentwindows.h"
#include "client/documents/drilldown.h"
#include "client/documents/tfrmcomdj.h"
#include "client/reports/reportwindows.h"
#include "client/reports/tfrmcomdczb.h"
#include "client/shell/datamodules.h"
#include "client/widgets/datagrid.h"
#include "tests/client/basedata/basedatafixture.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QToolButton>

using clientdata::ClientDataSet;
using documents::TfrmComDj;
using reports::TfrmComDczb;

namespace {

// Fixture for the register windows: a test opens a register by its menu name, sets the range, and
// compares the register's dataset with a hand-written query run through expected().
struct Registers : BaseDataTest {
    QDate today;
    void SetUp() override
    {
        BaseDataTest::SetUp();
        // A skip inside the base SetUp returns from that function alone, so it is checked again
        // here before modules is used.
        if (IsSkipped())
            return;
        // The server's date, not the local clock, fixes the ranges, so a client set to another day
        // does not shift them.
        today = QDate::fromString(modules->data().cn().serverDate(), Qt::ISODate);
        // Both sets are registered before open() looks a window up by its menu name.
        documents::registerWindows(shell::WindowRegistry::instance());
        reports::registerWindows(shell::WindowRegistry::instance());
    }
    std::unique_ptr<TfrmComDczb> open(const char *menu)
    {
        // The cast is not checked at run time, so the menu name must belong to a TfrmComDczb. The
        // window is made without a parent, which leaves the unique_ptr as its owner.
        std::unique_ptr<TfrmComDczb> w(static_cast<TfrmComDczb *>(
            shell::WindowRegistry::instance().createWindow(QString::fromLatin1(menu), nullptr)));
        w->show();
        QApplication::processEvents();
        return w;
    }
    static QStringList column(TfrmComDczb &w, const char *field)
    {
        QStringList out;
        ClientDataSet *ds = w.dataSet();
        // Rows are read by number below, so the whole result is fetched before the loop.
        ds->fetchAll();
        const int i = ds->field(QString::fromLatin1(field))->index();
        for (int r = 0; r < ds->recordCount(); ++r)
            out << ds->valueAt(r, i).toString();
        return out;
    }
    // The documents a register should list, by the hand-written query.
    static QStringList expected(const QString &sql)
    {
        QStringList out;
        // The dataset comes from a pool and is not deleted here. The values are copied out as
        // strings before close() ends its use.
        ClientDataSet *ds = shell::GetPoolDataSet();
        ds->setCommandText(sql);
        ds->open();
        for (ds->first(); !ds->eof(); ds->next())
            out << ds->fieldAt(0)->asString();
        ds->close();
        return out;
    }
    void range(TfrmComDczb &w, QDate from, QDate to, bool on = true)
    {
        w.fromDate()->setDate(from);
        w.toDate()->setDate(to);
        // A check box emits no change when it is set to the state it already has, so an unchanged
        // box needs the explicit OpenDataSet(). The dates are set first, so either way of loading
        // sees them.
        if (w.dateBox()->isChecked() != on)
            w.dateBox()->setChecked(on); // reloads
        else
            w.OpenDataSet();
    }
};

TEST_F(Registers, ARegisterListsItsKindInTheRangeAndItsStatus)
{
    ASSERT_SERVER_RUNS();
    auto w = open("mnuCgsh");
    EXPECT_EQ(w->windowTitle(), QStringLiteral("采购入库单时序薄"));
    const QDate first(today.year(), today.month(), 1);
    range(*w, first, today);
    // The lists are compared element by element, so this also checks that the register's own order
    // is by DJBH.
    EXPECT_EQ(
        column(*w, "DJBH"),
        expected(QStringLiteral("select DJBH from CGSHZB where ID > 0 and CKID > 0 and RQ between %1 and %2 "
                                "order by DJBH")
                     .arg(shell::sqlDate(first), shell::sqlDate(today))));
    EXPECT_GE(w->dataSet()->recordCount(), 3) << "the demo's receipts";
    // every row of the range in hand: the footer adds them up as the server would
    ASSERT_TRUE(w->dataSet()->allFetched());
    QApplication::processEvents();
    // The footer is compared as formatted text, so thousands separators and the two decimals count
    // as well as the sum.
    EXPECT_EQ(
        w->grid()->footerText(w->grid()->columnOf(u"JE")),
        clientdata::formatNumber(
            value(QStringLiteral("select sum(JE) from CGSHZB where ID > 0 and CKID > 0 and RQ between %1 "
                                 "and %2")
                      .arg(shell::sqlDate(first), shell::sqlDate(today)))
                .toDouble(),
            QStringLiteral("#,0.00")));
    // the range is inclusive: one day, the day of the second demo receipt
    const QDate third = std::min(first.addDays(2), today);
    // The minimum keeps the day out of the future: on the 2nd of a month, first plus two days
    // would be the 3rd, and the 2nd is taken instead.
    range(*w, third, third);
    for (const QString &rq : column(*w, "RQ"))
        EXPECT_EQ(QDate::fromString(rq.left(10), Qt::ISODate), third);
    // The loop above passes without checking anything when no row comes back, so the list must
    // also hold something.
    EXPECT_FALSE(column(*w, "RQ").isEmpty());
    // every date
    range(*w, today.addYears(5), today.addYears(5), false);
    // The dates lie five years ahead with the date box off, so getting the full count shows that
    // they are ignored.
    EXPECT_EQ(w->dataSet()->recordCount(),
              qint64(expected(QStringLiteral("select DJBH from CGSHZB where ID > 0 and CKID > 0")).size()));
    // the footer adds the whole range on the server
    const int je = w->grid()->columnOf(u"JE");
    EXPECT_EQ(w->grid()->footerText(je),
              clientdata::formatNumber(
                  value(QStringLiteral("select sum(JE) from CGSHZB where ID > 0 and CKID > 0")).toDouble(),
                  QStringLiteral("#,0.00")));
}

TEST_F(Registers, AStockRegisterShowsItsModeAndStatusTabs)
{
    ASSERT_SERVER_RUNS();
    auto w = open("mnuKctz");
    EXPECT_EQ(w->windowTitle(), QStringLiteral("库存调整单时序薄"));
    EXPECT_TRUE(w->statement().contains(QStringLiteral(" and Z.CZY = 'KCTZ'")))
        << w->statement().toStdString();
    EXPECT_TRUE(w->statusTabs()->isVisible());
    w->setStatus(1);
    EXPECT_TRUE(w->statement().contains(QStringLiteral("uFlag <>"))) << w->statement().toStdString();
    auto transfers = open("mnuCkdb");
    EXPECT_TRUE(transfers->statement().contains(QStringLiteral(" and DBtype='ckdb' order by Z.DJBH")))
        << transfers->statement().toStdString();
    auto receipts = open("mnuCgsh");
    EXPECT_FALSE(receipts->statusTabs()->isVisible());
}

TEST_F(Registers, AddModifyAndViewGoThroughTheDocumentForm)
{
    ASSERT_SERVER_RUNS();
    // Every question is answered yes, including one asked before the delete further down.
    answer = [](const Shown &) { return true; };
    auto w = open("mnuXskd");
    range(*w, today, today);
    const int before = w->dataSet()->recordCount();
    QString added;
    // One runner stands in for the modal loop of all three openings and picks its part by the edit
    // mode: A fills in and saves a document, M changes it, and anything else must be V. The
    // captured added carries the number from the first opening to the second.
    widgets::setModalRunner([&](QDialog &d) {
        auto *f = dynamic_cast<TfrmComDj *>(&d);
        EXPECT_NE(f, nullptr);
        if (!f)
            return int(QDialog::Rejected);
        d.show();
        QApplication::processEvents();
        if (f->FEditMode() == u"A") {
            ClientDataSet *zb = f->header();
            zb->field(u"aKHBH")->setAsString(QStringLiteral("KH004"));
            zb->field(u"CKID")->setValue(2);
            zb->field(u"YWY")->setAsString(QStringLiteral("李红"));
            f->lines()->field(u"aBH")->setAsString(QStringLiteral("HP0016"));
            f->lines()->field(u"SL")->setValue(3);
            EXPECT_TRUE(f->aSaveExecute());
            // The document number is read after the save, and the checks below look the document
            // up by it.
            added = zb->field(u"DJBH")->asString();
        } else if (f->FEditMode() == u"M") {
            EXPECT_EQ(f->header()->field(u"DJBH")->asString(), added);
            f->header()->edit();
            f->header()->field(u"BZ")->setAsString(QStringLiteral("改过"));
            EXPECT_TRUE(f->aSaveExecute());
        } else {
            EXPECT_EQ(f->FEditMode(), QStringLiteral("V"));
            EXPECT_TRUE(f->header()->isReadOnly());
            EXPECT_FALSE(f->action(TfrmComDj::Action::Save)->isEnabled());
        }
        d.accept();
        return int(QDialog::Accepted);
    });
    // The runner has finished by the time trigger() returns, so added is already set on the next
    // line.
    w->action(basedata::TfrmComJbzl::Action::New)->trigger();
    ASSERT_FALSE(added.isEmpty());
    EXPECT_EQ(w->dataSet()->recordCount(), before + 1);
    EXPECT_EQ(w->dataSet()->field(u"DJBH")->asString(), added) << "the register shows the saved document";
    w->action(basedata::TfrmComJbzl::Action::Modify)->trigger();
    // Read from the table, so the change is known to have reached the server and not just the
    // dataset.
    EXPECT_EQ(value(QStringLiteral("select BZ from XSKDZB where DJBH = '%1'").arg(added)).toString(),
              QStringLiteral("改过"));
    w->viewAction()->trigger();

    // the lines of the current document below
    QApplication::processEvents();
    // The event loop gets 200 ms to bring in the lines of the current row before they are counted.
    QTest::qWait(200);
    EXPECT_EQ(w->detailDataSet()->recordCount(), 1);
    // Ctrl+Delete: the document goes with its lines
    const qint64 id = w->dataSet()->field(u"ID")->asInteger();
    w->aDelExecute();
    EXPECT_EQ(count(QStringLiteral("select count(*) from XSKDZB where ID = %1").arg(id)), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from XSKD where ZBID = %1").arg(id)), 0);
    EXPECT_EQ(w->dataSet()->recordCount(), before);
}

TEST_F(Registers, AClickOnATitleSortsOnTheServer)
{
    ASSERT_SERVER_RUNS();
    auto w = open("mnuCgsh");
    range(*w, today, today, false);
    w->sortByColumn(w->grid()->columnOf(u"JE"));
    // The first call on a column sorts ascending, a second on the same column descending, and
    // another column starts ascending again. The looked-up aCKMC is ordered by its bare name,
    // without the Z prefix.
    EXPECT_TRUE(w->statement().endsWith(QStringLiteral("order by Z.JE"))) << w->statement().toStdString();
    QList<double> amounts;
    for (const QString &a : column(*w, "JE"))
        amounts << a.toDouble();
    // The amounts are compared as numbers, since as text 1000 would come before 200.
    EXPECT_TRUE(std::is_sorted(amounts.begin(), amounts.end()));
    w->sortByColumn(w->grid()->columnOf(u"JE"));
    EXPECT_TRUE(w->statement().endsWith(QStringLiteral("order by Z.JE desc")));
    w->sortByColumn(w->grid()->columnOf(u"aCKMC"));
    EXPECT_TRUE(w->statement().endsWith(QStringLiteral("order by aCKMC")));
}

TEST_F(Registers, EveryRegisterOfTheMenuOpensAndLists)
{
    ASSERT_SERVER_RUNS();
    // The catalogue drives the loop, so a register added there is tested without a change here;
    // planned ones are passed over.
    for (const catalogue::WindowKind &k : catalogue::windowKinds()) {
        if (k.family != catalogue::Family::Register || k.planned)
            continue;
        auto w = open(k.menu.toLatin1().constData());
        ASSERT_NE(w, nullptr) << k.menu.toStdString();
        EXPECT_EQ(w->windowTitle(), k.caption);
        EXPECT_TRUE(w->dataSet()->isActive()) << k.menu.toStdString() << ": " << w->statement().toStdString();
        w->reject();
    }
}

TEST_F(Registers, ARowOpensItsDocumentReadOnly)
{
    ASSERT_SERVER_RUNS();
    // IDs below zero are left out, as a negative ID is refused in the cases below.
    const qint64 id = value(QStringLiteral("select min(ID) from CGSHZB where ID > 0")).toLongLong();
    bool shown = false;
    widgets::setModalRunner([&](QDialog &d) {
        auto *f = dynamic_cast<TfrmComDj *>(&d);
        EXPECT_NE(f, nullptr);
        if (!f)
            return int(QDialog::Rejected);
        d.show();
        QApplication::processEvents();
        shown = true;
        EXPECT_EQ(f->header()->field(u"ID")->asInteger(), id);
        EXPECT_EQ(f->FEditMode(), QStringLiteral("V"));
        EXPECT_TRUE(f->FNoNavigate());
        // Every tool button named btn... must be disabled in this view, except btnOperations.
        for (QToolButton *b : f->findChildren<QToolButton *>())
            if (b->objectName().startsWith(u"btn") && b->objectName() != u"btnOperations") {
                EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
            }
        return int(QDialog::Rejected);
    });
    // The result is true although the runner returns Rejected: it tells that the document was
    // opened, not how the form was closed.
    EXPECT_TRUE(documents::OpenDocumentView(QStringLiteral("挂帐采购"), id));
    EXPECT_TRUE(shown);

    struct Case {
        const char *kind;
        QVariant id;
        const char *message; // empty: none
    };
    // Refused in turn: a negative ID, a null ID, an empty kind, an unknown kind, a kind that is
    // turned down without a message, and two valid kinds whose document does not exist.
    const Case cases[] = {
        {"挂帐采购", -3, "不能打开此单据。"},
        {"挂帐采购", QVariant(), "不能打开此单据。"},
        {"", 5, "不能打开此单据。"},
        {"没有的类别", 5, "不能打开此单据。"},
        {"帐户转入", 5, ""},
        {"采购订单", 5, "不能打开此单据。"}, // no such order
        {"采购付款", 5, "不能打开此单据。"}, // no such payment
    };
    for (const Case &c : cases) {
        // Cleared for each case, so the count of one below belongs to this call alone.
        messages.clear();
        EXPECT_FALSE(documents::OpenDocumentView(QString::fromUtf8(c.kind), c.id)) << c.kind;
        if (*c.message) {
            ASSERT_EQ(messages.size(), 1u) << c.kind;
            EXPECT_TRUE(messages[0].text.contains(QString::fromUtf8(c.message)))
                << messages[0].text.toStdString();
        } else {
            EXPECT_TRUE(messages.empty()) << c.kind;
        }
    }
    // An item ID that is not found gives a price of 0.
    EXPECT_EQ(documents::GetSalesPrice(999999), 0);
    QStringList list{QStringLiteral("old")};
    documents::FillListFromSQL(list, QStringLiteral("select MC from CK where ID < 0"));
    // The old entry is gone although the query finds no row, so the list is replaced and not
    // appended to.
    EXPECT_TRUE(list.isEmpty());
}

} // namespace
