// The stock and cash documents entered as a clerk enters them, offscreen against a real appserver
// over the demo account set: the variants a register opens them in, the book quantity of a count,
// a transfer into its own source, running totals to the cent, and the stock and balances the
// server keeps for each.
#include "client/basedata/basedatawindows.h"
#include "client/basedata/listsettings.h"
#include "client/basedata/tfrmcomedit.h"
#include "client/basedata/tfrmcomjbzl.h"
#include "client/documents/tfrmcashdj.h"
#include "client/documents/tfrmpd.h"
#include "client/documents/tfrmstockdj.h"
#include "client/shell/shellmessages.h"
#include "client/shell/windowregistry.h"
#include "tests/client/documents/documentsfixture.h"

#include <QAction>
#include <QLabel>

namespace {

struct StockAndCash : Documents {
    void SetUp() override
    {
        Documents::SetUp();
        documents::registerWindows(shell::WindowRegistry::instance()); // the transfer's dialog
    }
    // Builds the start of a bill number from the server's date, not the client's, taking the year
    // from the first four characters and the month from the sixth and seventh: with LS, 2024-03-15
    // gives LS202403.
    static QString billPrefix(const QString &prefix)
    {
        const QString today = shell::Data().cn().serverDate();
        return prefix + today.left(4) + today.mid(5, 2);
    }
    static double balance(int account)
    {
        return number(QStringLiteral("select QMJE from ZH where ID = %1").arg(account));
    }
    // Returns the SQL text, not the figure; callers pass it to number(). The flag signs each
    // quantity, so goods going out add up to a negative sum. The bill number is read from the
    // form, which must still stand on the document.
    static QString journalOf(const TfrmComDj &f, int item)
    {
        return QStringLiteral("select sum(flag*SL) from Inv_Itemlist where DJBH = '%1' and HPID = %2")
            .arg(f.header()->field(u"DJBH")->asString())
            .arg(item);
    }
};

// Each register opens its document in its own variant: caption, bill prefix, and the field the
// variant is kept in (operator, bill type or transfer type), which the registers filter on.
TEST_F(StockAndCash, ARegistersVariantNamesTheNewDocument)
{
    ASSERT_SERVER_RUNS();
    struct Case {
        const char *className, *variant, *title, *prefix, *field, *stored;
    };
    // The stored value has its own column because it can differ from the variant asked for: scll
    // is kept as SCLL. The prefix follows the class as well, so the scll transfer is numbered DB
    // although its caption matches that of ls.
    const Case cases[] = {
        {"TfrmStockLl", "ls", "生产领料单", "LS", "CZY", "ls"},
        {"TfrmStockLl", "ll", "领料单", "LL", "CZY", "ll"},
        {"TfrmProductIn", "WJ", "委托加工入仓单", "WJ", "BillType", "WJ"},
        {"TfrmStockdb", "scll", "生产领料单", "DB", "DBType", "SCLL"},
        {"TFrmpd", "KCCS", "库存初始单", "PD", "CZY", "KCCS"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.className) + " " + c.variant);
        auto f =
            open<documents::TfrmStockDj>(c.className, QStringLiteral("A"), QString::fromLatin1(c.variant));
        ClientDataSet *zb = f->header();
        EXPECT_TRUE(zb->field(u"DJBH")->asString().startsWith(billPrefix(QString::fromLatin1(c.prefix))))
            << zb->field(u"DJBH")->asString().toStdString();
        EXPECT_EQ(zb->field(QString::fromLatin1(c.field))->asString(), QString::fromLatin1(c.stored));
        // Spaces are taken out of the label before comparing, so the check depends on the
        // characters and not on how the caption is spaced.
        EXPECT_EQ(f->titleLabel()->text().remove(u' '), QString::fromUtf8(c.title));
        EXPECT_EQ(zb->field(u"RQ")->asString(), shell::Data().cn().serverDate());
        f->aCancelExecute();
    }
}

