// Orders and the reference pickers against a real appserver, as a clerk works: an order, receipts
// or issues taking its lines through "选择单据", the fulfilled and open quantities the server counts
// by the links, a partial return taken from a receipt, the refusal of a return beyond what came
// in, and the payment or cash receipt that settles the rest; every figure checked against the
// test's own arithmetic.
#include "client/documents/tfrmorderdj.h"
#include "client/documents/tfrmpaydj.h"
#include "client/documents/tfrmpurin.h"
#include "client/documents/tfrmpurout.h"
#include "client/documents/tfrmsalount.h"
#include "client/lookups/treferbasefrm.h"
#include "client/shell/shellmessages.h"
#include "client/widgets/datagrid.h"
#include "tests/client/documents/documentsfixture.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>

namespace {

using lookups::TReferBaseFrm;

struct Orders : Documents {
    static constexpr int kPartner = 901;

    void SetUp() override
    {
        Documents::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        answer = [](const Shown &) { return true; };
        // partners of their own, so that no other test's documents are in the pickers
        for (const QString &table : {QStringLiteral("GYS"), QStringLiteral("KH")}) {
            shell::ExecSQLText(QStringLiteral("delete from %1 where ID = %2").arg(table).arg(kPartner));
            shell::ExecSQLText(QStringLiteral("insert into ") + table
                               + QStringLiteral("(ID, BH, MC, QC) values (") + QString::number(kPartner)
                               + QStringLiteral(", '") + table + QString::number(kPartner)
                               + QStringLiteral("', '测试") + table + QStringLiteral("', '测试") + table
                               + QStringLiteral("有限公司')"));
        }
    }

