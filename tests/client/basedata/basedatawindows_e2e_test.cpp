// The concrete base-data windows: each list with its rows, columns and buttons, and what the
// dialogs of warehouses, customers, accounts and payment methods do beyond the framework.
#include "client/basedata/basedatawindows.h"
#include "client/basedata/tfrmcomjbzl.h"
#include "client/shell/datamodules.h"
#include "client/widgets/tfrmfindpublic.h"
#include "tests/client/basedata/basedatafixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

using basedata::TfrmComEdit;
using basedata::TfrmComJbzl;

namespace {

// Opens the base-data list windows by class name and works them through their actions and edit
// dialogs. A test that edits first installs a handler with onEditDialog() and then triggers New or
// Modify, because the trigger opens the dialog and the handler fills and closes it before the
// trigger returns. Results are then read in two places: the window's data set and grid, which
// should stand on the saved row, and the server's tables by SQL. Names and codes that are saved
// come from unique(), so rows left by other tests do not disturb the counts.
struct Windows : BaseDataTest {
    // The settings found for the class name decide which window is built. The cast is unchecked,
    // so className must name a list window derived from TfrmComJbzl. The window has no parent and
    // belongs to the returned pointer.
    std::unique_ptr<TfrmComJbzl> open(const char *className)
    {
        std::unique_ptr<TfrmComJbzl> w(static_cast<TfrmComJbzl *>(
            basedata::createListWindow(basedata::listSettings(QString::fromLatin1(className)), nullptr)));
        w->show();
        return w;
    }
};

TEST_F(Windows, EachListShowsItsRowsUnderItsCaption)
{
    ASSERT_SERVER_RUNS();
    struct Case {
        const char *className;
        QString caption;
        QStringList titles; // of the visible columns
        QString firstCell;
        bool findEnabled;
    };
    // The titles must match in order as well as in text. Where firstCell is left empty the content
    // of the first cell is not checked, and only the payment methods expect Search to be enabled.
    const QList<Case> cases{
        {"TfrmArea", QStringLiteral("地区资料"), {QStringLiteral("名称")}, QString(), false},
        {"TfrmCust",
         QStringLiteral("客户资料"),
         {QStringLiteral("编号"), QStringLiteral("简称"), QStringLiteral("助记码"), QStringLiteral("全称"),
          QStringLiteral("所属地区"), QStringLiteral("联系人"), QStringLiteral("电话")},
         QStringLiteral("KH001"),
         false},
        {"TfrmVendCust",
         QStringLiteral("供应商资料"),
         {QStringLiteral("编号"), QStringLiteral("简称"), QStringLiteral("助记码"), QStringLiteral("全称"),
          QStringLiteral("联系人"), QStringLiteral("电话")},
         QStringLiteral("GYS001"),
         false},
        {"TfrmStockCode",
         QStringLiteral("仓库资料"),
         {QStringLiteral("序号"), QStringLiteral("名称"), QStringLiteral("位置"), QStringLiteral("说明")},
         QStringLiteral("1"),
         false},
        {"TfrmArapZh",
         QStringLiteral("帐户资料"),
         {QStringLiteral("帐户名称"), QStringLiteral("类别"), QStringLiteral("开户银行"),
          QStringLiteral("银行帐号"), QStringLiteral("余额")},
         QString(),
         false},
        {"TfrmArapType",
         QStringLiteral("收付款方式资料"),
         {QStringLiteral("名称"), QStringLiteral("缺省帐户")},
         QString(),
         true},
        {"TfrmArapZcLb",
         QStringLiteral("收入支出类别资料"),
         {QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("类别"), QStringLiteral("说明")},
         QStringLiteral("101"),
         false},
    };
    for (const Case &c : cases) {
        auto w = open(c.className);
        EXPECT_EQ(w->windowTitle(), c.caption);
        EXPECT_GT(w->dataSet()->recordCount(), 0) << c.className;
        QStringList titles;
        // Hidden columns are left out by walking visibleColumns(), whose entries are column
        // numbers that title() accepts.
        for (int column : w->grid()->visibleColumns())
            titles << w->grid()->title(column);
        EXPECT_EQ(titles, c.titles) << c.className;
        if (!c.firstCell.isEmpty()) {
            EXPECT_EQ(w->grid()->cellText(0, 0), c.firstCell) << c.className;
        }
        // base data: no status tabs or title panel, "编辑", delete and the text export there
        EXPECT_TRUE(w->statusTabs()->isHidden());
        EXPECT_TRUE(w->titlePanel()->isHidden());
        EXPECT_EQ(w->button(TfrmComJbzl::Action::Modify)->text(), QStringLiteral("编辑"));
        EXPECT_TRUE(w->action(TfrmComJbzl::Action::ExportText)->isVisible());
        EXPECT_EQ(w->action(TfrmComJbzl::Action::Search)->isEnabled(), c.findEnabled) << c.className;
        EXPECT_FALSE(w->action(TfrmComJbzl::Action::Select)->isVisible());
    }
    // Checked once after the loop: opening the seven windows must not have shown a single message.
    EXPECT_TRUE(messages.empty());
}

TEST_F(Windows, AccountAndCategoryKindsShowTheirTexts)
{
    ASSERT_SERVER_RUNS();
    auto accounts = open("TfrmArapZh");
    ASSERT_TRUE(accounts->dataSet()->locate(u"MC", QStringLiteral("现金")));
    // recNo() counts from 1 and grid rows from 0, hence the minus one: record 3 is grid row 2. The
    // cell shows a readable kind although the field behind it, YHL, is stored as a truth value.
    EXPECT_EQ(accounts->grid()->cellText(accounts->dataSet()->recNo() - 1, 1), QStringLiteral("现金类"));
    auto categories = open("TfrmArapZcLb");
    ASSERT_TRUE(categories->dataSet()->locate(u"BH", QStringLiteral("201")));
    EXPECT_EQ(categories->grid()->cellText(categories->dataSet()->recNo() - 1, 2), QStringLiteral("收入类"));
}

TEST_F(Windows, NewWarehouseGetsTheNextNumberAndAStockRowPerItem)
{
    ASSERT_SERVER_RUNS();
    auto w = open("TfrmStockCode");
    // Read before the dialog opens, since saving raises the maximum. With a highest XH of 3, the
    // new warehouse must get 4.
    const qint64 nextNumber = value(QStringLiteral("select max(XH) from CK")).toLongLong() + 1;
    const QString name = unique(QStringLiteral("仓"));
    onEditDialog([&](TfrmComEdit &d) {
        // The number is already filled in when the dialog appears, and its control is hidden, so
        // the user neither sees nor types it.
        EXPECT_EQ(d.dataSet()->field(u"XH")->asInteger(), nextNumber);
        EXPECT_TRUE(d.control(u"XH")->widget()->isHidden());
        type(d, "MC", name);
        chooseKey(d, "F1", 5); // 仓储部
        type(d, "WZ", QStringLiteral("三楼"));
        d.confirm();
    });
    w->action(TfrmComJbzl::Action::New)->trigger();
    // After the save the data set stands on the new row, which gives the ID for the server queries
    // below.
    const QString id = w->dataSet()->field(u"ID")->asString();
    EXPECT_EQ(w->dataSet()->field(u"MC")->asString(), name);
    EXPECT_EQ(value(QStringLiteral("select XH from CK where ID = ") + id).toLongLong(), nextNumber);
    EXPECT_EQ(value(QStringLiteral("select F1 from CK where ID = ") + id).toInt(), 5);
    // Saving a warehouse must also create its stock rows, one per item: with 20 rows in HP, HPKC
    // gains 20 rows for this CKID.
    EXPECT_EQ(count(QStringLiteral("select count(*) from HPKC where CKID = ") + id),
              count(QStringLiteral("select count(*) from HP")));
}

TEST_F(Windows, CustomerRegionAndOpeningBalanceFollowTheServer)
{
    ASSERT_SERVER_RUNS();
    auto w = open("TfrmCust");
    // The expected name is read from the server, so the test holds whatever region 2 is called.
    const QString region = value(QStringLiteral("select MC from DQ where ID = 2")).toString();
    const QString code = unique(QStringLiteral("Z"));
    onEditDialog([&](TfrmComEdit &d) {
        EXPECT_EQ(d.pageControl()->count(), 2);
        type(d, "BH", code);
        type(d, "MC", QStringLiteral("新客户"));
        chooseKey(d, "DQID", 2);
        // Choosing the key also fills the name field beside it at once, before anything is saved.
        EXPECT_EQ(d.dataSet()->field(u"aDQMC")->asString(), region) << "the region name follows";
        type(d, "QCJE", QStringLiteral("500"));
        d.confirm();
    });
    w->action(TfrmComJbzl::Action::New)->trigger();
    clientdata::ClientDataSet *ds = w->dataSet();
    ASSERT_EQ(ds->field(u"BH")->asString(), code);
    const QString id = ds->field(u"ID")->asString();
    EXPECT_EQ(w->grid()->cellText(ds->recNo() - 1, w->grid()->columnOf(u"aDQMC")), region);
    // Only QCJE was typed. With an opening balance of 500 and no other documents, the closing
    // balance must be 500 too, both in the row on screen and on the server.
    EXPECT_EQ(ds->field(u"QMJE")->asFloat(), 500);
    EXPECT_EQ(ds->field(u"aSJJE")->asFloat(), 500);
    EXPECT_EQ(value(QStringLiteral("select QMJE from KH where ID = ") + id).toDouble(), 500);
    // The opening balance is filed under the negated customer ID: customer 12 has its document at
    // ID -12.
    EXPECT_EQ(value(QStringLiteral("select JE from XSKDZB where ID = -") + id).toDouble(), 500)
        << "the opening balance is a document receipts can settle";
}

TEST_F(Windows, AccountKindEnablesTheBankFieldsAndKeepsThem)
{
    ASSERT_SERVER_RUNS();
    auto w = open("TfrmArapZh");
    ASSERT_TRUE(w->dataSet()->locate(u"MC", QStringLiteral("工行基本户")));
    const QString bank = w->dataSet()->field(u"KHYH")->asString();
    onEditDialog([&](TfrmComEdit &d) {
        QWidget *bankEdit = d.control(u"KHYH")->widget();
        EXPECT_TRUE(bankEdit->isEnabled());
        auto *kind = dynamic_cast<widgets::DbRadioGroup *>(d.control(u"YHL"));
        kind->choose(1); // 现金类
        EXPECT_FALSE(bankEdit->isEnabled());
        EXPECT_FALSE(d.control(u"YHZH")->widget()->isEnabled());
        // Switching to the cash kind disables the bank fields but must not clear them, so the user
        // can switch back without losing the bank name.
        EXPECT_EQ(d.dataSet()->field(u"KHYH")->asString(), bank);
        // Cancelling leaves the existing account unchanged for the other tests.
        d.cancelEdit();
    });
    w->action(TfrmComJbzl::Action::Modify)->trigger();

    // A new account saved without touching the kind is a cash account.
    const QString name = unique(QStringLiteral("现"));
    // Replaces the handler of the first dialog. The bank fields start disabled because a new
    // account begins as the cash kind.
    onEditDialog([&](TfrmComEdit &d) {
        EXPECT_FALSE(d.control(u"KHYH")->widget()->isEnabled());
        type(d, "MC", name);
        d.confirm();
    });
    w->action(TfrmComJbzl::Action::New)->trigger();
    // The condition matches a stored False but not a null, so this also proves that the untouched
    // kind was really written.
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from ZH where YHL = False and MC = ") + shell::sqlText(name)),
        1);
}

