/*
 * Drives a live DataGrid bound to a client dataset and compares what the grid shows with what the
 * dataset holds after clicks, keys and direct calls. A test first puts its rows on the server with
 * goods(n), may then adjust the column list, and calls openGrid last, because the dataset reads
 * the rows when it opens. Positions come in two counts: model rows start at 0, recNo at 1. Column
 * numbers are places in the bound list and stay the same when a column is hidden or moved on the
 * screen.
 */
#include "client/data/numberformat.h"
#include "client/widgets/gridfooter.h"
#include "client/widgets/gridprinter.h"
#include "tests/client/widgets/gridfixture.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace widgets;
using clientdata::DataSetState;

namespace {

struct DataGridTest : GridFixture {
    // Goes through columnOf, so the field must be one of the columns the grid is bound to.
    QString footer(const char *field) const
    {
        return grid->footerText(grid->columnOf(QString::fromLatin1(field)));
    }
};

} // namespace

TEST_F(DataGridTest, ShowsTheColumnListAndFollowsTheCursorBothWays)
{
    QList<GridColumn> cols = goodsColumns();
    cols[3].visible = false; // DJ
    goods(5);
    openGrid(cols);
    EXPECT_EQ(grid->title(0), QStringLiteral("编号")) << "no title of its own: the field's label";
    EXPECT_EQ(grid->title(1), QStringLiteral("货品名称"));
    EXPECT_EQ(grid->columnWidth(1), 120);
    // The numbers are places in the list: DJ at 3 drops out and the columns after it keep 4 and 5
    // instead of closing the gap.
    EXPECT_EQ(grid->visibleColumns(), (QList<int>{0, 1, 2, 4, 5}));
    EXPECT_EQ(grid->model()->rowCount(), 5);
    // Row 1 is the second good, so JE is 1000.5 × 2 = 2001, shown with the field's own picture.
    EXPECT_EQ(grid->cellText(1, 4), QStringLiteral("2,001.00"));
    EXPECT_EQ(grid->cellText(2, 5), QStringLiteral("2031-03-03"));

    // Record 4 is row 3, and in the other direction row 1 is record 2.
    ds->setRecNo(4);
    EXPECT_EQ(grid->currentIndex().row(), 3);
    grid->setCurrentIndex(grid->model()->index(1, 2));
    EXPECT_EQ(ds->recNo(), 2);
    EXPECT_EQ(grid->selectedColumn(), 2);
}

TEST_F(DataGridTest, WithoutAColumnListEveryVisibleFieldIsShownAfterEachOpen)
{
    goods(3);
    // With an empty list the grid builds its columns from the dataset's fields, and the fixture's
    // select has eight: ID, BH, MC, SL, DJ, JE, RQ and ZT.
    openGrid({});
    EXPECT_EQ(grid->columnCount(), 8);
    EXPECT_EQ(grid->title(2), QStringLiteral("品名"));
    EXPECT_EQ(grid->cellText(0, 2), QStringLiteral("甲货品"));
    ds->field(u"ID")->setVisible(false);
    // The generated columns are built anew by the open. Without ID seven are left, and BH moves up
    // to place 0.
    ds->close();
    ds->open();
    EXPECT_EQ(grid->columnCount(), 7);
    EXPECT_EQ(grid->column(0).fieldName, QStringLiteral("BH"));
    EXPECT_EQ(grid->visibleColumns().size(), 7);
    grid->setFooterVisible(true);
    grid->show();
    // Rendering into a pixmap runs the painting of the cells and the footer, here with a footer
    // that has no sums set.
    EXPECT_FALSE(grid->grab().isNull());
}

TEST_F(DataGridTest, ADatasetDestroyedFirstLeavesAnEmptyGrid)
{
    goods(3);
    openGrid(goodsColumns());
    // The sum makes the footer depend on the dataset as well, so the last grab also paints a
    // footer whose source is gone.
    grid->setSumFooters(QStringLiteral("JE"), QStringLiteral("合计"), Qt::lightGray);
    grid->show();
    // From here on ds dangles. The checks ask only the grid, which must have let go of both the
    // dataset and its model before it paints again.
    delete ds;
    EXPECT_EQ(grid->dataSet(), nullptr);
    EXPECT_EQ(grid->model(), nullptr);
    EXPECT_FALSE(grid->grab().isNull());
}