    // Runs "选择单据" of a form with `pick` driving the picker; the picker's caption.
    QString refer(TfrmComDj &f, const std::function<void(TReferBaseFrm &)> &pick)
    {
        QString caption;
        widgets::setModalRunner([&](QDialog &d) {
            auto *picker = dynamic_cast<TReferBaseFrm *>(&d);
            EXPECT_NE(picker, nullptr) << d.windowTitle().toStdString();
            if (!picker)
                return int(QDialog::Rejected);
            caption = picker->windowTitle();
            pick(*picker);
            picker->ok();
            return int(QDialog::Accepted);
        });
        f.aReferExecute();
        return caption;
    }
    // Ticks the open line `seq` of document `billNo` in the picker.
    static void tickLine(TReferBaseFrm &p, const QString &billNo, int seq)
    {
        ClientDataSet *ds = p.lines();
        for (ds->first(); !ds->eof(); ds->next())
            if (ds->field(u"DJBH")->asString() == billNo && ds->field(u"HH")->asInteger() == seq) {
                p.toggleLine();
                return;
            }
        ADD_FAILURE() << "no open line " << seq << " of " << billNo.toStdString();
    }
    // The lines as "item:quantity/fulfilled/open".
    static QStringList orderLines(TfrmComDj &f, const char *fulfilled, const char *open)
    {
        QStringList out;
        ClientDataSet *mx = f.lines();
        for (mx->first(); !mx->eof(); mx->next())
            out << QStringLiteral("%1:%2/%3/%4")
                       .arg(mx->field(u"aBH")->asString())
                       .arg(mx->field(u"SL")->asFloat())
                       .arg(mx->field(QString::fromLatin1(fulfilled))->asFloat())
                       .arg(mx->field(QString::fromLatin1(open))->asFloat());
        return out;
    }
    template <class T> std::unique_ptr<T> reopen(const char *className, qint64 id)
    {
        TfrmComDj::openHeaderFor(*catalogue::kindByClass(QString::fromLatin1(className)), id);
        return open<T>(className, QStringLiteral("M"));
    }
    // A receipt of the test's supplier on account into warehouse 1, its lines from the order
    // (`quantities` overwrites them in order), saved and audited.
    std::unique_ptr<documents::TfrmPurIn> receiptFromOrder(const QString &orderNo,
                                                           const QList<double> &quantities)
    {
        auto r = open<documents::TfrmPurIn>("TfrmPurIn");
        type(*r, "aGYSMC", QStringLiteral("GYS901"));
        choose(*r, "aCGLX", QStringLiteral("挂帐"));
        chooseKey(*r, "CKID", 1);
        type(*r, "YWY", QStringLiteral("王强"));
        const QString caption = refer(*r, [&](TReferBaseFrm &p) {
            EXPECT_EQ(p.partnerId(), kPartner) << "the receipt's supplier chooses the orders";
            ASSERT_EQ(p.documents()->recordCount(), 1);
            EXPECT_EQ(p.documents()->field(u"DJBH")->asString(), orderNo);
            p.toggleDocument();
        });
        EXPECT_EQ(caption, QStringLiteral("引用采购订单"));
        ClientDataSet *mx = r->lines();
        EXPECT_EQ(mx->recordCount(), quantities.size());
        mx->first();
        for (double q : quantities) {
            EXPECT_EQ(mx->field(u"SRCNO")->asString(), orderNo);
            mx->edit();
            mx->field(u"SL")->setValue(q);
            mx->post();
            mx->next();
        }
        EXPECT_TRUE(save(*r)) << (messages.empty() ? "" : messages.back().text.toStdString());
        r->aAuditExecute();
        return r;
    }
};

// order → two receipts from it → a partial return taken from the first → a payment of the rest
TEST_F(Orders, APurchaseOrderIsReceivedReturnedInPartAndPaid)
{
    ASSERT_SERVER_RUNS();
    auto order = open<documents::TfrmOrderDj>("TfrmCgdd");
    ClientDataSet *zb = order->header();
    EXPECT_TRUE(zb->field(u"DJBH")->asString().startsWith(QStringLiteral("CD")));
    EXPECT_EQ(zb->field(u"JHRQ")->asString(), zb->field(u"RQ")->asString());
    EXPECT_FALSE(zb->field(u"ZT")->asBoolean());
    type(*order, "aGYSMC", QStringLiteral("GYS901"));
    type(*order, "YWY", QStringLiteral("王强"));
    line(*order, QStringLiteral("HP0004"), 10, 5);
    const double price2 = number(QStringLiteral("select JJ from HP where ID = 2"));
    line(*order, QStringLiteral("HP0002"), 4);
    EXPECT_EQ(order->lines()->field(u"DJ")->asFloat(), price2)
        << "the purchase price while the line has none";
    ASSERT_TRUE(save(*order)) << (messages.empty() ? "" : messages.back().text.toStdString());
    order->aAuditExecute();
    const QString orderNo = zb->field(u"DJBH")->asString();
    const qint64 orderId = zb->field(u"ID")->asInteger();
    order.reset();

    const double stock4 = stock(4, 1),
                 payable = number(QStringLiteral("select QMJE from GYS where ID = 901"));
    auto r1 = receiptFromOrder(orderNo, {6, 4});
    const QString r1No = r1->header()->field(u"DJBH")->asString();
    order = reopen<documents::TfrmOrderDj>("TfrmCgdd", orderId);
    EXPECT_EQ(orderLines(*order, "aSHSL", "aMSSL"), (QStringList{"HP0004:10/6/4", "HP0002:4/4/0"}));
    EXPECT_FALSE(order->badge()->isVisible());
    order.reset();

    // the second receipt is offered only what is still open, and takes it
    auto r2 = receiptFromOrder(orderNo, {4});
    EXPECT_EQ(r2->lines()->field(u"SRCSEQ")->asInteger(), 1);
    order = reopen<documents::TfrmOrderDj>("TfrmCgdd", orderId);
    EXPECT_EQ(orderLines(*order, "aSHSL", "aMSSL"), (QStringList{"HP0004:10/10/0", "HP0002:4/4/0"}));
    EXPECT_TRUE(order->badge()->isVisible());
    EXPECT_EQ(order->badge()->text(), QStringLiteral("执行完毕"));
    order.reset();
    EXPECT_NEAR(stock(4, 1), stock4 + 10, 1e-9);

    // a return of 2 of the first receipt's 6, taken from it
    auto ret = open<documents::TfrmPurOut>("TfrmPurOut");
    type(*ret, "aGYSMC", QStringLiteral("GYS901"));
    choose(*ret, "aTHLX", QStringLiteral("退款转入预付款"));
    chooseKey(*ret, "CKID", 1);
    type(*ret, "YWY", QStringLiteral("王强"));
    EXPECT_EQ(refer(*ret,
                    [&](TReferBaseFrm &p) {
                        EXPECT_EQ(p.documents()->recordCount(), 2) << "both audited receipts of the supplier";
                        tickLine(p, r1No, 1);
                    }),
              QStringLiteral("引用采购入库单"));
    ClientDataSet *mx = ret->lines();
    ASSERT_EQ(mx->recordCount(), 1);
    EXPECT_EQ(mx->field(u"SL")->asFloat(), 6);
    EXPECT_EQ(mx->field(u"SRCNO")->asString(), r1No);
    mx->edit();
    mx->field(u"SL")->setValue(2);
    mx->post();
    ASSERT_TRUE(save(*ret)) << (messages.empty() ? "" : messages.back().text.toStdString());
    EXPECT_NEAR(stock(4, 1), stock4 + 8, 1e-9);
    ret.reset();

    // a second return of 5 of that line (only 4 are left) is refused by the server, nothing kept
    auto over = open<documents::TfrmPurOut>("TfrmPurOut");
    type(*over, "aGYSMC", QStringLiteral("GYS901"));
    chooseKey(*over, "CKID", 1);
    type(*over, "YWY", QStringLiteral("王强"));
    chooseKey(*over, "SFKFSID", 1);
    chooseKey(*over, "ZHID", 1);
    line(*over, QStringLiteral("HP0004"), 5, 5);
    over->lines()->edit();
    over->lines()->field(u"SRCNO")->setAsString(r1No);
    over->lines()->field(u"SRCSEQ")->setValue(1);
    over->lines()->post();
    messages.clear();
    EXPECT_FALSE(save(*over));
    ASSERT_FALSE(messages.empty());
    EXPECT_TRUE(messages.back().text.contains(QStringLiteral("超过"))) << messages.back().text.toStdString();
    EXPECT_NEAR(stock(4, 1), stock4 + 8, 1e-9);
    over->aCancelExecute();
    over.reset();

    // the payment settles both receipts in full (the forms share their datasets: figures from the
    // server; a receipt's invoice is a "收据", no tax)
    const QString r2No = r2->header()->field(u"DJBH")->asString();
    r1.reset();
    r2.reset();
    const auto amount = [](const QString &no) {
        return number(QStringLiteral("select JE from CGSHZB where DJBH = '%1'").arg(no));
    };
    const double owed = amount(r1No) + amount(r2No);
    EXPECT_NEAR(owed, 6 * 5 + 4 * price2 + 4 * 5, 1e-6);
    EXPECT_NEAR(number(QStringLiteral("select QMJE from GYS where ID = 901")), payable + owed, 1e-6);
    auto pay = open<documents::TfrmPayDj>("TfrmCgfk");
    type(*pay, "aGYSMC", QStringLiteral("GYS901"));
    type(*pay, "JE", QString::number(owed, 'f', 2));
    pay->findChild<QAction *>(QStringLiteral("aAllocate"))->trigger();
    chooseKey(*pay, "SFKFSID", 1);
    chooseKey(*pay, "ZHID", 1);
    ASSERT_TRUE(save(*pay)) << (messages.empty() ? "" : messages.back().text.toStdString());
    for (const QString &no : {r1No, r2No})
        EXPECT_NEAR(number(QStringLiteral("select JE - YFJE from CGSHZB where DJBH = '%1'").arg(no)), 0, 1e-9)
            << no.toStdString();
    EXPECT_NEAR(number(QStringLiteral("select QMJE from GYS where ID = 901")), payable, 1e-6);
}

// order → an issue of more than was ordered, for cash → the order is done, never "less than 0" open
TEST_F(Orders, ASalesOrderIsDeliveredForCash)
{
    ASSERT_SERVER_RUNS();
    auto order = open<documents::TfrmOrderDj>("TfrmXsdd");
    EXPECT_TRUE(order->header()->field(u"DJBH")->asString().startsWith(QStringLiteral("XD")));
    type(*order, "aKHMC", QStringLiteral("KH901"));
    type(*order, "YWY", QStringLiteral("王强"));
    line(*order, QStringLiteral("HP0004"), 5);
    const double price4 = number(QStringLiteral("select JJJ from HP where ID = 4"));
    EXPECT_EQ(order->lines()->field(u"DJ")->asFloat(), price4) << "the sales price";
    ASSERT_TRUE(save(*order)) << (messages.empty() ? "" : messages.back().text.toStdString());
    EXPECT_EQ(orderLines(*order, "aYTSL", "aMTSL"), QStringList{"HP0004:5/0/5"});
    order->aAuditExecute();
    const QString orderNo = order->header()->field(u"DJBH")->asString();
    const qint64 orderId = order->header()->field(u"ID")->asInteger();
    order.reset();

    const double account = number(QStringLiteral("select QMJE from ZH where ID = 1"));
    auto issue = open<documents::TfrmSalOunt>("TfrmSalOunt");
    type(*issue, "aKHMC", QStringLiteral("KH901"));
    chooseKey(*issue, "CKID", 1);
    type(*issue, "YWY", QStringLiteral("王强"));
    chooseKey(*issue, "SFKFSID", 1);
    chooseKey(*issue, "ZHID", 1);
    EXPECT_EQ(refer(*issue,
                    [&](TReferBaseFrm &p) {
                        ASSERT_EQ(p.documents()->recordCount(), 1);
                        EXPECT_EQ(p.documents()->field(u"DJBH")->asString(), orderNo);
                        p.toggleDocument();
                        EXPECT_EQ(p.lines()->field(u"XZ")->asString(), TReferBaseFrm::tick());
                    }),
              QStringLiteral("引用销售订单"));
    ClientDataSet *mx = issue->lines();
    ASSERT_EQ(mx->recordCount(), 1);
    EXPECT_EQ(mx->field(u"DJ")->asFloat(), price4);
    mx->edit();
    mx->field(u"SL")->setValue(7);
    mx->post();
    ASSERT_TRUE(save(*issue)) << (messages.empty() ? "" : messages.back().text.toStdString());
    const double je = issue->header()->field(u"JE")->asFloat();
    EXPECT_NEAR(je, 7 * price4 * (1 + mx->field(u"NSL")->asFloat() / 100), 1e-6);
    EXPECT_NEAR(number(QStringLiteral("select QMJE from ZH where ID = 1")), account + je, 1e-6)
        << "cash received";
    issue.reset();

    order = reopen<documents::TfrmOrderDj>("TfrmXsdd", orderId);
    EXPECT_EQ(orderLines(*order, "aYTSL", "aMTSL"), QStringList{"HP0004:5/7/0"});
    EXPECT_EQ(order->badge()->text(), QStringLiteral("执行完毕"));
    // Ctrl+H lists the issue that delivered it
    int delivered = -1;
    widgets::setModalRunner([&](QDialog &d) {
        if (auto *grid = d.findChild<widgets::DataGrid *>())
            delivered = grid->dataSet()->recordCount();
        return int(QDialog::Rejected);
    });
    order->findChild<QAction *>(QStringLiteral("aDeliveries"))->trigger();
    EXPECT_EQ(delivered, 1);
    // stopped, it says so instead
    order->aModifyExecute();
    order->findChild<QCheckBox *>(QStringLiteral("CheckZT"))->click();
    EXPECT_EQ(order->badge()->text(), QStringLiteral("中止执行"));
    order->aCancelExecute();
}

} // namespace
