// The report windows and the detail ledgers, offscreen against a real appserver over the demo
// account set: every report runs from its menu item, conditions with quotes in them stay text, and
// the figures equal what a clerk works out from the documents by hand.
#include "client/catalogue/windowkind.h"
#include "client/data/clientdataset.h"
#include "client/data/remoteconnection.h"
#include "client/documents/documentwindows.h"
#include "client/documents/tfrmcomdj.h"
#include "client/reports/reportwindows.h"
#include "client/reports/tfrmcommx.h"
#include "client/reports/tfrmrptmodal.h"
#include "client/shell/datamodules.h"
#include "client/shell/shellmessages.h"
#include "client/widgets/datagrid.h"
#include "client/widgets/gridexporter.h"
#include "client/widgets/gridprinter.h"
#include "client/widgets/modalrunner.h"
#include "tests/client/basedata/basedatafixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>

using clientdata::ClientDataSet;
using reports::TfrmComMx;
using reports::TFrmRptModal;

namespace {

struct Reports : BaseDataTest {
    QDate today, monthStart;
    void SetUp() override
    {
        BaseDataTest::SetUp();
        if (IsSkipped())
            return;
        today = QDate::fromString(modules->data().cn().serverDate(), Qt::ISODate);
        monthStart = QDate(today.year(), today.month(), 1);
        documents::registerWindows(shell::WindowRegistry::instance());
        reports::registerWindows(shell::WindowRegistry::instance());
    }
    std::unique_ptr<TFrmRptModal> open(const QString &menuOrClass)
    {
        std::unique_ptr<TFrmRptModal> w(dynamic_cast<TFrmRptModal *>(
            shell::WindowRegistry::instance().createWindow(menuOrClass, nullptr)));
        if (w) {
            w->show();
            QApplication::processEvents();
        }
        return w;
    }
    // The rows of the report's dataset as "field=value" texts of the fields named, in order.
    static QStringList rows(ClientDataSet *ds, const QStringList &fields)
    {
        QStringList out;
        for (ds->first(); !ds->eof(); ds->next()) {
            QStringList cells;
            for (const QString &f : fields)
                cells << ds->field(f)->asString();
            out << cells.join(u'|');
        }
        return out;
    }
    static double sum(ClientDataSet *ds, const char *field)
    {
        double s = 0;
        for (ds->first(); !ds->eof(); ds->next())
            s += ds->field(QString::fromLatin1(field))->asFloat();
        return s;
    }
    static double number(const QString &sql) { return value(sql).toDouble(); }
};

// Every report of the menu opens from its item and runs over the month with its conditions at
// "所有" and with a name holding a quote (which matches nothing and breaks nothing).
TEST_F(Reports, EveryReportRunsFromItsMenuItem)
{
    ASSERT_SERVER_RUNS();
    int opened = 0;
    for (const catalogue::WindowKind &kind : catalogue::windowKinds()) {
        if (kind.family != catalogue::Family::Report || kind.planned)
            continue; // the personnel reports come with personnel
        SCOPED_TRACE(kind.className.toStdString() + " " + kind.menu.toStdString());
        ASSERT_FALSE(kind.menu.isEmpty());
        auto w = open(kind.menu);
        ASSERT_NE(w, nullptr);
        ++opened;
        messages.clear();
        EXPECT_TRUE(shell::guarded(nullptr, [&] { w->find(); }))
            << (messages.empty() ? "" : messages.back().text.toStdString()) << "\n"
            << w->report().statement(w->input()).toStdString();
        EXPECT_TRUE(w->dataSet()->isActive());
        for (const reports::ConditionControl &c : w->report().conditions) {
            QComboBox *box = w->conditionBox(c.name);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->itemText(0), QStringLiteral("所有"));
            box->setEditText(QStringLiteral("O'Brien\" ; drop table HP --"));
        }
        if (!w->report().conditions.isEmpty()) {
            messages.clear();
            EXPECT_TRUE(shell::guarded(nullptr, [&] { w->find(); }))
                << (messages.empty() ? "" : messages.back().text.toStdString());
            EXPECT_TRUE(w->dataSet()->isEmpty());
        }
    }
    EXPECT_EQ(opened, 26);
    EXPECT_GT(number(QStringLiteral("select count(*) from HP")), 0) << "the items are still there";
}

