// The production documents against a real appserver: a plan taking a sales order's products, the
// material requirement plan exploding them through every level of their bills of material, a
// bill that contains itself refused by name, and the save checks of the production and
// outsourcing orders.
#include "client/documents/tfrmproductiondj.h"
#include "client/lookups/treferbasefrm.h"
#include "client/shell/loginstate.h"
#include "client/shell/shellmessages.h"
#include "client/widgets/gridprinter.h"
#include "tests/client/documents/documentsfixture.h"

namespace {

using lookups::TReferBaseFrm;

// Fixture that writes items, bills of material and one sales order straight into the tables before
// each test, under fixed ids and numbers the tests then name. The tests pass documents along by
// number: referAll() drives the picker of the next form, and lines() turns what arrived into
// strings that can be compared in one go.
struct Production : Documents {
    void SetUp() override
    {
        Documents::SetUp();
        // A skip or fatal failure in the base SetUp only leaves that function, so it has to be
        // tested again here before any SQL is sent.
        if (IsSkipped() || HasFatalFailure())
            return;
        answer = [](const Shown &) { return true; };
        const auto exec = [](const QString &sql) { shell::ExecSQLText(sql); };
        // The ids are fixed and nothing here deletes the rows afterwards, so each run clears its
        // ranges before inserting. Headers and lines are separate tables and are cleared
        // separately.
        exec(QStringLiteral("delete from HP where ID between 960 and 969"));
        exec(QStringLiteral("delete from SC_BOMZB where ID between 96000 and 96099"));
        exec(QStringLiteral("delete from SC_BOM where ZBID between 96000 and 96099"));
        exec(QStringLiteral("delete from XSDDZB where ID = 96100"));
        exec(QStringLiteral("delete from XSDD where ZBID = 96100"));
        exec(QStringLiteral("delete from SC_SCJH where SRCNO = 'XD96100'")); // what earlier tests took of it
        // P is made of 2 A and 0.5 B; B of 3 C; X and Y contain each other
        for (const auto &[id, code, price] : {std::tuple{960, "P960", 500},
                                              {961, "A961", 7},
                                              {962, "B962", 40},
                                              {963, "C963", 3},
                                              {964, "X964", 1},
                                              {965, "Y965", 1}})
            exec(QStringLiteral(
                     "insert into HP(ID, BH, HPLBID, PM, DW, JJ, ZT, IsProduct, IsMaterial) values (%1, "
                     "'%2', 1, '%2', '个', %3, 1, 1, 1)")
                     .arg(id)
                     .arg(QLatin1String(code))
                     .arg(price));
        bill(96001, 960, {{961, 2}, {962, 0.5}});
        bill(96002, 962, {{963, 3}});
        // These two bills close the loop 964 → 965 → 964. Nothing below item 960 leads to them, so
        // only a test that points the order at 964 meets the loop.
        bill(96003, 964, {{965, 1}});
        bill(96004, 965, {{964, 1}});
        exec(QStringLiteral(
                 "insert into XSDDZB(ID, DJBH, RQ, KHID, JE, uFlag) values (96100, 'XD96100', %1, 1, 5000, "
                 "1)")
                 .arg(today()));
        // The header's JE of 5000 is this line's 10 × 500, with NSL at 0 adding nothing. ZBID
        // repeats the header's ID.
        exec(
            QStringLiteral(
                "insert into XSDD(ZBID, HH, RQ, HPID, SL, DJ, NSL, DJBH) values (96100, 1, %1, 960, 10, 500, "
                "0, 'XD96100')")
                .arg(today()));
    }
    // The # delimiters are part of the result, so it goes into the SQL without quotes.
    static QString today() { return QDate::currentDate().toString(QStringLiteral("#yyyy-MM-dd#")); }
    static void bill(int id, int product, const QList<std::pair<int, double>> &parts)
    {
        shell::ExecSQLText(
            QStringLiteral("insert into SC_BOMZB(ID, DJBH, RQ, HPID, uFlag) values (%1, 'BOM%1', %2, %3, 1)")
                .arg(id)
                .arg(today())
                .arg(product));
        int hh = 0;
        for (const auto &[item, sl] : parts)
            shell::ExecSQLText(
                QStringLiteral("insert into SC_BOM(ZBID, HH, HPID, SL, PARENTID, DJBH) values (%1, %2, %3, "
                               "%4, %5, 'BOM%1')")
                    .arg(id)
                    .arg(++hh)
                    .arg(item)
                    .arg(sl)
                    .arg(product));
    }
    // "选择单据" of a form ticking every open line of the source document `billNo`; the picker's
    // caption.
    QString referAll(TfrmComDj &f, const QString &billNo)
    {
        QString caption;
        widgets::setModalRunner([&](QDialog &d) {
            auto *p = dynamic_cast<TReferBaseFrm *>(&d);
            EXPECT_NE(p, nullptr) << d.windowTitle().toStdString();
            // EXPECT_NE does not stop the lambda, and an ASSERT cannot be used where an int is
            // returned, so null is handled by hand.
            if (!p)
                return int(QDialog::Rejected);
            caption = p->windowTitle();
            // toggleDocument() takes no number, so the row must be found first; the order belongs
            // to customer 1, not to a partner reserved for this test.
            EXPECT_TRUE(p->documents()->locate(u"DJBH", billNo)) << billNo.toStdString();
            p->toggleDocument();
            // A refusal thrown by ok() is shown and recorded in `messages` instead of escaping
            // through the form, and the dialog then counts as rejected.
            return shell::guarded(p, [p] { p->ok(); }) ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        f.aReferExecute();
        return caption;
    }
    // Gives each line as "code:quantity@price" in dataset order. It moves the cursor, leaving the
    // last line current.
    static QStringList lines(TfrmComDj &f)
    {
        QStringList out;
        for (f.lines()->first(); !f.lines()->eof(); f.lines()->next())
            out << QStringLiteral("%1:%2@%3")
                       .arg(f.lines()->field(u"aBH")->asString())
                       .arg(f.lines()->field(u"SL")->asFloat())
                       .arg(f.lines()->field(u"DJ")->asFloat());
        return out;
    }
};

TEST_F(Production, APlanOfASalesOrderExplodesThroughEveryLevelOfItsBills)
{
    ASSERT_SERVER_RUNS();
    auto plan = open<documents::TfrmProductionDj>("TfrmSC_scjh");
    EXPECT_TRUE(plan->header()->field(u"DJBH")->asString().startsWith(QStringLiteral("SCJH")));
    type(*plan, "JSR", QStringLiteral("王强"));
    EXPECT_EQ(referAll(*plan, QStringLiteral("XD96100")), QStringLiteral("引用销售订单"));
    EXPECT_EQ(lines(*plan), QStringList{"P960:10@500"});
    ASSERT_TRUE(save(*plan)) << (messages.empty() ? "" : messages.back().text.toStdString());
    plan->aAuditExecute();
    // Read before the form is destroyed, since the next form's picker finds the plan by this
    // number.
    const QString planNo = plan->header()->field(u"DJBH")->asString();
    plan.reset();

    // 10 P: 20 A, and 5 B made of 15 C; the link on the last line taken for the plan line
    auto materials = open<documents::TfrmProductionDj>("TfrmSC_wlxqjh");
    type(*materials, "JSR", QStringLiteral("王强"));
    EXPECT_EQ(referAll(*materials, planNo), QStringLiteral("引用生产计划"));
    // Neither P960 nor B962 is listed: an item with a bill gives way to its parts, 10 × 2 = 20 of
    // A961 and 10 × 0.5 × 3 = 15 of C963. The prices are the items' JJ.
    EXPECT_EQ(lines(*materials), (QStringList{"A961:20@7", "C963:15@3"}));
    EXPECT_EQ(materials->lines()->field(u"SRCNO")->asString(), planNo);
    ASSERT_TRUE(save(*materials)) << (messages.empty() ? "" : messages.back().text.toStdString());
    materials->aAuditExecute();
    const QString materialsNo = materials->header()->field(u"DJBH")->asString();
    materials.reset();

    // the purchase plan takes the materials, the purchase order the purchase plan
    auto purchases = open<documents::TfrmProductionDj>("TfrmSC_cgjh");
    type(*purchases, "JSR", QStringLiteral("王强"));
    EXPECT_EQ(referAll(*purchases, materialsNo), QStringLiteral("引用物料需求计划"));
    // Taken over one to one; nothing is exploded a second time.
    EXPECT_EQ(lines(*purchases), (QStringList{"A961:20@7", "C963:15@3"}));
    ASSERT_TRUE(save(*purchases)) << (messages.empty() ? "" : messages.back().text.toStdString());
    purchases->aAuditExecute();
    // its print says who printed it and when
    int pages = 0;
    // The handler takes the place of the preview window and prints to a PDF. `pages` stays 0 if it
    // is not called, so the check for 1 also proves that the print got this far.
    widgets::GridPrinter::setPreviewHandler([&](widgets::GridPrinter &p) {
        EXPECT_EQ(p.settings().headerCenter, QStringLiteral("采购计划单"));
        EXPECT_EQ(p.settings().footerLeft, QStringLiteral("打印：") + shell::loginState().operatorName);
        EXPECT_TRUE(p.settings().beforeGridText.contains(QStringLiteral("王强")));
        pages = p.printToPdf(files.filePath(QStringLiteral("plan.pdf")));
    });
    purchases->aPrintExecute();
    EXPECT_EQ(pages, 1);
    const QString purchasesNo = purchases->header()->field(u"DJBH")->asString();
    purchases.reset();
    // Opened through the base class, as only the reference and the lines matter here; the order is
    // cancelled unsaved.
    auto order = open<documents::TfrmComDj>("TfrmCgdd");
    EXPECT_EQ(referAll(*order, purchasesNo), QStringLiteral("引用采购计划"));
    EXPECT_EQ(lines(*order), (QStringList{"A961:20@7", "C963:15@3"}));
    order->aCancelExecute();
}

TEST_F(Production, ABillThatContainsItselfIsRefusedByName)
{
    ASSERT_SERVER_RUNS();
    // Redirects the seeded order line from 960 to 964. The production plan still saves, as it only
    // copies the line; the loop matters once the materials are worked out.
    shell::ExecSQLText(QStringLiteral("update XSDD set HPID = 964 where ZBID = 96100"));
    auto plan = open<documents::TfrmProductionDj>("TfrmSC_scjh");
    type(*plan, "JSR", QStringLiteral("王强"));
    referAll(*plan, QStringLiteral("XD96100"));
    ASSERT_TRUE(save(*plan));
    plan->aAuditExecute();
    const QString planNo = plan->header()->field(u"DJBH")->asString();
    plan.reset();

    auto materials = open<documents::TfrmProductionDj>("TfrmSC_wlxqjh");
    // Cleared after the form is open, so that the last message can only come from the reference.
    messages.clear();
    referAll(*materials, planNo);
    ASSERT_FALSE(messages.empty());
    EXPECT_TRUE(messages.back().text.contains(QStringLiteral("X964"))) << messages.back().text.toStdString();
    // Looks at the codes and not at the line count, because a new document may hold one blank
    // line.
    for (const QString &l : lines(*materials))
        EXPECT_FALSE(l.startsWith(u'Y') || l.startsWith(u'X')) << "nothing taken: " << l.toStdString();
    materials->aCancelExecute();
}

TEST_F(Production, OrdersNeedTheirWorkshopOrSupplier)
{
    ASSERT_SERVER_RUNS();
    struct Case {
        const char *className, *message;
    };
    // Each case fills in everything but the workshop or supplier, so the refusal has to name that
    // one.
    for (const Case &c : {Case{"TfrmSC_ProduceOrder", "生产车间为空，不能保存！"},
                          Case{"TfrmSC_Wtjg", "供应商为空，不能保存！"}}) {
        SCOPED_TRACE(c.className);
        auto f = open<documents::TfrmProductionDj>(c.className);
        EXPECT_EQ(f->header()->field(u"EndDate")->asString(), f->header()->field(u"RQ")->asString());
        // type() dereferences the control it looks up, so the field is filled only on a form that
        // has it.
        if (f->control(u"JSR"))
            type(*f, "JSR", QStringLiteral("王强"));
        // No price is passed, so the 500 checked next must have been filled in from the item.
        line(*f, QStringLiteral("P960"), 2);
        EXPECT_EQ(f->lines()->field(u"DJ")->asFloat(), 500) << "the item's price";
        messages.clear();
        EXPECT_FALSE(save(*f));
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.back().text, QString::fromUtf8(c.message));
        f->aCancelExecute();
    }
}

} // namespace
