// The purchase receipt and the sales issue entered as a clerk enters them, offscreen against a real
// appserver over the demo account set: defaults, reactions, checks, save, audit and unaudit level by
// level, delete, copy, navigation and keyboard entry; every figure checked against the server.
#include "client/catalogue/windowkind.h"
#include "client/data/clientdataset.h"
#include "client/documents/inplaceitemlist.h"
#include "client/documents/tfrmcomdj.h"
#include "client/documents/tfrmpurin.h"
#include "client/documents/tfrmsalount.h"
#include "client/lookups/tfrmselectitem.h"
#include "client/lookups/tfrmselectprice.h"
#include "client/shell/datamodules.h"
#include "client/shell/shellmessages.h"
#include "client/widgets/datagrid.h"
#include "client/widgets/dbcontrols.h"
#include "client/widgets/gridexporter.h"
#include "tests/client/documents/documentsfixture.h"
#include "tests/client/widgets/xlsxreader.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>

#include <cmath>

namespace {

// A new receipt opens with its header in Insert state and one line already in place, so a clerk
// can type at once. The header shows the purchase kind as text in aCGLX and stores it as a code in
// CGLX.
TEST_F(Documents, ANewPurchaseReceiptHasItsDefaults)
{
    ASSERT_SERVER_RUNS();
    auto f = open<documents::TfrmPurIn>("TfrmPurIn");
    ClientDataSet *zb = f->header();
    const QString today = shell::Data().cn().serverDate();
    EXPECT_EQ(zb->state(), clientdata::DataSetState::Insert);
    // The number begins with CS and then the year and month of the server's date: left(4) and
    // mid(5, 2) take 2031 and 03 from 2031-03-04, which gives CS203103.
    EXPECT_TRUE(
        zb->field(u"DJBH")->asString().startsWith(QStringLiteral("CS") + today.left(4) + today.mid(5, 2)));
    EXPECT_EQ(zb->field(u"RQ")->asString(), today);
    EXPECT_EQ(zb->field(u"aCGLX")->asString(), QStringLiteral("现款"));
    EXPECT_EQ(zb->field(u"CGLX")->asInteger(), 1);
    EXPECT_EQ(zb->field(u"FPLX")->asInteger(), 1);
    EXPECT_EQ(zb->field(u"CZY")->asString(), shell::loginState().operatorName);
    EXPECT_EQ(f->lines()->recordCount(), 1);
    EXPECT_EQ(f->lines()->field(u"SL")->asFloat(), 1);
    EXPECT_EQ(f->lines()->field(u"NSL")->asFloat(), 0);
    EXPECT_EQ(f->statusLabel()->text(), QStringLiteral("草稿"));
    EXPECT_EQ(f->titleLabel()->text(), QStringLiteral("采  购  入  库  单"));
    auto *trade = dynamic_cast<documents::TfrmTradeDj *>(f.get());
    EXPECT_TRUE(trade->badge()->isVisible());
    EXPECT_EQ(trade->badge()->text(), QStringLiteral("现款采购"));
    EXPECT_TRUE(f->action(TfrmComDj::Action::Save)->isEnabled());
    EXPECT_FALSE(f->action(TfrmComDj::Action::New)->isEnabled());
    EXPECT_FALSE(f->action(TfrmComDj::Action::Audit)->isEnabled());
    EXPECT_EQ(f->action(TfrmComDj::Action::Audit)->text(), QStringLiteral("审核"));
    // Gives the draft up. The header dataset belongs to the shared data module and not to the
    // window, so a pending insert could otherwise outlive this test.
    f->aCancelExecute();
}

TEST_F(Documents, ThreeLinesOnCreditPostStockCostAndThePayable)
{
    ASSERT_SERVER_RUNS();
    // The figures before the receipt are read from the server, so the checks below are on
    // differences and do not depend on what other tests have posted.
    const double payable = number(QStringLiteral("select QMJE from GYS where ID = 1"));
    const double s1 = totalStock(1), c1 = cost(1), in1 = stock(1, 2);
    const double s2 = totalStock(2), c2 = cost(2);
    auto f = open<documents::TfrmPurIn>("TfrmPurIn");
    type(*f, "aGYSMC", QStringLiteral("GYS001")); // a code typed: the supplier's name comes
    EXPECT_EQ(f->header()->field(u"aGYSMC")->asString(), QStringLiteral("华信电脑"));
    EXPECT_EQ(f->header()->field(u"GYSID")->asInteger(), 1);
    choose(*f, "aCGLX", QStringLiteral("挂帐"));
    EXPECT_EQ(f->header()->field(u"CGLX")->asInteger(), 2);
    EXPECT_FALSE(dynamic_cast<documents::TfrmTradeDj *>(f.get())->badge()->isVisible());
    chooseKey(*f, "CKID", 2);
    type(*f, "YWY", QStringLiteral("Y001")); // a staff code becomes the name
    EXPECT_EQ(f->header()->field(u"YWY")->asString(), QStringLiteral("张建国"));

    const double jj = number(QStringLiteral("select JJ from HP where ID = 1"));
    // Without a price the line takes the item's latest purchase price JJ; the next two lines bring
    // their own. Item 1 stands on two lines, with 2 and 1 pieces, so its stock grows by 3.
    line(*f, QStringLiteral("HP0001"), 2);
    EXPECT_EQ(f->lines()->field(u"DJ")->asFloat(), jj) << "the latest purchase price of the item";
    EXPECT_EQ(f->lines()->field(u"aPM")->asString(), QStringLiteral("商务台式电脑"));
    line(*f, QStringLiteral("HP0002"), 3, 2500);
    line(*f, QStringLiteral("HP0001"), 1, 3100.5);
    EXPECT_EQ(f->lines()->field(u"HH")->asInteger(), 3);
    ASSERT_TRUE(f->aSaveExecute()) << (messages.empty() ? std::string() : messages.back().text.toStdString());
    const qint64 id = f->header()->field(u"ID")->asInteger();
    const double je = 2 * jj + 3 * 2500 + 3100.5;
    EXPECT_NEAR(f->header()->field(u"JE")->asFloat(), je, 1e-9);
    EXPECT_NEAR(number(QStringLiteral("select JE from CGSHZB where ID = %1").arg(id)), je, 1e-9);
    EXPECT_EQ(number(QStringLiteral("select count(*) from CGSH where ZBID = %1").arg(id)), 3);
    // Saving alone already raises the payable and the stock; the audit further down adds the
    // entries in the stock journal.
    EXPECT_NEAR(number(QStringLiteral("select QMJE from GYS where ID = 1")), payable + je, 1e-6);
    EXPECT_NEAR(stock(1, 2), in1 + 3, 1e-9);
    // the moving average cost, line by line, as the figures stood
    double c = round3((round3(s1 * c1) + round3(2 * jj)) / (s1 + 2));
    // Each line starts from the cost the line before it left, already rounded, so the order of the
    // lines counts. With 10 pieces at 3000 in stock and a JJ of 3000, the first line gives 36000 /
    // 12 = 3000 and the second (36000 + 3100.5) / 13, about 3007.73.
    c = round3((round3((s1 + 2) * c) + round3(3100.5)) / (s1 + 3));
    EXPECT_NEAR(cost(1), c, 1e-9);
    EXPECT_NEAR(cost(2), round3((round3(s2 * c2) + round3(3 * 2500)) / (s2 + 3)), 1e-9);
    EXPECT_EQ(f->FEditMode(), QStringLiteral("M"));
    EXPECT_FALSE(f->FCanSave());

    // audited: the stock journal has it, and the item picker's stock panel shows it
    answer = [](const Shown &) { return true; };
    f->aAuditExecute();
    EXPECT_EQ(f->statusLabel()->text(), QStringLiteral("已审核"));
    EXPECT_EQ(number(QStringLiteral("select sum(SL) from Inv_Itemlist where DJBH = '%1' and HPID = 1")
                         .arg(f->header()->field(u"DJBH")->asString())),
              3);
    lookups::TfrmSelectItem picker;
    picker.setPickMode(true);
    picker.show();
    QApplication::processEvents();
    picker.dataSet()->locate(u"BH", QStringLiteral("HP0001"));
    // The panel lists stock by warehouse for the item the picker stands on, so the picker has to
    // be on HP0001 before the panel is read.
    ClientDataSet *panel = picker.stockDataSet();
    ASSERT_TRUE(panel->locate(u"mc", QStringLiteral("配件仓")));
    // The journal keeps the direction of a movement in Flag, so stock is the sum of Flag*SL.
    // Documents saved but not audited are not in it, so the figure can differ from stock(1, 2),
    // which had already moved at the save.
    EXPECT_NEAR(panel->field(u"qty")->asFloat(),
                number(QStringLiteral("select sum(Flag*SL) from Inv_Itemlist where HPID = 1 and CKID = 2")),
                1e-9);
    picker.reject();
}

TEST_F(Documents, ExportedDocumentHasItsCaptionHeaderAndTypedLines)
{
    ASSERT_SERVER_RUNS();
    auto f = open<documents::TfrmPurIn>("TfrmPurIn");
    type(*f, "aGYSMC", QStringLiteral("GYS001"));
    choose(*f, "aCGLX", QStringLiteral("挂帐"));
    chooseKey(*f, "CKID", 2);
    type(*f, "YWY", QStringLiteral("Y001"));
    line(*f, QStringLiteral("HP0001"), 2, 1234.5);
    line(*f, QStringLiteral("HP0002"), 3, 2500);
    ASSERT_TRUE(f->aSaveExecute());
    const QString billNo = f->header()->field(u"DJBH")->asString();

    const QString file = files.filePath(QStringLiteral("receipt.xlsx"));
    // Takes the place of the file dialog. It hands back a name without an extension and filter 0,
    // and the export adds .xlsx itself, as the returned path shows.
    widgets::GridExporter::setFileChooser(
        [&](QWidget *, const QString &, const QStringList &filters, QString *name, int *index) {
            EXPECT_EQ(filters, QStringList{QStringLiteral("Excel文件(*.xlsx)")});
            *name = files.filePath(QStringLiteral("receipt"));
            *index = 0;
            return true;
        });
    ASSERT_EQ(f->exportExcel(), file);

    const XlsxSheet sheet = readXlsx(file);
    ASSERT_TRUE(sheet.ok);
    EXPECT_EQ(sheet.cell(QStringLiteral("A1")).text, f->windowTitle());
    // the header panel's texts, a sheet row per row of the panel
    QStringList texts;
    for (const XlsxCell &c : sheet.cells)
        texts << c.text;
    EXPECT_TRUE(texts.contains(billNo));
    EXPECT_TRUE(texts.contains(QStringLiteral("华信电脑")));
    // the lines under their titles: numbers as numbers
    QString quantityRef;
    const QString quantityTitle = f->grid()->title(f->grid()->columnOf(u"SL"));
    // Looks for the cell that holds the quantity title below row 2. The row number is what follows
    // the first character of the reference, so this works for columns A to Z; for AA12 the rest is
    // A12, toInt gives 0 and the cell is passed over.
    for (auto it = sheet.cells.cbegin(); it != sheet.cells.cend(); ++it)
        if (it.value().text == quantityTitle && it.key().mid(1).toInt() > 2)
            quantityRef = it.key();
    ASSERT_FALSE(quantityRef.isEmpty());
    const QString column = quantityRef.left(1);
    const int titleRow = quantityRef.mid(1).toInt();
    const XlsxCell first = sheet.cell(column + QString::number(titleRow + 1));
    EXPECT_EQ(first.type, QStringLiteral("n"));
    EXPECT_EQ(first.text, QStringLiteral("2"));
    EXPECT_EQ(sheet.cell(column + QString::number(titleRow + 2)).text, QStringLiteral("3"));
    const QString amount = f->grid()->title(f->grid()->columnOf(u"DJ"));
    bool priceTyped = false;
    for (auto it = sheet.cells.cbegin(); it != sheet.cells.cend(); ++it)
        priceTyped = priceTyped || (it.value().type == u"n" && it.value().text == u"1234.5");
    EXPECT_TRUE(priceTyped) << qPrintable(amount);
}

TEST_F(Documents, TheInvoiceTypeSetsEveryLinesTaxRate)
{
    ASSERT_SERVER_RUNS();
    auto f = open<documents::TfrmPurIn>("TfrmPurIn");
    line(*f, QStringLiteral("HP0003"), 2, 100);
    line(*f, QStringLiteral("HP0004"), 1, 50);
    line(*f, QStringLiteral("HP0005"), 4, 10);
    choose(*f, "aFPLX", QStringLiteral("增值税发票"));
    EXPECT_EQ(f->header()->field(u"FPLX")->asInteger(), 3);
    ClientDataSet *mx = f->lines();
    // The amounts with 17 percent: 2 * 100 * 1.17 = 234, 50 * 1.17 = 58.5 and 4 * 10 * 1.17 =
    // 46.8.
    const double amounts[] = {234, 58.5, 46.8};
    int i = 0;
    for (mx->first(); !mx->eof(); mx->next(), ++i) {
        EXPECT_EQ(mx->field(u"NSL")->asFloat(), 17);
        EXPECT_NEAR(mx->field(u"cJE")->asFloat(), amounts[i], 1e-9);
    }
    // Without this check a loop that met no line would pass unnoticed.
    EXPECT_EQ(i, 3);
    f->aInsertExecute();
    EXPECT_EQ(mx->field(u"NSL")->asFloat(), 17) << "a new line takes the invoice's rate";
    f->aCancelExecute();
}

TEST_F(Documents, SaveRefusesWhatIsMissingAndSendsNothing)
{
    ASSERT_SERVER_RUNS();
    const qint64 before = count(QStringLiteral("select count(*) from CGSHZB"));
    auto f = open<documents::TfrmPurIn>("TfrmPurIn");
    // only an unfinished new line
    EXPECT_FALSE(f->aSaveExecute());
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().text, QStringLiteral("单据明细为空，不能保存！"));
    // a line, no warehouse
    type(*f, "aGYSMC", QStringLiteral("GYS002"));
    type(*f, "YWY", QStringLiteral("王强"));
    line(*f, QStringLiteral("HP0001"), 1);
    messages.clear();
    // A missing warehouse is reported through guarded, with a title of its own, whereas an empty
    // document gave a plain false result and a message.
    shell::guarded(nullptr, [&] { f->aSaveExecute(); });
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.front().title, QStringLiteral("录入错误"));
    EXPECT_EQ(messages.front().text, QStringLiteral("仓库未录入, 请继续录入!"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from CGSHZB")), before);
    f->aCancelExecute();
}

TEST_F(Documents, ASalesIssueIsAuditedLevelByLevelUnauditedAndDeleted)
{
    ASSERT_SERVER_RUNS();
    // With two levels the audit action changes its caption from 一审 to 二审, and the document counts
    // as audited only after the second.
    setAuditLevels(2);
    const double receivable = number(QStringLiteral("select QMJE from KH where ID = 2"));
    const double stock5 = stock(5, 1);
    auto f = open<documents::TfrmSalOunt>("TfrmSalOunt");
    EXPECT_TRUE(f->header()->field(u"DJBH")->asString().startsWith(QStringLiteral("XS")));
    EXPECT_EQ(dynamic_cast<documents::TfrmTradeDj *>(f.get())->badge()->text(), QStringLiteral("现款销售"));
    type(*f, "aKHMC", QStringLiteral("KH002"));
    choose(*f, "aXSLX", QStringLiteral("挂帐"));
    chooseKey(*f, "CKID", 1);
    type(*f, "YWY", QStringLiteral("李红"));
    line(*f, QStringLiteral("HP0005"), 5);
    // No price was given with the line, so the sales price JJJ and the present cost are filled in
    // from the item.
    const double jjj = number(QStringLiteral("select JJJ from HP where ID = 5"));
    EXPECT_EQ(f->lines()->field(u"DJ")->asFloat(), jjj) << "the sales price";
    EXPECT_EQ(f->lines()->field(u"CBDJ")->asFloat(), cost(5)) << "the cost price";
    ASSERT_TRUE(f->aSaveExecute());
    const QString billNo = f->header()->field(u"DJBH")->asString();
    const double je = 5 * jjj;
    EXPECT_NEAR(number(QStringLiteral("select QMJE from KH where ID = 2")), receivable + je, 1e-6);
    EXPECT_NEAR(stock(5, 1), stock5 - 5, 1e-9);

    answer = [](const Shown &) { return true; };
    EXPECT_EQ(f->action(TfrmComDj::Action::Audit)->text(), QStringLiteral("一审"));
    // The first level sets uFlag to 1 and locks deletion, but the status still reads 草稿 and the
    // journal stays empty.
    f->aAuditExecute();
    EXPECT_EQ(f->header()->field(u"uFlag")->asInteger(), 1);
    EXPECT_EQ(f->action(TfrmComDj::Action::Audit)->text(), QStringLiteral("二审"));
    EXPECT_EQ(f->statusLabel()->text(), QStringLiteral("草稿"));
    EXPECT_FALSE(f->action(TfrmComDj::Action::Del)->isEnabled());
    EXPECT_EQ(count(QStringLiteral("select count(*) from Inv_Itemlist where DJBH = '%1'").arg(billNo)), 0);
    // The second level writes the journal: one row with SL 5 and Flag -1, so an issue is a
    // positive quantity with a negative direction.
    f->aAuditExecute();
    EXPECT_EQ(f->statusLabel()->text(), QStringLiteral("已审核"));
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from Inv_Itemlist where DJBH = '%1' and Flag = -1 and SL = 5")
                  .arg(billNo)),
        1);
    EXPECT_FALSE(f->FCanSave());

    // One call takes back both levels at once, sets uFlag to 0 and removes the journal rows. The
    // delete below needs the document in this state.
    f->aUnAuditExecute();
    EXPECT_EQ(f->header()->field(u"uFlag")->asInteger(), 0);
    // count returns the value the statement selects, here uFlag itself and not a number of rows.
    EXPECT_EQ(count(QStringLiteral("select uFlag from XSKDZB where DJBH = '%1'").arg(billNo)), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from Inv_Itemlist where DJBH = '%1'").arg(billNo)), 0);

    const qint64 id = f->header()->field(u"ID")->asInteger();
    f->aDelExecute();
    EXPECT_EQ(count(QStringLiteral("select count(*) from XSKDZB where ID = %1").arg(id)), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from XSKD where ZBID = %1").arg(id)), 0);
    // The save had moved the balance and the stock, so the delete must give both back.
    EXPECT_NEAR(number(QStringLiteral("select QMJE from KH where ID = 2")), receivable, 1e-6);
    EXPECT_NEAR(stock(5, 1), stock5, 1e-9);
}

TEST_F(Documents, AnAuditedDocumentRefusesDeleteAndItsCopyIsANewDraft)
{
    ASSERT_SERVER_RUNS();
    answer = [](const Shown &) { return true; };
    auto f = open<documents::TfrmPurIn>("TfrmPurIn");
    type(*f, "aGYSMC", QStringLiteral("GYS001"));
    chooseKey(*f, "CKID", 1);
    type(*f, "YWY", QStringLiteral("王强"));
    line(*f, QStringLiteral("HP0006"), 2, 10);
    line(*f, QStringLiteral("HP0007"), 1, 20);
    f->lines()->field(u"SRCNO")->asString(); // present
    ASSERT_TRUE(f->aSaveExecute());
    f->aAuditExecute();
    const QString billNo = f->header()->field(u"DJBH")->asString();
    f->aDelExecute();
    EXPECT_EQ(messages.back().text, QStringLiteral("本单据已经审核,不能删除。请反审后再删除单据"));

    // The copy takes over the supplier and both lines but gets its own number and starts unaudited
    // with uFlag 0, still unsaved in Insert state.
    f->copyDocument();
    ClientDataSet *zb = f->header();
    EXPECT_EQ(zb->state(), clientdata::DataSetState::Insert);
    EXPECT_NE(zb->field(u"DJBH")->asString(), billNo);
    EXPECT_EQ(zb->field(u"uFlag")->asInteger(), 0);
    EXPECT_EQ(zb->field(u"GYSID")->asInteger(), 1);
    EXPECT_EQ(f->lines()->recordCount(), 2);
    EXPECT_EQ(f->statusLabel()->text(), QStringLiteral("草稿"));
    ASSERT_TRUE(f->aSaveExecute());
    // The lines are counted by the header ID of the copy, which shows that they were stored under
    // it and not under the audited receipt.
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from CGSH where ZBID = %1").arg(zb->field(u"ID")->asInteger())),
        2);
}

