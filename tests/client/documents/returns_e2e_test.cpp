// The purchase and sales returns entered as a clerk enters them, offscreen against a real
// appserver over the demo account set: their defaults, the prices their lines take, the refund
// rule, the lines taken from an earlier receipt, and the stock, prepayments and accounts the
// server moves for them.
#include "client/documents/tfrmpurout.h"
#include "client/documents/tfrmsalin.h"
#include "client/lookups/tfrmselectbill.h"
#include "client/shell/shellmessages.h"
#include "tests/client/documents/documentsfixture.h"

#include <QAction>
#include <QDateEdit>
#include <QLabel>

namespace {

// Adds to the document fixture one reader for a single figure of one row. Table and column names
// are pasted into the SQL as text, so they have to be literals chosen by the test; the stock test
// uses it for YXJE of a partner and QMJE of an account.
struct Returns : Documents {
    static double figure(const char *table, const char *column, int id)
    {
        return number(QStringLiteral("select %1 from %2 where ID = %3")
                          .arg(QLatin1String(column), QLatin1String(table))
                          .arg(id));
    }
};

// Both return windows are opened through their common base, so one body checks the defaults of
// each. The case table holds what differs: class, bill prefix and the wording of the refund type.
TEST_F(Returns, ANewReturnHasItsDefaults)
{
    ASSERT_SERVER_RUNS();
    struct Case {
        const char *className, *prefix, *refund;
    };
    const Case cases[] = {{"TfrmPurOut", "CT", "供应商退现款"}, {"TfrmSalIn", "XT", "退现款给客户"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.className);
        auto f = open<documents::TfrmTradeDj>(c.className);
        ClientDataSet *zb = f->header();
        EXPECT_TRUE(zb->field(u"DJBH")->asString().startsWith(QLatin1String(c.prefix)));
        EXPECT_EQ(zb->field(u"aTHLX")->asString(), QString::fromUtf8(c.refund));
        EXPECT_EQ(zb->field(u"THLX")->asInteger(), 1);
        EXPECT_EQ(zb->field(u"SFKFSID")->asInteger(),
                  shell::Data().dataSet(u"Sfkfs")->field(u"ID")->asInteger())
            << "the payment method the list stands on";
        // The comparison before this would also pass if both sides were 0, so a real payment
        // method is asked for separately.
        EXPECT_NE(zb->field(u"SFKFSID")->asInteger(), 0);
        EXPECT_EQ(f->control(u"aFPLX"), nullptr) << "no invoice type";
        EXPECT_FALSE(f->badge()->isVisible());
        EXPECT_EQ(f->lines()->field(u"NSL")->asFloat(), 0);
        EXPECT_EQ(zb->field(u"CZY")->asString(), shell::loginState().operatorName);
        // Each case ends by cancelling, so no return is saved by this test.
        f->aCancelExecute();
    }
}

// Changing the product of a line that already has a price must not overwrite that price, while a
// line entered without one takes JJ of the product. Losing the first half would silently reprice
// what a clerk typed.
TEST_F(Returns, APurchaseReturnLineKeepsItsPriceAndAnEmptyOneTakesThePurchasePrice)
{
    ASSERT_SERVER_RUNS();
    auto f = open<documents::TfrmPurOut>("TfrmPurOut");
    ClientDataSet *mx = f->lines();
    line(*f, QStringLiteral("HP0001"), 1, 8.5);
    // The same line is edited again rather than a new one added: HPID has to follow the new code
    // to 2 while the price stays at 8.5.
    mx->edit();
    mx->field(u"aBH")->setAsString(QStringLiteral("HP0002"));
    mx->post();
    EXPECT_EQ(mx->field(u"HPID")->asInteger(), 2);
    EXPECT_EQ(mx->field(u"DJ")->asFloat(), 8.5);
    // The price argument is left out so that the default applies. The expected figure is read from
    // HP, so the check does not depend on the demo price.
    line(*f, QStringLiteral("HP0003"), 1);
    EXPECT_EQ(mx->field(u"DJ")->asFloat(), number(QStringLiteral("select JJ from HP where ID = 3")));
    f->aCancelExecute();
}

TEST_F(Returns, ARefundIntoTheAdvanceNamesNoAccount)
{
    ASSERT_SERVER_RUNS();
    auto f = open<documents::TfrmSalIn>("TfrmSalIn");
    // A payment method is chosen first because it fills in an account. Without that, the zeros
    // checked after the refund type changes would prove nothing, as the fields might never have
    // been set.
    chooseKey(*f, "SFKFSID", 2);
    EXPECT_NE(f->header()->field(u"ZHID")->asInteger(), 0);
    choose(*f, "aTHLX", QStringLiteral("退款转入客户预收款"));
    EXPECT_EQ(f->header()->field(u"THLX")->asInteger(), 2);
    EXPECT_EQ(f->header()->field(u"SFKFSID")->asInteger(), 0);
    EXPECT_EQ(f->header()->field(u"ZHID")->asInteger(), 0);
    f->aCancelExecute();
}

// Ctrl+Z asks for the supplier first, then takes every line of the receipt chosen (of the 30 days
// up to the return), and the receipt's supplier becomes the return's.
TEST_F(Returns, APulledReceiptBringsItsLinesAndItsSupplier)
{
    ASSERT_SERVER_RUNS();
    auto f = open<documents::TfrmPurOut>("TfrmPurOut");
    QAction *pull = f->findChild<QAction *>(QStringLiteral("aPull"));
    ASSERT_NE(pull, nullptr);
    EXPECT_EQ(pull->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    // No supplier is entered yet, so this first trigger has to end in the message. The picker is
    // expected only at the second trigger.
    pull->trigger();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().title, QStringLiteral("提醒你"));
    EXPECT_EQ(messages.back().text, QStringLiteral("请先录入供应商资料。"));

    // GYS001 is a different supplier from the one on the receipt, whose GYSID is 3. That is how
    // the later header checks can show that the supplier was replaced.
    type(*f, "aGYSMC", QStringLiteral("GYS001"));
    const QString receipt =
        value(QStringLiteral("select min(DJBH) from CGSHZB where GYSID = 3 and ID > 0")).toString();
    ASSERT_FALSE(receipt.isEmpty());
    const QString supplier3 = value(QStringLiteral("select BH from GYS where ID = 3")).toString();
    const QDate returnDate = f->header()->field(u"RQ")->asDate();
    int shownLines = 0;
    // The runner receives the dialog in place of a user and must be installed before the action is
    // triggered. It captures locals by reference, so shownLines can be checked once the trigger
    // returns.
    widgets::setModalRunner([&](QDialog &d) {
        auto *picker = dynamic_cast<lookups::TfrmSelectBill *>(&d);
        EXPECT_NE(picker, nullptr) << d.windowTitle().toStdString();
        // EXPECT_NE records a failure but carries on, so the null pointer needs its own way out.
        if (!picker)
            return int(QDialog::Rejected);
        EXPECT_EQ(picker->windowTitle(), QStringLiteral("选择收货单"));
        EXPECT_EQ(picker->fromEdit()->date(), returnDate.addDays(-30));
        EXPECT_EQ(picker->toEdit()->date(), returnDate);
        // Filtering by the full bill number leaves one receipt in the list, so ok() can only take
        // the lines of that one.
        picker->filterEdit(1)->setText(receipt);
        picker->search();
        EXPECT_EQ(picker->dataSet()->recordCount(), 1);
        shownLines = picker->lines()->recordCount();
        picker->ok();
        return int(QDialog::Rejected); // closed: the lines stay taken
    });
    pull->trigger();
    EXPECT_EQ(shownLines, 3);
    ClientDataSet *mx = f->lines();
    EXPECT_EQ(mx->recordCount(), 3);
    EXPECT_EQ(f->header()->field(u"aGYSBH")->asString(), supplier3);
    EXPECT_EQ(f->header()->field(u"GYSID")->asInteger(), 3);
    // Ordered by HH so that the rows come in the order in which the return is expected to hold
    // them, which lets the two sets be compared row by row.
    const QString sourceLines =
        QStringLiteral("select H.BH, M.SL, M.DJ, M.NSL from CGSH M, HP H where M.HPID = H.ID and M.ZBID = "
                       "(select ID from CGSHZB where DJBH = '%1') order by M.HH")
            .arg(receipt);
    ClientDataSet *source = shell::GetPoolDataSet();
    source->setCommandText(sourceLines);
    source->open();
    mx->first();
    // Both cursors advance together and the loop stops at the end of the source. Surplus lines on
    // the return would go unnoticed here; the record count of 3 checked above covers them.
    for (source->first(); !source->eof(); source->next(), mx->next()) {
        EXPECT_EQ(mx->field(u"aBH")->asString(), source->field(u"BH")->asString());
        EXPECT_EQ(mx->field(u"SL")->asFloat(), source->field(u"SL")->asFloat());
        EXPECT_EQ(mx->field(u"DJ")->asFloat(), source->field(u"DJ")->asFloat());
        EXPECT_EQ(mx->field(u"NSL")->asFloat(), source->field(u"NSL")->asFloat());
    }
    source->close();
    f->aCancelExecute();
}

// A cash refund moves the account, one into the prepayment the partner's advance; stock goes back
// out (purchase) or in (sales); deleting takes it all back.
TEST_F(Returns, TheServerMovesStockAndTheRefund)
{
    ASSERT_SERVER_RUNS();
    answer = [](const Shown &) { return true; };
    struct Case {
        const char *className, *partnerCode, *partnerTable;
        int partner;
        const char *refund;
        int stockSign;
        // +1 when the supplier hands cash back, -1 when cash is paid to the customer, and 0 when
        // the refund goes to the advance and the account must not move.
        int accountSign; // of a cash refund
    };
    const Case cases[] = {
        {"TfrmPurOut", "GYS001", "GYS", 1, "供应商退现款", -1, +1},
        {"TfrmPurOut", "GYS001", "GYS", 1, "退款转入预付款", -1, 0},
        {"TfrmSalIn", "KH002", "KH", 2, "退现款给客户", +1, -1},
        {"TfrmSalIn", "KH002", "KH", 2, "退款转入客户预收款", +1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.className) + " " + c.refund);
        // The starting figures are read anew for each case, so the checks compare changes and not
        // fixed demo balances.
        const double stock4 = stock(4, 1), advance = figure(c.partnerTable, "YXJE", c.partner),
                     account1 = figure("ZH", "QMJE", 1);
        auto f = open<documents::TfrmTradeDj>(c.className);
        // Wrapping the literal in std::string compares the text; two plain char pointers would be
        // compared by address.
        type(*f, c.partnerTable == std::string("GYS") ? "aGYSMC" : "aKHMC", QLatin1String(c.partnerCode));
        choose(*f, "aTHLX", QString::fromUtf8(c.refund));
        chooseKey(*f, "CKID", 1);
        type(*f, "YWY", QStringLiteral("王强"));
        // Only a cash refund names a method and an account; a refund into the advance has both
        // cleared, as the test above shows.
        if (c.accountSign != 0) {
            chooseKey(*f, "SFKFSID", 1);
            chooseKey(*f, "ZHID", 1);
        }
        line(*f, QStringLiteral("HP0004"), 2, 100.005);
        // The tax rate of a new line starts at 0, so 13 is set by hand. 2 × 100.005 = 200.01, and
        // with 13% it is 226.0113, which the header must hold as 226.01.
        f->lines()->edit();
        f->lines()->field(u"NSL")->setValue(13);
        f->lines()->post();
        ASSERT_TRUE(save(*f));
        // The later checks use the document's own total, so they follow the rounded amount and not
        // a recomputed one.
        const double je = f->header()->field(u"JE")->asFloat();
        EXPECT_NEAR(je, 226.01, 1e-9) << "2 × 100.005 × 1.13, to the cent";
        EXPECT_NEAR(stock(4, 1), stock4 + c.stockSign * 2, 1e-9);
        EXPECT_NEAR(figure("ZH", "QMJE", 1), account1 + c.accountSign * je, 1e-6);
        EXPECT_NEAR(figure(c.partnerTable, "YXJE", c.partner), advance + (c.accountSign == 0 ? je : 0), 1e-6);
        // Deleting the saved return must bring all three figures back, including the one this kind
        // of refund never moved.
        f->aDelExecute();
        EXPECT_NEAR(stock(4, 1), stock4, 1e-9);
        EXPECT_NEAR(figure("ZH", "QMJE", 1), account1, 1e-6);
        EXPECT_NEAR(figure(c.partnerTable, "YXJE", c.partner), advance, 1e-6);
    }
}

} // namespace