TEST_F(StockAndCash, ARequisitionRunsItsTotalAndTakesTheStockOut)
{
    ASSERT_SERVER_RUNS();
    // The arguments of stock() are the product and then the warehouse, here product 3 in warehouse
    // 1.
    const double before = stock(3, 1);
    auto f = open<documents::TfrmStockDj>("TfrmStockLl", QStringLiteral("A"), QStringLiteral("ls"));
    chooseKey(*f, "CKID", 1);
    type(*f, "JSR", QStringLiteral("Y001"));
    EXPECT_EQ(f->header()->field(u"JSR")->asString(), QStringLiteral("张建国"));
    line(*f, QStringLiteral("HP0003"), 3, 2.5);
    EXPECT_NEAR(f->header()->field(u"JE")->asFloat(), 7.5, 1e-9) << "the total follows the lines";
    // 1 × 0.004 is less than half a cent, so the total stays at 7.5. The quantity still counts,
    // which is why 3 + 1 = 4 leave the stock below.
    line(*f, QStringLiteral("HP0003"), 1, 0.004);
    EXPECT_NEAR(f->header()->field(u"JE")->asFloat(), 7.5, 1e-9) << "to the cent";
    ASSERT_TRUE(save(*f));
    const qint64 id = f->header()->field(u"ID")->asInteger();
    EXPECT_NEAR(number(QStringLiteral("select JE from LLZB where ID = %1").arg(id)), 7.5, 1e-9);
    EXPECT_EQ(value(QStringLiteral("select CZY from LLZB where ID = %1").arg(id)).toString(),
              QStringLiteral("ls"));
    // Stock has already moved once the document is saved; the journal is looked at only after the
    // audit.
    EXPECT_NEAR(stock(3, 1), before - 4, 1e-9);

    answer = [](const Shown &) { return true; };
    f->aAuditExecute();
    EXPECT_NEAR(number(journalOf(*f, 3)), -4, 1e-9);
    // The steps are undone in reverse order, audit first and then the document, and the stock must
    // end where it began.
    f->aUnAuditExecute();
    f->aDelExecute();
    EXPECT_NEAR(stock(3, 1), before, 1e-9);
}

// The count shows the book quantity of its warehouse at its date, and moves only the difference.
TEST_F(StockAndCash, ACountMovesTheDifferenceFromTheBook)
{
    ASSERT_SERVER_RUNS();
    // The book quantity is summed from the signed journal of product 2 in warehouse 1. It is kept
    // apart from the stock figure, which is read separately and checked for its change only.
    const double book =
        number(QStringLiteral("select sum(flag*SL) from Inv_ItemList where HPID = 2 and CKID = 1"));
    const double before = stock(2, 1);
    auto f = open<documents::TFrmpd>("TFrmpd", QStringLiteral("A"), QStringLiteral("KCPD"));
    EXPECT_TRUE(f->counting());
    // The warehouse is chosen before the line is entered, because the book quantity shown in F1 is
    // that of this warehouse.
    chooseKey(*f, "CKID", 1);
    line(*f, QStringLiteral("HP0002"), 0, 100);
    EXPECT_NEAR(f->lines()->field(u"F1")->asFloat(), book, 1e-9);
    f->lines()->edit();
    // Counting two fewer than the book makes the difference -2, whatever the demo stock is. At a
    // price of 100 the journal value is therefore -200; valuing the counted quantity would give
    // (book - 2) × 100.
    f->lines()->field(u"SL")->setValue(book - 2);
    f->lines()->post();
    ASSERT_TRUE(save(*f));
    EXPECT_NEAR(stock(2, 1), before - 2, 1e-9);
    answer = [](const Shown &) { return true; };
    f->aAuditExecute();
    EXPECT_NEAR(number(journalOf(*f, 2)), -2, 1e-9);
    EXPECT_NEAR(number(QStringLiteral("select sum(JE) from Inv_Itemlist where DJBH = '%1'")
                           .arg(f->header()->field(u"DJBH")->asString())),
                -200, 1e-6)
        << "the journal values the difference, not the counted quantity";
    f->aUnAuditExecute();
    f->aDelExecute();
    EXPECT_NEAR(stock(2, 1), before, 1e-9);
}

TEST_F(StockAndCash, ATransferIntoItsOwnWarehouseIsRefusedAnotherMovesTheStock)
{
    ASSERT_SERVER_RUNS();
    const double from = stock(1, 1), to = stock(1, 2);
    auto f = open<documents::TfrmStockDj>("TfrmStockdb");
    // Source and target are deliberately the same warehouse, and the rest of the document is
    // filled in so that this is the rule the save runs into.
    chooseKey(*f, "DCCID", 1);
    chooseKey(*f, "DRCID", 1);
    type(*f, "JSR", QStringLiteral("Y001"));
    line(*f, QStringLiteral("HP0001"), 2, 10);
    // Earlier messages are dropped so that the last one can only come from this save.
    messages.clear();
    shell::guarded(nullptr, [&] { f->aSaveExecute(); });
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().text, QStringLiteral("'调出仓'与'调入仓'不能相同, 请重新录入!"));
    EXPECT_NEAR(stock(1, 1), from, 1e-9);

    // The refused document is corrected and saved again, which shows that the refusal left it open
    // for editing with its line intact.
    chooseKey(*f, "DRCID", 2);
    ASSERT_TRUE(save(*f));
    answer = [](const Shown &) { return true; };
    // One document moves two stocks: 2 pieces leave warehouse 1 and the same 2 arrive in warehouse
    // 2. Deleting it has to reverse both sides.
    EXPECT_NEAR(stock(1, 1), from - 2, 1e-9);
    EXPECT_NEAR(stock(1, 2), to + 2, 1e-9);
    f->aDelExecute();
    EXPECT_NEAR(stock(1, 1), from, 1e-9);
    EXPECT_NEAR(stock(1, 2), to, 1e-9);
}

