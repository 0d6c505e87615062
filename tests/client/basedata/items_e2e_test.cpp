// The item list and the item dialog: a new item with its defaults, help code, category, prices
// per price kind and stock limits kept; reversed limits and taken codes refused; the category
// tree as a filter; items that documents use are not deleted.
#include "client/basedata/tfrmhp.h"
#include "client/basedata/tfrmitemedit.h"
#include "client/widgets/datasettree.h"
#include "tests/client/basedata/basedatafixture.h"

#include <QAction>
#include <QTableWidget>

using basedata::TfrmComEdit;
using basedata::TfrmComJbzl;
using basedata::TfrmItemEdit;

namespace {

// Opens the item list for each test on top of BaseDataTest. A test that needs the dialog registers
// a handler with onEditDialog and then triggers New or Modify; the handler gets the dialog while
// the trigger is still running, works on it and ends it with confirm or cancelEdit. That order
// lets the handlers capture the test's locals by reference, and the saved result is checked once
// the trigger has returned. Message boxes are collected in messages, and answer decides what a
// question gets.
struct Items : BaseDataTest {
    std::unique_ptr<basedata::TfrmHp> list;

    void SetUp() override
    {
        BaseDataTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that call, so it has to be
        // tested here before the list is built.
        if (IsSkipped() || HasFatalFailure())
            return;
        list = std::make_unique<basedata::TfrmHp>();
        list->show();
        TfrmItemEdit::setCategoryPicker([](QWidget *) {
            return std::optional<TfrmItemEdit::PickedCategory>({4, QStringLiteral("办公文具")});
        });
    }
    void TearDown() override
    {
        // The picker would outlive the test, so it is emptied here. The list goes before the base
        // class tears down what it was built on; after a skipped SetUp it is null and reset() does
        // nothing.
        TfrmItemEdit::setCategoryPicker({});
        list.reset();
        BaseDataTest::TearDown();
    }
    // Leaves an edit as the user does (its value written, the dialog's reaction run).
    static void leave(TfrmComEdit &d, const char *field)
    {
        auto *edit = dynamic_cast<QLineEdit *>(d.control(QString::fromLatin1(field))->widget());
        // Emitting the signal directly runs the dialog's reaction without moving the focus to
        // another control.
        Q_EMIT edit->editingFinished();
    }
    // The required fields of a new item.
    static void fillNew(TfrmItemEdit &d, const QString &code, const QString &name)
    {
        type(d, "BH", code);
        type(d, "PM", name);
        // Leaving the name lets the dialog react to it; with 办公桌 as the name the first test then
        // finds BGZ in S1.
        leave(d, "PM");
        d.chooseCategory();
        auto *unit = dynamic_cast<widgets::DbPickList *>(d.control(u"DW"));
        // A failed ASSERT leaves only this helper, not the calling test, which goes on with a
        // partly filled dialog.
        ASSERT_NE(unit, nullptr);
        ASSERT_TRUE(unit->chooseText(QStringLiteral("张"))) << "the units of the option list";
    }
    // Fetches the remaining rows before counting, so the result covers the whole filtered list and
    // not just the rows loaded so far.
    QStringList listedCodes()
    {
        QStringList codes;
        list->dataSet()->fetchAll();
        for (int pos = 0; pos < list->dataSet()->recordCount(); ++pos)
            codes << list->dataSet()->valueAt(pos, list->dataSet()->field(u"BH")->index()).toString();
        return codes;
    }
};

TEST_F(Items, NewItemIsKeptWithItsDefaultsHelpCodePricesAndStockLimits)
{
    ASSERT_SERVER_RUNS();
    const QString code = unique(QStringLiteral("T"));
    onEditDialog([&](TfrmComEdit &dialog) {
        auto &d = dynamic_cast<TfrmItemEdit &>(dialog);
        clientdata::ClientDataSet *ds = d.dataSet();
        EXPECT_EQ(d.windowTitle(), QStringLiteral("货品资料基础资料增加"));
        for (const char *flag : {"ZT", "IsMaterial", "IsProduct"})
            EXPECT_TRUE(ds->field(QString::fromLatin1(flag))->asBoolean()) << flag;
        EXPECT_EQ(ds->field(u"HPHSFFID")->asInteger(), 1);
        EXPECT_EQ(ds->field(u"HPSXID")->asInteger(), 1) << "the kind of the costing method";
        fillNew(d, code, QStringLiteral("办公桌"));
        EXPECT_EQ(ds->field(u"S1")->asString(), QStringLiteral("BGZ"));
        EXPECT_EQ(ds->field(u"HPLBID")->asInteger(), 4);
        type(d, "JJ", QStringLiteral("1234.567"));
        // The price is typed into JJ alone; JJJ and JQJ get their values when the field is left.
        leave(d, "JJ");
        EXPECT_EQ(ds->field(u"JJJ")->asFloat(), 1234.567) << "the sales price follows";
        EXPECT_EQ(ds->field(u"JQJ")->asFloat(), 1234.567) << "and the issue price";
        type(d, "SX", QStringLiteral("10"));
        type(d, "XX", QStringLiteral("10")); // equal limits are fine
        QTableWidget *prices = d.priceTable();
        // One row for each price kind, with the kind's name in column 0 and its price in column 1.
        ASSERT_EQ(prices->rowCount(), 3);
        EXPECT_EQ(prices->item(0, 0)->text(), QStringLiteral("零售价"));
        // Rows 0 and 2 get a price and row 1 stays empty. The server must therefore hold two HPSJ
        // rows, not three, and their sum is 1500 + 1350.5 = 2850.5.
        prices->item(0, 1)->setText(QStringLiteral("1500"));
        prices->item(2, 1)->setText(QStringLiteral("1350.5"));
        EXPECT_TRUE(d.confirm());
    });
    list->action(TfrmComJbzl::Action::New)->trigger();
    EXPECT_TRUE(messages.empty());
    // The test does not know the new ID, so it finds the item by its unique code; the later
    // queries all build on this ID.
    const QString id =
        value(QStringLiteral("select ID from HP where BH = ") + shell::sqlText(code)).toString();
    ASSERT_FALSE(id.isEmpty());
    // Joining the six fields with a separator checks them with one query and one comparison.
    EXPECT_EQ(value(QStringLiteral("select S1 & '|' & HPLBID & '|' & JJJ & '|' & SX & '|' & XX & '|' & DW "
                                   "from HP where ID = ")
                    + id)
                  .toString(),
              QStringLiteral("BGZ|4|1234.567|10|10|张"));
    EXPECT_EQ(value(QStringLiteral("select sum(SJ) from HPSJ where HPID = ") + id).toDouble(), 2850.5);
    EXPECT_EQ(count(QStringLiteral("select count(*) from HPSJ where HPID = ") + id), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from HPKC where HPID = ") + id),
              count(QStringLiteral("select count(*) from CK")))
        << "a stock row in every warehouse";

    // Changing a price and clearing another, in the same dialog on the saved item.
    ASSERT_TRUE(list->dataSet()->locate(u"BH", code));
    onEditDialog([&](TfrmComEdit &dialog) {
        auto &d = dynamic_cast<TfrmItemEdit &>(dialog);
        EXPECT_EQ(d.priceTable()->item(0, 1)->text(), QStringLiteral("1500"));
        EXPECT_EQ(d.stockGrid()->dataSet()->recordCount(), count(QStringLiteral("select count(*) from CK")));
        d.priceTable()->item(0, 1)->setText(QStringLiteral("1600"));
        // An empty cell withdraws the price. The sum below is then 1600 alone; had the old third
        // price stayed, it would be 2950.5.
        d.priceTable()->item(2, 1)->setText(QString());
        EXPECT_TRUE(d.confirm());
    });
    list->action(TfrmComJbzl::Action::Modify)->trigger();
    EXPECT_EQ(value(QStringLiteral("select sum(SJ) from HPSJ where HPID = ") + id).toDouble(), 1600);
}

TEST_F(Items, ReversedStockLimitsAndTakenCodesAreRefused)
{
    ASSERT_SERVER_RUNS();
    // One refused entry: addAnother chooses the button that saves, and an empty minimum leaves
    // both stock limits untouched.
    struct Case {
        const char *what;
        QString code, minimum, maximum;
        bool addAnother;
        QString message;
    };
    // The first case has a free code, so only its limits, 10 above 5, can cause the refusal. The
    // last one writes its code in lower case and expects the same message, so case must not matter
    // in the comparison.
    const QList<Case> cases{
        {"limits", unique(QStringLiteral("T")), QStringLiteral("10"), QStringLiteral("5"), false,
         QStringLiteral("最低库存应该小于最高库存，请重新输入！")},
        {"code by 确定", QStringLiteral("HP0001"), QString(), QString(), false,
         QStringLiteral("货品编号不能重复，请重新输入货品编号！")},
        {"code by 新增", QStringLiteral("hp0002"), QString(), QString(), true,
         QStringLiteral("货品编号不能重复，请重新输入货品编号！")},
    };
    const qint64 items = count(QStringLiteral("select count(*) from HP"));
    for (const Case &c : cases) {
        messages.clear();
        onEditDialog([&](TfrmComEdit &dialog) {
            auto &d = dynamic_cast<TfrmItemEdit &>(dialog);
            fillNew(d, c.code, QStringLiteral("某货品"));
            if (!c.minimum.isEmpty()) {
                type(d, "SX", c.minimum);
                type(d, "XX", c.maximum);
            }
            EXPECT_FALSE(c.addAnother ? d.addAnother() : d.confirm()) << c.what;
            EXPECT_TRUE(d.isVisible()) << c.what;
            // A refused dialog is still open, so the handler has to end it itself before the next
            // case.
            d.cancelEdit();
        });
        list->action(TfrmComJbzl::Action::New)->trigger();
        ASSERT_EQ(messages.size(), 1u) << c.what;
        EXPECT_EQ(messages[0].text, c.message);
    }
    // No refused case may have left a row behind, whichever button was used.
    EXPECT_EQ(count(QStringLiteral("select count(*) from HP")), items);

    // An item saved without a change of its code is no duplicate of itself.
    messages.clear();
    ASSERT_TRUE(list->dataSet()->locate(u"BH", QStringLiteral("HP0003")));
    onEditDialog([&](TfrmComEdit &d) {
        type(d, "GG", QStringLiteral("i7/64G/2T固态"));
        EXPECT_TRUE(d.confirm());
    });
    list->action(TfrmComJbzl::Action::Modify)->trigger();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(value(QStringLiteral("select GG from HP where BH = 'HP0003'")).toString(),
              QStringLiteral("i7/64G/2T固态"));
}

TEST_F(Items, CategoryNodeListsItsItemsAndThoseOfItsDirectSubcategories)
{
    ASSERT_SERVER_RUNS();
    // A category two levels below 电脑产品, with an item: not listed under 电脑产品.
    shell::ExecSQLText(QStringLiteral("insert into Pub_ItemType(ItemType, TypeName, ParentCode, ZT) "
                                      "values (131, '显卡', 13, false)"));
    shell::ExecSQLText(QStringLiteral("insert into HP(ID, BH, PM, DW, HPLBID, ZT, ITMP, IsMaterial) "
                                      "values (9131, 'T9131', '独立显卡', '块', 131, true, 0, true)"));
    // The list from SetUp was built before the category was inserted. The new window is built
    // first, and the assignment then destroys the old one.
    list = std::make_unique<basedata::TfrmHp>(); // its tree with the new category
    list->show();
    widgets::DataSetTree *tree = list->tree();
    tree->setOneBranchAtATime(false);
    tree->expandAll();
    // itemClicked is the tree's signal; calling it stands for a mouse click on the node.
    tree->itemClicked(tree->findKey(1), 0);
    QStringList codes = listedCodes();
    // The count rests on the test data. T9131 would make it 10 if deeper levels were included.
    EXPECT_EQ(codes.size(), 9);
    EXPECT_TRUE(codes.contains(QStringLiteral("HP0006"))) << "电脑配件 is below 电脑产品";
    EXPECT_FALSE(codes.contains(QStringLiteral("T9131"))) << "显卡 is two levels below";
    tree->itemClicked(tree->findKey(131), 0);
    EXPECT_EQ(listedCodes(), QStringList{QStringLiteral("T9131")});
    EXPECT_TRUE(list->action(TfrmComJbzl::Action::Modify)->isEnabled());
    // Another category is chosen first, so the top node has to lift a filter that is in force.
    tree->itemClicked(tree->findKey(5), 0);
    tree->itemClicked(tree->topLevelItem(0), 0); // the top node: every item
    EXPECT_EQ(listedCodes().size(), count(QStringLiteral("select count(*) from HP")));
}

TEST_F(Items, ItemThatDocumentsUseIsNotDeleted)
{
    ASSERT_SERVER_RUNS();
    // Questions are answered with Yes, yet the one message that follows is the refusal: the
    // reference check comes before the question.
    answer = [](const Shown &) { return true; };
    ASSERT_TRUE(list->dataSet()->locate(u"BH", QStringLiteral("HP0001"))); // on purchase receipts
    list->action(TfrmComJbzl::Action::Del)->trigger();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, QStringLiteral("资料删除失败"));
    EXPECT_EQ(messages[0].text, QStringLiteral("该数据已被引用,不能删除！"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from HP where BH = 'HP0001'")), 1);

    // An unused item goes, with its stock rows and prices.
    shell::ExecSQLText(QStringLiteral("insert into HP(ID, BH, PM, DW, HPLBID, ZT, ITMP, IsMaterial) "
                                      "values (9200, 'T9200', '临时货品', '个', 4, true, 0, true)"));
    shell::ExecSQLText(QStringLiteral("insert into HPSJ(SJZLID, HPID, SJ) values (1, 9200, 5)"));
    // The row was inserted past the list's dataset, so the list is opened again before locate can
    // find it.
    list->OpenDataSet();
    ASSERT_TRUE(list->dataSet()->locate(u"BH", QStringLiteral("T9200")));
    messages.clear();
    list->action(TfrmComJbzl::Action::Del)->trigger();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("确定要删除此项资料吗?"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from HP where ID = 9200")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from HPSJ where HPID = 9200")), 0);
}

} // namespace