TEST_F(Documents, MovingOnWithUnsavedChangesAsksAndCancelStays)
{
    ASSERT_SERVER_RUNS();
    // two saved receipts in the header, as a register holds them
    QList<qint64> ids;
    for (int i = 0; i < 2; ++i) {
        auto f = open<documents::TfrmPurIn>("TfrmPurIn");
        type(*f, "aGYSMC", QStringLiteral("GYS003"));
        chooseKey(*f, "CKID", 3);
        type(*f, "YWY", QStringLiteral("王强"));
        line(*f, QStringLiteral("HP0010"), i + 1, 5);
        ASSERT_TRUE(f->aSaveExecute());
        ids << f->header()->field(u"ID")->asInteger();
    }
    const catalogue::WindowKind *kind = catalogue::kindByClass(u"TfrmPurIn");
    ClientDataSet *zb = shell::Data().dataSet(u"Cgshzb");
    zb->close();
    // Limits the header to the two new receipts. The order by number puts ids[0] first, and the
    // last check relies on that.
    zb->setCommandText(catalogue::kindByMenu(u"mnuCgsh")->commandText
                       + QStringLiteral(" where Z.ID in (%1, %2) order by Z.DJBH").arg(ids[0]).arg(ids[1]));
    zb->open();
    ASSERT_EQ(zb->recordCount(), 2);
    // The window is built directly instead of through open, because it has to take the rows
    // already in the header rather than begin a new receipt. Mode M is set before it is shown.
    auto f = std::make_unique<documents::TfrmPurIn>(*kind);
    f->setEditMode(QStringLiteral("M"));
    f->show();
    QApplication::processEvents();
    EXPECT_FALSE(f->action(TfrmComDj::Action::Prior)->isEnabled());
    EXPECT_TRUE(f->action(TfrmComDj::Action::Next)->isEnabled());
    const QString first = zb->field(u"DJBH")->asString();
    type(*f, "BZ", QStringLiteral("改了"));
    EXPECT_TRUE(f->FCanSave());
    QStringList asked;
    // Yes or no is not enough here: the question has a third answer, Cancel, so the responder
    // returns an Answer. The texts are collected to show that it was asked exactly once.
    widgets::MessageBox::setAnswerResponder([&asked](const Shown &s) {
        asked << s.text;
        return widgets::MessageBox::Answer::Cancel;
    });
    f->aNextExecute();
    EXPECT_EQ(asked, QStringList{QStringLiteral("是否保存对当前资料的修改?")});
    EXPECT_EQ(zb->field(u"DJBH")->asString(), first) << "Cancel keeps the document";
    EXPECT_TRUE(f->FCanSave());
    // No lets the window move on and drops the change: the second receipt brings its own lines,
    // and the first has an empty BZ on the server.
    widgets::MessageBox::setAnswerResponder([](const Shown &) { return widgets::MessageBox::Answer::No; });
    f->aNextExecute();
    EXPECT_NE(zb->field(u"DJBH")->asString(), first);
    EXPECT_FALSE(f->FCanSave());
    EXPECT_TRUE(f->action(TfrmComDj::Action::Prior)->isEnabled());
    EXPECT_EQ(f->lines()->field(u"ZBID")->asInteger(), zb->field(u"ID")->asInteger()) << "its own lines";
    EXPECT_EQ(value(QStringLiteral("select BZ from CGSHZB where ID = %1").arg(ids[0])).toString(), QString())
        << "No discarded the change";
}