// Amounts to a tenth of a cent make a total to the cent, and the account pays it.
TEST_F(StockAndCash, AnExpenseVoucherPaysItsLinesFromTheAccount)
{
    ASSERT_SERVER_RUNS();
    // Taking the lowest code with SRL 0 gives the same category on each run without fixing a code
    // in the test.
    const QString category = value(QStringLiteral("select min(BH) from SRZCLB where SRL = 0")).toString();
    ASSERT_FALSE(category.isEmpty());
    const int account = 1;
    const double before = balance(account);
    auto f = open<documents::TfrmCashDj>("TfrmFykz");
    // 10.004 + 5.006 = 15.010, so the total is 15.01. The same total must reach the stored voucher
    // and the account.
    for (double je : {10.004, 5.006}) {
        ClientDataSet *mx = f->lines();
        // A new voucher may already stand on an empty line being inserted. The first amount uses
        // that line if it is there; otherwise, and for the second amount, a line is inserted, so
        // no blank line is left behind.
        if (mx->recordCount() != 1 || !mx->field(u"aBH")->asString().isEmpty()
            || mx->state() != clientdata::DataSetState::Insert)
            f->aInsertExecute();
        mx->field(u"aBH")->setAsString(category);
        mx->field(u"JE")->setValue(je);
        mx->post();
    }
    EXPECT_EQ(f->lines()->field(u"aMC")->asString(),
              value(QStringLiteral("select MC from SRZCLB where BH = '%1'").arg(category)).toString());
    // no method of payment yet: asked for by its caption
    messages.clear();
    shell::guarded(nullptr, [&] { f->aSaveExecute(); });
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().text, QStringLiteral("'付款方式'未录入, 请继续录入!"));
    chooseKey(*f, "SFKFSID", value(QStringLiteral("select min(ID) from SFKFS")).toLongLong());
    chooseKey(*f, "ZHID", account); // the method may have named an account of its own
    EXPECT_NEAR(f->header()->field(u"JE")->asFloat(), 15.01, 1e-9);
    ASSERT_TRUE(save(*f));
    const qint64 id = f->header()->field(u"ID")->asInteger();
    EXPECT_NEAR(number(QStringLiteral("select JE from FYKZZB where ID = %1").arg(id)), 15.01, 1e-9);
    // The account must fall by the total rounded to the cent.
    EXPECT_NEAR(balance(account), before - 15.01, 1e-6);
    answer = [](const Shown &) { return true; };
    f->aDelExecute();
    EXPECT_NEAR(balance(account), before, 1e-6);
}

TEST_F(StockAndCash, ATransferBetweenAccountsMovesBothBalancesAndNeverIntoItself)
{
    ASSERT_SERVER_RUNS();
    const double one = balance(1), two = balance(2);
    // The window is created without a parent, so the unique_ptr owns it and destroys it when the
    // test ends.
    std::unique_ptr<basedata::TfrmComJbzl> w(static_cast<basedata::TfrmComJbzl *>(
        basedata::createListWindow(basedata::listSettings(QStringLiteral("TfrmArapYhck")), nullptr)));
    w->show();
    bool refused = false;
    // The handler has to be in place before the New action is triggered, since the edit dialog is
    // worked through inside that call. The result of the refusal is carried out in a captured flag
    // and checked afterwards.
    onEditDialog([&](basedata::TfrmComEdit &d) {
        EXPECT_EQ(d.dataSet()->field(u"RQ")->asString(), shell::Data().cn().serverDate());
        EXPECT_EQ(d.dataSet()->field(u"CZY")->asString(), shell::loginState().operatorName);
        BaseDataTest::chooseKey(d, "ZCZHID", 1);
        BaseDataTest::chooseKey(d, "ZRZHID", 1);
        BaseDataTest::type(d, "JE", QStringLiteral("123.45"));
        messages.clear();
        // The refused confirm must leave the dialog usable: only the target account is changed
        // before the second confirm, which then succeeds.
        EXPECT_FALSE(d.confirm());
        refused = !messages.empty()
            && messages.back().text == QStringLiteral("'转出帐户'与'转入帐户'不能相同, 请重新录入!");
        BaseDataTest::chooseKey(d, "ZRZHID", 2);
        EXPECT_TRUE(d.confirm());
    });
    w->action(basedata::TfrmComJbzl::Action::New)->trigger();
    EXPECT_TRUE(refused);
    EXPECT_NEAR(balance(1), one - 123.45, 1e-6);
    EXPECT_NEAR(balance(2), two + 123.45, 1e-6);
    // The list must stand on the new transfer and show the account by its name, not only by its
    // key.
    EXPECT_EQ(w->dataSet()->field(u"aZCZHMC")->asString(),
              value(QStringLiteral("select MC from ZH where ID = 1")).toString());

    answer = [](const Shown &) { return true; };
    // Deletes the row the list stands on, which is the transfer just made, and both balances must
    // return.
    w->action(basedata::TfrmComJbzl::Action::Del)->trigger();
    EXPECT_NEAR(balance(1), one, 1e-6);
    EXPECT_NEAR(balance(2), two, 1e-6);
}

} // namespace