TEST_F(Windows, PaymentMethodShowsItsAccountAndCanBeFound)
{
    ASSERT_SERVER_RUNS();
    auto w = open("TfrmArapType");
    const QString name = unique(QStringLiteral("付"));
    onEditDialog([&](TfrmComEdit &d) {
        type(d, "MC", name);
        chooseKey(d, "ZHID", 3);
        // The account name follows the chosen key inside the dialog, and the grid must show the
        // same name after the save.
        EXPECT_EQ(d.dataSet()->field(u"aZHMC")->asString(), QStringLiteral("建行一般户"));
        d.confirm();
    });
    w->action(TfrmComJbzl::Action::New)->trigger();
    EXPECT_EQ(w->grid()->cellText(w->dataSet()->recNo() - 1, 1), QStringLiteral("建行一般户"));

    // Moves off the row just added, so that the search has to find it again.
    w->dataSet()->first();
    // Queued before the trigger because the find dialog is modal: the timer fires while that
    // dialog is open, which is when activeModalWidget() returns it.
    QTimer::singleShot(0, [&] {
        auto *find = qobject_cast<widgets::TfrmFindPublic *>(QApplication::activeModalWidget());
        ASSERT_NE(find, nullptr);
        find->fieldBox()->setCurrentIndex(0);
        find->textEdit()->setText(name);
        find->findButton()->click();
    });
    w->action(TfrmComJbzl::Action::Search)->trigger();
    EXPECT_EQ(w->dataSet()->field(u"MC")->asString(), name);
}

} // namespace