TEST_F(Documents, AnItemCodeTypedIntoTheGridComesFromTheInPlaceList)
{
    ASSERT_SERVER_RUNS();
    // Packets smaller than the demo's items: the list finds items beyond the first one too.
    ClientDataSet *items = shell::Data().dataSet(u"QProducts");
    const int packet = items->packetRecords();
    items->setPacketRecords(4);
    auto f = open<documents::TfrmPurIn>("TfrmPurIn");
    widgets::DataGrid *grid = f->grid();
    // By its code, or by the pinyin initials of its name (订书机), in either case.
    struct Case {
        QString intoGrid;
        Qt::Key thenInList;
        QString code;
    };
    for (const Case &c : {Case{QStringLiteral("HP000"), Qt::Key_3, QStringLiteral("HP0003")},
                          Case{QStringLiteral("dS"), Qt::Key_J, QStringLiteral("HP0020")}}) {
        grid->setFocus();
        grid->setSelectedColumn(grid->columnOf(u"aBH"));
        // The first keys typed in the grid open the list, and from then on the typing goes to the
        // list's own edit box, where the text is completed: HP000 and 3, or dS and j.
        QTest::keyClicks(grid, c.intoGrid);
        documents::InPlaceItemList *list = f->itemList();
        ASSERT_TRUE(list->isVisible()) << c.intoGrid.toStdString();
        QTest::keyClick(list->edit(), c.thenInList);
        QTest::keyClick(list->edit(), Qt::Key_Return);
        EXPECT_FALSE(list->isVisible());
        EXPECT_EQ(f->lines()->field(u"aBH")->asString(), c.code) << c.intoGrid.toStdString();
        EXPECT_FALSE(f->lines()->field(u"aPM")->asString().isEmpty());
        // Taking an item moves on to the quantity, which is why each turn sets the column back to
        // aBH first.
        EXPECT_EQ(grid->selectedColumn(), grid->columnOf(u"SL"));
    }
    f->aCancelExecute();
    // QProducts belongs to the shared data module, so its packet size must be put back for later
    // tests.
    items->setPacketRecords(packet);
}