// A small world of its own for the figures: a supplier, a customer, an item and an account that
// nothing else uses, with documents written straight into the tables (audited), so every figure
// below is the test's own arithmetic.
struct ReportFigures : Reports {
    static constexpr int kId = 950;
    QDate before, first, inside;
    void SetUp() override
    {
        Reports::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        before = monthStart.addDays(-1);
        first = monthStart;
        inside = today;
        const auto exec = [](const QString &sql) { shell::ExecSQLText(sql); };
        const QString id = QString::number(kId);
        for (const char *t : {"GYS", "KH", "HP", "ZH"})
            exec(QStringLiteral("delete from %1 where ID = %2").arg(QLatin1String(t), id));
        for (const char *t : {"CGSHZB", "CGTHZB", "CGFKZB", "XSKDZB", "XSTHZB"})
            exec(QStringLiteral("delete from %1 where ID between 95000 and 95099 or ID = -950")
                     .arg(QLatin1String(t)));
        for (const char *t : {"CGSH", "CGTH", "XSKD", "XSTH"})
            exec(QStringLiteral("delete from %1 where ZBID between 95000 and 95099").arg(QLatin1String(t)));
        exec(QStringLiteral("delete from Inv_ItemList where HPID = %1").arg(id));
        exec(QStringLiteral("insert into GYS(ID, BH, MC) values (%1, 'G950', '报表供应商')").arg(id));
        exec(QStringLiteral("insert into KH(ID, BH, MC) values (%1, 'K950', '报表客户')").arg(id));
        exec(QStringLiteral(
                 "insert into HP(ID, BH, HPLBID, PM, DW, JJ, SX, XX, ZT) values (%1, 'HP950', 1, '报表货品', "
                 "'个', 60, 5, 100, 1)")
                 .arg(id));
        exec(QStringLiteral("insert into ZH(ID, MC, YHZH, QCJE) values (%1, '报表帐户', '6222', 1000)")
                 .arg(id));
        // purchases: a receipt on account before the month (owed at its start), one on its first
        // day, a return of part of it, a payment
        // the supplier's opening balance: a pseudo document without a date, never audited
        exec(QStringLiteral(
                 "insert into CGSHZB(ID, DJBH, RQ, GYSID, CKID, CGLX, JE, uFlag) values (-950, '期初应付', "
                 "null, %1, 0, 0, 100, 0)")
                 .arg(id));
        receipt(95001, before, 10, 50, 17, 2);
        receipt(95002, first, 4, 80, 17, 2);
        exec(QStringLiteral(
                 "insert into CGTHZB(ID, DJBH, RQ, GYSID, CKID, THLX, JE, uFlag) values (95003, 'CT95003', "
                 "%1, %2, 1, 2, 93.6, 1)")
                 .arg(sqlDate(inside), id));
        exec(QStringLiteral("insert into CGTH(ZBID, HH, RQ, HPID, SL, DJ, NSL, DJBH) values (95003, 1, %1, "
                            "%2, 1, 80, 17, "
                            "'CT95003')")
                 .arg(sqlDate(inside), id));
        exec(QStringLiteral("insert into CGFKZB(ID, DJBH, RQ, GYSID, FKLX, ZHID, JE, uFlag) values (95004, "
                            "'CF95004', %1, "
                            "%2, 1, %2, 200, 1)")
                 .arg(sqlDate(inside), id));
        // sales: 3 sold for cash into the account, 1 of them returned on account
        exec(QStringLiteral(
                 "insert into XSKDZB(ID, DJBH, RQ, KHID, CKID, XSLX, ZHID, JE, uFlag) values (95005, "
                 "'XS95005', %1, %2, 1, 1, %2, 351, 1)")
                 .arg(sqlDate(inside), id));
        exec(QStringLiteral("insert into XSKD(ZBID, HH, RQ, HPID, SL, DJ, NSL, DJBH) values (95005, 1, %1, "
                            "%2, 3, 100, 17, "
                            "'XS95005')")
                 .arg(sqlDate(inside), id));
        exec(
            QStringLiteral(
                "insert into XSTHZB(ID, DJBH, RQ, KHID, CKID, THLX, JE, uFlag) values (95006, 'XT95006', %1, "
                "%2, 1, 2, 117, 1)")
                .arg(sqlDate(inside), id));
        exec(QStringLiteral("insert into XSTH(ZBID, HH, RQ, HPID, SL, DJ, NSL, DJBH) values (95006, 1, %1, "
                            "%2, 1, 100, 17, "
                            "'XT95006')")
                 .arg(sqlDate(inside), id));
        // the stock journal of the item: 10 in before the month, 4 in on its first day, 1 back
        // out, 3 sold, 1 returned
        journal(before, "CS", 1, "CS95001", 10, 50);
        journal(first, "CS", 1, "CS95002", 4, 80);
        journal(inside, "CT", -1, "CT95003", 1, 80);
        journal(inside, "XS", -1, "XS95005", 3, 56);
        journal(inside, "XT", 1, "XT95006", 1, 56);
    }
    void receipt(int docId, const QDate &date, double sl, double dj, double nsl, int type)
    {
        const double je = sl * dj * (1 + nsl / 100);
        shell::ExecSQLText(
            QStringLiteral("insert into CGSHZB(ID, DJBH, RQ, GYSID, CKID, CGLX, JE, uFlag) values (%1, "
                           "'CS%1', %2, %3, 1, %4, %5, 1)")
                .arg(docId)
                .arg(sqlDate(date))
                .arg(kId)
                .arg(type)
                .arg(je));
        shell::ExecSQLText(
            QStringLiteral("insert into CGSH(ZBID, HH, RQ, HPID, SL, DJ, NSL, DJBH) values (%1, 1, %2, %3, "
                           "%4, %5, %6, 'CS%1')")
                .arg(docId)
                .arg(sqlDate(date))
                .arg(kId)
                .arg(sl)
                .arg(dj)
                .arg(nsl));
    }
    static void journal(const QDate &date, const char *type, int flag, const char *billNo, double sl,
                        double dj)
    {
        shell::ExecSQLText(
            QStringLiteral("insert into Inv_ItemList(RQ, BillType, Flag, DJBH, HPID, HH, SL, DJ, JE, "
                           "CKID) values (%1, '%2', %3, '%4', %5, 1, %6, %7, %8, 1)")
                .arg(sqlDate(date), QLatin1String(type))
                .arg(flag)
                .arg(QLatin1String(billNo))
                .arg(kId)
                .arg(sl)
                .arg(dj)
                .arg(sl * dj));
    }
    static QString sqlDate(const QDate &d) { return d.toString(QStringLiteral("#yyyy-MM-dd#")); }
    // The report of a menu item run over the month with conditions chosen.
    std::unique_ptr<TFrmRptModal> run(const char *menu, const QHash<QString, QString> &conditions = {})
    {
        auto w = open(QString::fromLatin1(menu));
        for (auto it = conditions.cbegin(); it != conditions.cend(); ++it)
            w->conditionBox(it.key())->setEditText(it.value());
        messages.clear();
        EXPECT_TRUE(shell::guarded(nullptr, [&] { w->find(); }))
            << (messages.empty() ? "" : messages.back().text.toStdString());
        return w;
    }
};