TEST_F(DataGridTest, ReadOnlyGridsAndColumnsRefuseEditing)
{
    QList<GridColumn> cols = goodsColumns();
    cols[0].readOnly = true; // BH
    goods(3);
    openGrid(cols);
    const QModelIndex bh = grid->model()->index(0, 0), sl = grid->model()->index(0, 2);
    // Editing is a flag of each cell in the model: the column switch locks BH and leaves SL open,
    // then the switch of the whole grid locks SL too.
    EXPECT_FALSE(grid->model()->flags(bh) & Qt::ItemIsEditable);
    EXPECT_TRUE(grid->model()->flags(sl) & Qt::ItemIsEditable);

    grid->setReadOnly(true);
    EXPECT_FALSE(grid->model()->flags(sl) & Qt::ItemIsEditable);
    grid->show();
    grid->setFocus();
    grid->setCurrentIndex(sl);
    // On an editable cell this key would open an editor. Here the dataset must stay in Browse and
    // SL keep the 1 of the first good.
    QTest::keyClicks(grid.get(), QStringLiteral("7"));
    EXPECT_EQ(ds->state(), DataSetState::Browse);
    EXPECT_EQ(ds->field(u"SL")->asFloat(), 1.0);
}

TEST_F(DataGridTest, TypingEditsTheFieldInPlaceAndEscapeCancelsTheRow)
{
    goods(3);
    openGrid(goodsColumns());
    grid->show();
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(1, 2));
    QTest::keyClick(grid.get(), Qt::Key_1); // typing starts the cell editor
    auto *editor = grid->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    // The key that opened the editor is already in it, so this one is appended: 1 and then 2 make
    // 12.
    QTest::keyClicks(editor, QStringLiteral("2"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents(); // the editor commits after the key
    EXPECT_EQ(ds->state(), DataSetState::Edit);
    EXPECT_EQ(ds->recNo(), 2);
    EXPECT_EQ(ds->field(u"SL")->asFloat(), 12.0);
    EXPECT_EQ(grid->cellText(1, 2), QStringLiteral("12"));

    // The 12 is in the row but not posted. Escape on the grid, not in an editor, cancels the row:
    // SL returns to 2 and no change is left in the dataset.
    QTest::keyClick(grid.get(), Qt::Key_Escape);
    EXPECT_EQ(ds->state(), DataSetState::Browse);
    EXPECT_EQ(ds->field(u"SL")->asFloat(), 2.0);
    EXPECT_EQ(ds->changeCount(), 0);
}

TEST_F(DataGridTest, AColumnsOwnNumberPictureReplacesTheFields)
{
    QList<GridColumn> cols = goodsColumns();
    cols[2].displayFormat = QStringLiteral("0.00");
    goods(3);
    openGrid(cols);
    EXPECT_EQ(grid->cellText(2, 2), QStringLiteral("3.00"));
    EXPECT_EQ(grid->cellText(2, 3), QStringLiteral("2.5")) << "the field's own picture elsewhere";
}

TEST_F(DataGridTest, FooterSumsFollowEveryChangeOfTheRows)
{
    goods(4);
    openGrid(goodsColumns());
    // The first text selects the summed fields by a part of their name, the second is the fixed
    // text that lands in column 0. A TColor holds red in its lowest byte: 15724519 is 0xEFEFE7,
    // which gives red E7, green EF and blue EF.
    grid->setSumFooters(QStringLiteral("JE"), QStringLiteral("合计"), fromTColor(15724519));
    EXPECT_TRUE(grid->footerVisible());
    EXPECT_EQ(grid->footerText(0), QStringLiteral("合计"));
    EXPECT_EQ(footer("SL"), QString()) << "only fields whose name holds JE are summed";
    // 1000.5 × (1 + 2 + 3 + 4) = 10,005.
    EXPECT_EQ(footer("JE"), QStringLiteral("10,005.00"));
    EXPECT_EQ(grid->footer()->color(), QColor(0xE7, 0xEF, 0xEF));

    ds->setRecNo(2);
    ds->edit();
    // Record 2 held 2,001, so the sum becomes 10,005 − 2,001 + 0.25 = 8,004.25 before any post,
    // and cancel must bring the old sum back.
    ds->field(u"JE")->setAsFloat(0.25);
    EXPECT_EQ(footer("JE"), QStringLiteral("8,004.25")) << "while the row is being edited";
    ds->cancel();
    EXPECT_EQ(footer("JE"), QStringLiteral("10,005.00"));

    ds->append();
    ds->field(u"JE")->setAsFloat(100);
    ds->post();
    EXPECT_EQ(footer("JE"), QStringLiteral("10,105.00"));
    ds->setRecNo(1);
    // Takes the 1,000.50 of the first good out of the sum: 10,105 − 1,000.50 = 9,104.50.
    ds->deleteRecord();
    EXPECT_EQ(footer("JE"), QStringLiteral("9,104.50"));

    // A sum of another field and a row count, and the sum through the column's own picture.
    GridColumn sl = grid->column(2);
    sl.footer = FooterKind::Sum;
    sl.displayFormat = QStringLiteral("0.0");
    // The change was made in a copy of the column and reaches the grid only with setColumn.
    grid->setColumn(2, sl);
    GridColumn rq = grid->column(5);
    rq.footer = FooterKind::Count;
    grid->setColumn(5, rq);
    EXPECT_EQ(footer("SL"), QStringLiteral("9.0")) << "2+3+4 after the first row went, plus the new row's 0";
    // Four goods, one row appended and one deleted.
    EXPECT_EQ(footer("RQ"), QStringLiteral("4"));
}

TEST_F(DataGridTest, FooterSumsOfManyRowsKeepUpWithOneEdit)
{
    // Fetched in packets as the view scrolls; the sum covers the rows the dataset holds.
    goods(3000);
    openGrid(goodsColumns());
    grid->setSumFooters(QStringLiteral("JE"), QStringLiteral("合计"), Qt::lightGray);
    // Read before the cursor moves and the row changes, so the footer has to differ from it by
    // exactly the 1 added below.
    const double before = ds->sum(u"JE");
    QSignalSpy sums(ds, &clientdata::ClientDataSet::sumsChanged);
    ds->setRecNo(2999);
    ds->edit();
    ds->field(u"JE")->setAsFloat(ds->field(u"JE")->asFloat() + 1);
    ds->post();
    // A lower bound, because the dataset may announce its sums more than once for a single edit.
    EXPECT_GE(sums.count(), 1);
    EXPECT_EQ(footer("JE"), clientdata::formatNumber(before + 1, u"#,0.00"));
}

TEST_F(DataGridTest, TitleClicksMarkTheColumnAndSortTheRows)
{
    goods(4);
    openGrid(goodsColumns());
    // The switches work together: titles act as buttons, a click moves the marker by itself, Ctrl
    // keeps the earlier markers, and the marked columns become sort keys of the dataset.
    grid->setTitleButtons(true);
    grid->setAutoSortMarking(true);
    grid->setMultiSortMarking(true);
    grid->setSortLocal(true);
    QSignalSpy clicks(grid.get(), &DataGrid::titleClicked);

    grid->clickTitle(4); // JE
    EXPECT_EQ(grid->sortMarker(4), SortMarker::Ascending);
    // column() reads the dataset and not the grid, so this proves that the rows themselves were
    // sorted. The cellText check further down covers the view.
    EXPECT_EQ(column("JE").first(), QStringLiteral("1000.5"));
    grid->clickTitle(4);
    EXPECT_EQ(grid->sortMarker(4), SortMarker::Descending);
    EXPECT_EQ(column("BH"), (QStringList{"K004", "K003", "K002", "K001"}));
    EXPECT_EQ(grid->cellText(0, 0), QStringLiteral("K004")) << "the grid shows the new order";

    grid->clickTitle(3); // DJ: another column starts ascending, the first loses its marker
    EXPECT_EQ(grid->sortMarker(3), SortMarker::Ascending);
    EXPECT_EQ(grid->sortMarker(4), SortMarker::None);
    grid->clickTitle(4, Qt::ControlModifier); // DJ is the same everywhere: JE decides
    EXPECT_EQ(grid->sortMarker(3), SortMarker::Ascending);
    EXPECT_EQ(grid->sortMarker(4), SortMarker::Ascending);
    EXPECT_EQ(ds->sortKeys().size(), 2);
    EXPECT_EQ(column("BH"), (QStringList{"K001", "K002", "K003", "K004"}));
    EXPECT_EQ(clicks.count(), 4);
    EXPECT_EQ(clicks.last().at(0).toInt(), 4);

    // The spy stands at 4 after three plain clicks and one with Ctrl. One column with titleButton
    // off must leave it there, although the titles of the grid are buttons.
    GridColumn plain = grid->column(0);
    plain.titleButton = false;
    grid->setColumn(0, plain);
    grid->clickTitle(0);
    EXPECT_EQ(clicks.count(), 4) << "a title that is no button raises nothing";
    EXPECT_EQ(grid->sortMarker(0), SortMarker::None);
}

TEST_F(DataGridTest, WithoutAutomaticMarkingTheWindowSetsTheMarker)
{
    goods(3);
    openGrid(goodsColumns());
    grid->setTitleButtons(true);
    QList<int> seen;
    // Plays the window's part: it clears the old markers and sets a new one, which the grid does
    // itself when automatic marking is on.
    QObject::connect(grid.get(), &DataGrid::titleClicked, grid.get(), [&](int c) {
        seen.append(c);
        grid->clearSortMarkers();
        grid->setSortMarker(c, SortMarker::Descending);
    });
    grid->show();
    QHeaderView *header = grid->horizontalHeader();
    // A real mouse click on title 1. Ten pixels in from the left edge of the section keeps clear
    // of the handle that resizes columns.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 10, header->height() / 2));
    EXPECT_EQ(seen, QList<int>{1});
    EXPECT_EQ(grid->sortMarker(1), SortMarker::Descending);
    EXPECT_TRUE(ds->sortKeys().isEmpty()) << "the grid leaves the order to the window";
}

TEST_F(DataGridTest, ColumnLayoutIsStoredAndRestored)
{
    goods(3);
    openGrid(goodsColumns());
    QHeaderView *header = grid->horizontalHeader();
    // moveSection takes visual places while 4 is a logical column number, hence visualIndex. The
    // order becomes 4, 0, 1, 2, 3, 5, and hiding 5 leaves the list expected below.
    header->moveSection(header->visualIndex(4), 0); // JE first
    header->resizeSection(1, 150);                  // MC wider
    grid->setColumnHidden(5, true);                 // RQ hidden
    const QString layout = grid->saveLayout();

    DataGrid other;
    other.resize(600, 300);
    // A second grid on the same dataset with the untouched column list, so the order, width and
    // hidden column checked below can only come from the restored text.
    other.bind(ds, goodsColumns());
    ASSERT_TRUE(other.restoreLayout(layout));
    EXPECT_EQ(other.visibleColumns(), (QList<int>{4, 0, 1, 2, 3}));
    EXPECT_EQ(other.columnWidth(1), 150);
    EXPECT_TRUE(other.isColumnHidden(5));
    // Unreadable text is refused, and the checks after the reopening show that it left the
    // restored layout alone.
    EXPECT_FALSE(other.restoreLayout(QStringLiteral("not a layout")));

    // Reopening the dataset resets the model: the user's layout stays.
    ds->close();
    ds->open();
    EXPECT_EQ(other.visibleColumns(), (QList<int>{4, 0, 1, 2, 3}));
    EXPECT_EQ(other.columnWidth(1), 150);
}

TEST_F(DataGridTest, ContextMenuStoresTheLayoutInTheIniFileAndTellsTheWindow)
{
    QTemporaryDir dir;
    // The layout file, the column chooser and the preview handler are static and outlast this
    // test. The handlers also capture locals by reference, so all three are reset near the end.
    DataGrid::setLayoutFile(dir.filePath(QStringLiteral("GridLayout.ini")));
    goods(3);
    openGrid(goodsColumns());
    grid->setLayoutKey(QStringLiteral("frmHp/DBGrid1"));
    QStringList entries;
    for (QAction *a : grid->contextActions())
        entries.append(a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(entries, (QStringList{"打印表格", "-", "恢复表格格式", "保存表格格式", "-", "显示/隐藏列"}));
    const auto run = [&](const QString &caption) {
        for (QAction *a : grid->contextActions())
            if (a->text() == caption)
                a->trigger();
    };
    QSignalSpy told(grid.get(), &DataGrid::contextMenuEntry);
    int chooserRuns = 0;
    DataGrid::setColumnChooser([&](DataGrid *g) { chooserRuns += g == grid.get(); });

    // BH is hidden when the layout is saved and shown again afterwards, so only a restore that
    // really reads the file can hide it once more.
    grid->setColumnHidden(0, true);
    run(QStringLiteral("保存表格格式"));
    grid->setColumnHidden(0, false);
    run(QStringLiteral("恢复表格格式"));
    EXPECT_TRUE(grid->isColumnHidden(0));
    run(QStringLiteral("显示/隐藏列"));
    EXPECT_EQ(chooserRuns, 1);
    QSettings ini(DataGrid::layoutFile(), QSettings::IniFormat);
    EXPECT_TRUE(ini.contains(QStringLiteral("frmHp/DBGrid1")));
    // Saving, restoring and the column chooser make three. Printing comes later and is read
    // through last().
    ASSERT_EQ(told.count(), 3);
    EXPECT_EQ(told.at(0).at(0).toString(), QStringLiteral("保存表格格式"));

    QList<QString> previewed;
    GridPrinter::setPreviewHandler([&](GridPrinter &p) { previewed.append(p.settings().headerCenter); });
    // printSettings() gives a reference, so the settings stay with the grid and the menu entry
    // passes them to the printer, where the preview handler reads the heading back.
    grid->printSettings() = GridPrintSettings::forWindow(QStringLiteral("货品资料"));
    run(QStringLiteral("打印表格"));
    GridPrinter::setPreviewHandler({});
    DataGrid::setColumnChooser({});
    DataGrid::setLayoutFile(QString());
    EXPECT_EQ(previewed, QList<QString>{QStringLiteral("货品资料")});
    EXPECT_EQ(told.last().at(0).toString(), QStringLiteral("打印表格"));
}

TEST_F(DataGridTest, FitToWidthWidensColumnsByTheirWidthsButNeverNarrowsThem)
{
    QList<GridColumn> cols = {col("BH", QString(), 100), col("MC", QString(), 300),
                              col("JE", QString(), 100)};
    goods(3);
    openGrid(cols, -1, QSize(800, 200));
    grid->setFitToWidth(true);
    grid->show();
    const int width = grid->viewport()->width();
    EXPECT_EQ(grid->columnWidth(0) + grid->columnWidth(1) + grid->columnWidth(2), width);
    // The widths 100, 300 and 100 share the viewport as 1 : 3 : 1, so MC gets three fifths. Two
    // pixels are allowed for rounding, while the total has to match exactly.
    EXPECT_NEAR(grid->columnWidth(1), width * 3 / 5, 2);
    grid->setColumnVisible(1, false);
    EXPECT_EQ(grid->columnWidth(0) + grid->columnWidth(2), grid->viewport()->width());
    EXPECT_NEAR(grid->columnWidth(0), grid->viewport()->width() / 2, 2);
    grid->setColumnVisible(1, true);

    // Narrower than its columns: they keep their widths and the grid scrolls sideways.
    grid->resize(400, 200);
    QApplication::processEvents();
    // The listed widths add up to 500, which does not fit into 400. The columns must return to the
    // listed widths, not keep the widened ones.
    EXPECT_EQ(grid->columnWidth(0), 100);
    EXPECT_EQ(grid->columnWidth(1), 300);
    EXPECT_EQ(grid->columnWidth(2), 100);
    EXPECT_GT(grid->horizontalScrollBar()->maximum(), 0);
    grid->resize(800, 200);
    QApplication::processEvents();
    EXPECT_EQ(grid->columnWidth(0) + grid->columnWidth(1) + grid->columnWidth(2), grid->viewport()->width());
    EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);
}

TEST_F(DataGridTest, EllipsisButtonRaisesTheEventWithItsColumn)
{
    QList<GridColumn> cols = goodsColumns();
    cols[0].editButton = true;
    goods(3);
    openGrid(cols);
    grid->show();
    grid->setFocus();
    QSignalSpy pressed(grid.get(), &DataGrid::editButtonClicked);
    const QModelIndex bh = grid->model()->index(1, 0);
    grid->setCurrentIndex(bh);
    // Without an open editor there are two ways to raise the event: Ctrl+Return on the current
    // cell, and a click where the delegate places the button. Together they make the count of 2.
    QTest::keyClick(grid.get(), Qt::Key_Return, Qt::ControlModifier);
    const QRect button = GridDelegate::buttonRect(grid->visualRect(bh));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, button.center());
    ASSERT_EQ(pressed.count(), 2);
    EXPECT_EQ(pressed.at(1).at(0).toInt(), 0);

    // In the cell editor: the handler writes the field, the editor shows it.
    QObject::connect(grid.get(), &DataGrid::editButtonClicked, grid.get(), [&] {
        ds->edit();
        ds->field(u"BH")->setAsString(QStringLiteral("K999"));
    });
    grid->edit(bh);
    auto *button2 = grid->viewport()->findChild<QToolButton *>();
    ASSERT_NE(button2, nullptr);
    // The third event. The line edit read next is the editor still open on the cell, so K999 must
    // reach it while it is open.
    button2->click();
    EXPECT_EQ(grid->viewport()->findChild<QLineEdit *>()->text(), QStringLiteral("K999"));

    grid->setReadOnly(true);
    QTest::keyClick(grid.get(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(pressed.count(), 3) << "a read-only grid raises no more";
}