TEST_F(Documents, ThePriceDialogOffersTheItemsPricesAndTakesOnlyANumber)
{
    ASSERT_SERVER_RUNS();
    auto f = open<documents::TfrmPurIn>("TfrmPurIn");
    line(*f, QStringLiteral("HP0002"), 1);
    f->lines()->edit();
    QStringList offered;
    // A modal dialog would wait in its own event loop for a user. The runner gets the dialog
    // instead, works its controls and returns the result the caller sees.
    widgets::setModalRunner([&](QDialog &d) {
        auto *dialog = dynamic_cast<lookups::TFrmSelectPrice *>(&d);
        EXPECT_NE(dialog, nullptr);
        // ASSERT cannot be used in a function that returns a value, so a dialog of the wrong type
        // is reported by EXPECT and rejected.
        if (!dialog)
            return int(QDialog::Rejected);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("价格录入"));
        EXPECT_EQ(dialog->nameLabel()->text(), QStringLiteral("家用台式电脑"));
        for (int i = 0; i < dialog->priceBox()->count(); ++i)
            offered << dialog->priceBox()->itemText(i);
        QLineEdit *box = dialog->priceBox()->lineEdit();
        box->clear();
        QTest::keyClicks(box, QStringLiteral("12a.5x"));
        EXPECT_EQ(box->text(), QStringLiteral("12.5")) << "letters are not typed";
        dialog->priceBox()->setCurrentIndex(1);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the
        // signal is sent by hand. The dialog then takes the bare number out of the entry: 销售价：3199
        // becomes 3199.
        Q_EMIT dialog->priceBox()->activated(1); // the sales price, as the user picks it
        EXPECT_EQ(dialog->price(), QStringLiteral("3199"));
        return int(QDialog::Accepted);
    });
    Q_EMIT f->grid()->editButtonClicked(f->grid()->columnOf(u"DJ"));
    EXPECT_EQ(offered.value(1), QStringLiteral("销售价：3199"));
    EXPECT_TRUE(offered.contains(QStringLiteral("批发价：3039.05"))) << offered.join(u'|').toStdString();
    EXPECT_EQ(f->lines()->field(u"DJ")->asFloat(), 3199);
    f->aCancelExecute();
}

TEST_F(Documents, ABarcodeAddsALineOrOneMore)
{
    ASSERT_SERVER_RUNS();
    auto f = open<documents::TfrmPurIn>("TfrmPurIn");
    EXPECT_FALSE(f->barcodePanel()->isVisible());
    f->action(TfrmComDj::Action::Barcode)->trigger();
    EXPECT_TRUE(f->barcodePanel()->isVisible());
    // The first code fills the empty line of the new receipt, the same code again raises its
    // quantity to 2, and another code adds a line. Three scans therefore give two lines.
    ASSERT_TRUE(f->enterBarcode(QStringLiteral("HP0008")));
    ASSERT_TRUE(f->enterBarcode(QStringLiteral("HP0008")));
    ASSERT_TRUE(f->enterBarcode(QStringLiteral("HP0009")));
    EXPECT_EQ(f->lines()->recordCount(), 2);
    ASSERT_TRUE(f->lines()->locate(u"aBH", QStringLiteral("HP0008")));
    EXPECT_EQ(f->lines()->field(u"SL")->asFloat(), 2);
    EXPECT_FALSE(f->enterBarcode(QStringLiteral("no such code")));
    f->aCancelExecute();
}

} // namespace