TEST_F(ReportFigures, PurchasesAndSalesCountReturnsNegative)
{
    ASSERT_SERVER_RUNS();
    const QHash<QString, QString> supplier{{QStringLiteral("CombVendor"), QStringLiteral("报表供应商")}};
    // the month: 4 × 80 received on its first day, 1 × 80 returned; 17% tax
    auto w = run("mnuBbGysGhHz", supplier);
    EXPECT_EQ(rows(w->dataSet(), {"BH", "JEA", "JEB", "JEC"}), QStringList{"G950|240|40.8|280.8"});
    w = run("mnuBbHpCgHz", supplier);
    EXPECT_EQ(rows(w->dataSet(), {"BH", "SL", "JEA"}), QStringList{"HP950|3|240"});
    w = run("mnuBbGysGhMx", supplier);
    EXPECT_EQ(rows(w->dataSet(), {"DJBH", "SL", "JEA", "JEB", "JEC"}),
              (QStringList{"CS95002|4|320|54.4|374.4", "CT95003|-1|-80|-13.6|-93.6"}));

    // a row opens its document read-only, by its ID or (stock movements) by its bill number
    QStringList opened;
    widgets::setModalRunner([&](QDialog &d) {
        if (auto *f = dynamic_cast<documents::TfrmComDj *>(&d))
            opened << f->header()->field(u"DJBH")->asString() + u'/' + f->FEditMode();
        return int(QDialog::Rejected);
    });
    w->dataSet()->first();
    w->drillDown();
    w = run("mnuBbCkkcMx", {{QStringLiteral("CombItem"), QStringLiteral("报表货品")}});
    ASSERT_TRUE(w->dataSet()->locate(u"DJBH", QStringLiteral("CT95003")));
    w->drillDown();
    widgets::setModalRunner({});
    EXPECT_EQ(opened, (QStringList{"CS95002/V", "CT95003/V"}));

    const QHash<QString, QString> customer{{QStringLiteral("CombVendor"), QStringLiteral("报表客户")}};
    w = run("mnuBbKhXsHz", customer);
    EXPECT_EQ(rows(w->dataSet(), {"BH", "JEA", "JEB", "JEC"}), QStringList{"K950|200|34|234"});
    w = run("mnuBbXsNb", customer);
    EXPECT_EQ(rows(w->dataSet(), {"BH", "JEA", "JEB", "JEC"}), QStringList{"K950|300|100|200"});
    w = run("mnuBbHpXsMlHz", customer);
    EXPECT_EQ(rows(w->dataSet(), {"BH", "JEA", "JE_JJ", "JE_ML"}), QStringList{"K950|200|120|80"})
        << "the cost is the item's purchase price 60";
}

