// Supplier payments and customer receipts against a real appserver: the partner's open documents
// as lines, the allocation of an amount oldest first, what the server keeps settled, documents
// that leave the list once settled and come back when the payment goes, and the refusals.
#include "client/documents/tfrmpaydj.h"
#include "client/documents/tfrmpurin.h"
#include "client/shell/shellmessages.h"
#include "tests/client/documents/documentsfixture.h"

#include <QAction>

namespace {

struct Payments : Documents {
    static constexpr int kSupplier = 900;

    void SetUp() override
    {
        Documents::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        answer = [](const Shown &) { return true; };
        // a supplier of its own, so that no other test's documents are in its lists
        shell::ExecSQLText(QStringLiteral("delete from GYS where ID = %1").arg(kSupplier));
        shell::ExecSQLText(
            QStringLiteral("insert into GYS(ID, BH, MC, QC) values (%1, 'GYS900', '测试供应商', "
                           "'测试供应商有限公司')")
                .arg(kSupplier));
    }

    // A receipt on account of `amount` from the test's supplier, audited.
    QString receipt(double amount)
    {
        auto f = open<documents::TfrmPurIn>("TfrmPurIn");
        type(*f, "aGYSMC", QStringLiteral("GYS900"));
        choose(*f, "aCGLX", QStringLiteral("挂帐"));
        chooseKey(*f, "CKID", 1);
        type(*f, "YWY", QStringLiteral("王强"));
        line(*f, QStringLiteral("HP0007"), 1, amount);
        EXPECT_TRUE(save(*f));
        f->aAuditExecute();
        return f->header()->field(u"DJBH")->asString();
    }
    std::unique_ptr<documents::TfrmPayDj> newPayment(double amount)
    {
        auto f = open<documents::TfrmPayDj>("TfrmCgfk");
        type(*f, "aGYSMC", QStringLiteral("GYS900"));
        type(*f, "JE", QString::number(amount));
        return f;
    }
    // The lines as "bill number:settled/open/this payment" in order.
    static QStringList linesOf(TfrmComDj &f)
    {
        QStringList out;
        ClientDataSet *mx = f.lines();
        for (mx->first(); !mx->eof(); mx->next())
            out << QStringLiteral("%1:%2/%3/%4")
                       .arg(mx->field(u"aDDBH")->asString())
                       .arg(mx->field(u"aYFJE")->asFloat())
                       .arg(mx->field(u"aMFJE")->asFloat())
                       .arg(mx->field(u"JE")->asFloat());
        return out;
    }
    static double paid(const QString &billNo)
    {
        return number(QStringLiteral("select YFJE from CGSHZB where DJBH = '%1'").arg(billNo));
    }
};

TEST_F(Payments, AnAmountSettlesTheOldestReceiptsFirstAndTheServerKeepsIt)
{
    ASSERT_SERVER_RUNS();
    const QString r1 = receipt(100), r2 = receipt(200), r3 = receipt(300);
    const double payable = number(QStringLiteral("select QMJE from GYS where ID = 900"));
    const double account = number(QStringLiteral("select QMJE from ZH where ID = 1"));

    auto f = newPayment(250);
    EXPECT_EQ(f->header()->field(u"aFKLX")->asString(), QStringLiteral("应付款"));
    EXPECT_TRUE(f->header()->field(u"DJBH")->asString().startsWith(QStringLiteral("CF")));
    EXPECT_EQ(linesOf(*f), (QStringList{r1 + ":0/100/0", r2 + ":0/200/0", r3 + ":0/300/0"}));
    f->findChild<QAction *>(QStringLiteral("aAllocate"))->trigger();
    EXPECT_EQ(linesOf(*f), (QStringList{r1 + ":0/100/100", r2 + ":0/200/150", r3 + ":0/300/0"}));
    chooseKey(*f, "SFKFSID", 1);
    chooseKey(*f, "ZHID", 1);
    ASSERT_TRUE(save(*f)) << (messages.empty() ? "" : messages.back().text.toStdString());
    const qint64 id = f->header()->field(u"ID")->asInteger();
    EXPECT_NEAR(paid(r1), 100, 1e-9);
    EXPECT_NEAR(paid(r2), 150, 1e-9);
    EXPECT_NEAR(paid(r3), 0, 1e-9);
    EXPECT_NEAR(number(QStringLiteral("select QMJE from GYS where ID = 900")), payable - 250, 1e-6);
    EXPECT_NEAR(number(QStringLiteral("select QMJE from ZH where ID = 1")), account - 250, 1e-6);

    // the next payment: the paid receipt is gone, the half-paid one shows what is left
    auto next = newPayment(400);
    EXPECT_EQ(linesOf(*next), (QStringList{r2 + ":150/50/0", r3 + ":0/300/0"}));
    next->lines()->first();
    next->lines()->edit();
    next->lines()->field(u"JE")->setValue(60);
    next->lines()->post();
    messages.clear();
    EXPECT_FALSE(save(*next));
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().text, QStringLiteral("本次付款不应该大于收货单未付金额。"));
    EXPECT_NEAR(paid(r2), 150, 1e-9);
    next->aCancelExecute();

    // reopened, the payment shows its own amounts beside what is open without them
    f.reset();
    TfrmComDj::openHeaderFor(*catalogue::kindByClass(u"TfrmCgfk"), id);
    auto again = open<documents::TfrmPayDj>("TfrmCgfk", QStringLiteral("M"));
    EXPECT_EQ(linesOf(*again), (QStringList{r1 + ":0/100/100", r2 + ":0/200/150", r3 + ":0/300/0"}));

    // deleted, it takes its settlements with it and every receipt is open again
    again->aDelExecute();
    EXPECT_NEAR(paid(r1), 0, 1e-9);
    EXPECT_NEAR(paid(r2), 0, 1e-9);
    EXPECT_NEAR(number(QStringLiteral("select QMJE from GYS where ID = 900")), payable, 1e-6);
    auto last = newPayment(1);
    EXPECT_EQ(last->lines()->recordCount(), 3);
    last->aCancelExecute();
}

TEST_F(Payments, APaymentOfNothingOrAPrepaymentSettlesNothing)
{
    ASSERT_SERVER_RUNS();
    receipt(80);
    auto f = newPayment(0);
    EXPECT_GE(f->lines()->recordCount(), 1);
    messages.clear();
    EXPECT_FALSE(save(*f));
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().text, QStringLiteral("付款金额不能为零！"));
    choose(*f, "aFKLX", QStringLiteral("预付款"));
    EXPECT_EQ(f->lines()->recordCount(), 0) << "a prepayment lists no documents";
    EXPECT_FALSE(f->action(TfrmComDj::Action::Insert)->isVisible());
    f->aCancelExecute();
}

} // namespace