// The report prints under its caption and exports what it shows.
TEST_F(ReportFigures, PrintsAndExportsTheRows)
{
    ASSERT_SERVER_RUNS();
    auto w = run("mnuBbCkkcHz", {{QStringLiteral("CombItem"), QStringLiteral("报表货品")}});
    int pages = 0;
    widgets::GridPrinter::setPreviewHandler([&](widgets::GridPrinter &p) {
        EXPECT_EQ(p.settings().headerCenter, QStringLiteral("库存总帐"));
        pages = p.printToPdf(files.filePath(QStringLiteral("stock.pdf")));
    });
    w->print();
    EXPECT_EQ(pages, 1);
    widgets::GridExporter::setFileChooser(
        [&](QWidget *, const QString &suggested, const QStringList &, QString *file, int *index) {
            EXPECT_EQ(suggested, QStringLiteral("库存总帐"));
            *file = files.filePath(QStringLiteral("stock.csv"));
            *index = 1;
            return true;
        });
    EXPECT_EQ(w->exportExcel(), files.filePath(QStringLiteral("stock.csv")));
    QFile f(files.filePath(QStringLiteral("stock.csv")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("HP950"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("期末金额")));
}

TEST_F(ReportFigures, StockOpeningMovementsAndClosing)
{
    ASSERT_SERVER_RUNS();
    // 10 × 50 before the month; on its first day 4 × 80 in (a receipt of the period, not opening)
    auto w = run("mnuBbCkkcHz", {{QStringLiteral("CombItem"), QStringLiteral("报表货品")}});
    EXPECT_EQ(rows(w->dataSet(), {"BH", "SLA", "JEA", "SLB", "JEB", "SLC", "JEC", "SLD", "JED"}),
              QStringList{"HP950|10|500|5|376|4|248|11|628"});
    w = run("mnuBbCkkcMx", {{QStringLiteral("CombItem"), QStringLiteral("报表货品")}});
    EXPECT_EQ(rows(w->dataSet(), {"LX", "DJBH", "SLA", "SLB"}).size(), 4);
    // 11 in stock, between the minimum 5 and the maximum 100: no alarm; at 4 there is one
    w = run("mnuBbCkbj", {{QStringLiteral("CombItem"), QStringLiteral("报表货品")}});
    EXPECT_TRUE(w->dataSet()->isEmpty());
    journal(inside, "LL", -1, "LL95007", 7, 50);
    w = run("mnuBbCkbj", {{QStringLiteral("CombItem"), QStringLiteral("报表货品")}});
    EXPECT_EQ(rows(w->dataSet(), {"BH", "Qty"}), QStringList{"HP950|4"});
}

TEST_F(ReportFigures, PayablesAndTheirLedger)
{
    ASSERT_SERVER_RUNS();
    // owed 100 opening and 585 from before the month; 374.4 received on its first day, 93.6 returned,
    // 200 paid
    auto w = run("mnuBbYfkZb", {{QStringLiteral("CombVendor"), QStringLiteral("报表供应商")}});
    EXPECT_EQ(rows(w->dataSet(), {"BH", "JEA", "JEB", "JEC", "JED"}),
              QStringList{"G950|685|280.8|200|765.8"});
    int shown = 0;
    widgets::setModalRunner([&](QDialog &d) {
        auto *ledger = dynamic_cast<TfrmComMx *>(&d);
        EXPECT_NE(ledger, nullptr);
        if (!ledger)
            return int(QDialog::Rejected);
        ++shown;
        EXPECT_EQ(ledger->label(QStringLiteral("供应商编号:"))->text(), QStringLiteral("G950"));
        EXPECT_NEAR(ledger->opening(), 685, 1e-9);
        EXPECT_NEAR(ledger->closing(), 765.8, 1e-9);
        EXPECT_EQ(ledger->label(QStringLiteral("期末余额:"))->text(), QStringLiteral("765.80"));
        EXPECT_EQ(rows(ledger->dataSet(), {"DJBH", "JEA", "JEB", "JYJE"}),
                  (QStringList{"CS95002|374.4|0|1059.4", "CF95004|0|200|859.4", "CT95003|-93.6|0|765.8"}));
        return int(QDialog::Rejected);
    });
    w->drillDown();
    EXPECT_EQ(shown, 1);
    widgets::setModalRunner({});
}

TEST_F(ReportFigures, CashAccountsAndTheirLedger)
{
    ASSERT_SERVER_RUNS();
    // opening 1000 of its own; 351 in from the cash sale
    auto w = run("mnuXjyhBb");
    QStringList found;
    for (const QString &r : rows(w->dataSet(), {"MC", "JEA", "JEB", "JEC", "JED"}))
        if (r.startsWith(QStringLiteral("报表帐户")))
            found << r;
    ASSERT_EQ(found, QStringList{"报表帐户|1000|351|200|1151"}) << "the payment of 200 went out of it";
    ASSERT_TRUE(w->dataSet()->locate(u"ID", kId));
    widgets::setModalRunner([&](QDialog &d) {
        auto *ledger = dynamic_cast<TfrmComMx *>(&d);
        EXPECT_NE(ledger, nullptr);
        if (!ledger)
            return int(QDialog::Rejected);
        EXPECT_NEAR(ledger->opening(), 1000, 1e-9);
        EXPECT_NEAR(ledger->closing(), 1151, 1e-9);
        EXPECT_EQ(rows(ledger->dataSet(), {"LX", "JEA", "JEB"}).size(), 2);
        return int(QDialog::Rejected);
    });
    w->drillDown();
    widgets::setModalRunner({});
}

} // namespace
