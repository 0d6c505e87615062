/*
 * Tests the grid's text search in three ways: the static row search alone, the modal dialog
 * answered from a timer, and repeated searches on a dialog object that is never run modally. Six
 * goods are opened in packets of two, so a hit further down also proves that the search fetches
 * rows. Row indexes count from 0 and recNo() from 1, so a hit in row 4 is record 5.
 */
#include "client/widgets/tfrmfindpublic.h"
#include "tests/client/widgets/gridfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using namespace widgets;

namespace {

struct FindTest : GridFixture {
    void SetUp() override
    {
        GridFixture::SetUp();
        goods(6);
        // The fifth good is row index 4; with the original in row 1 there are two hits to step
        // through.
        renameGood(5, QStringLiteral("乙货品")); // a second 乙货品, row 5
        openGrid(goodsColumns(), 2);
    }
};

} // namespace

TEST_F(FindTest, MatchesWholeOrPartTextIgnoringCaseUnlessAsked)
{
    struct Case {
        int column;
        QString text;
        int from;
        bool whole, caseSensitive;
        int row;
    };
    // Part-text 乙 is found in row 1 from row 0, and in row 4 from row 2. From row 5 the result is
    // -1, so the search does not wrap round to the top. As whole text 乙 fails, because the cell
    // reads 乙货品.
    const Case cases[] = {
        {1, QStringLiteral("乙"), 0, false, false, 1},      {1, QStringLiteral("乙"), 2, false, false, 4},
        {1, QStringLiteral("乙"), 0, true, false, -1},      {1, QStringLiteral("乙货品"), 0, true, false, 1},
        {0, QStringLiteral("k003"), 0, true, false, 2},     {0, QStringLiteral("k003"), 0, true, true, -1},
        {4, QStringLiteral("3,001.50"), 0, true, false, 2}, // the text the grid shows
        {1, QStringLiteral("乙"), 5, false, false, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TfrmFindPublic::findRow(grid.get(), c.column, c.text, c.from, c.whole, c.caseSensitive),
                  c.row)
            << c.text.toStdString() << " from " << c.from;
}

TEST_F(FindTest, DialogLeavesTheDatasetOnTheRowFound)
{
    ds->setRecNo(1);
    QString text = QStringLiteral("戊");
    int column = 1;
    // The modal dialog is answered as a user would: the field, the text, then "查  找(&F)".
    QTimer::singleShot(0, [] {
        // execute() blocks until the dialog closes, so the answer is queued beforehand and runs
        // inside the dialog's own event loop, where it is the active modal widget.
        auto *dialog = qobject_cast<TfrmFindPublic *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("万能查找"));
        EXPECT_EQ(dialog->fieldBox()->currentText(), QStringLiteral("货品名称"));
        EXPECT_EQ(dialog->textEdit()->text(), QStringLiteral("戊"));
        dialog->fieldBox()->setCurrentIndex(0); // 编号
        dialog->textEdit()->setText(QStringLiteral("K006"));
        dialog->findButton()->click();
    });
    // text and column go in as the preset search and come back as the user left them: 戊 in column
    // 1 becomes K006 in column 0.
    EXPECT_TRUE(TfrmFindPublic::execute(grid.get(), text, column));
    EXPECT_EQ(ds->recNo(), 6) << "rows beyond the first packet are searched too";
    EXPECT_EQ(text, QStringLiteral("K006"));
    EXPECT_EQ(column, 0);
    EXPECT_EQ(grid->currentIndex().row(), 5);
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(FindTest, NextKeepsTheDialogOpenAndNothingFoundKeepsTheRow)
{
    TfrmFindPublic dialog(grid.get());
    dialog.setSearch(QStringLiteral("乙"), 1);
    ds->setRecNo(1);
    // A repeated search starts past the current row, or the second call would stop at record 2
    // again: 1 goes to 2, then 5, then nothing.
    EXPECT_TRUE(dialog.findNext());
    EXPECT_EQ(ds->recNo(), 2);
    EXPECT_TRUE(dialog.findNext());
    EXPECT_EQ(ds->recNo(), 5);
    EXPECT_FALSE(dialog.findNext());
    EXPECT_EQ(ds->recNo(), 5);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, QStringLiteral("数据没找到，请重新输入条件!"));

    // "当前行向下" on the last row finds nothing and stays there.
    ds->last();
    dialog.setSearch(QStringLiteral("货品"), 1);
    dialog.fromCurrentButton()->setChecked(true);
    EXPECT_FALSE(dialog.find());
    EXPECT_EQ(ds->recNo(), 6);
    // One message per failed search: the first from findNext() above, the second from this find().
    EXPECT_EQ(boxes.size(), 2);
    EXPECT_TRUE(dialog.found()) << "the earlier searches found rows";
    EXPECT_EQ(dialog.result(), 0) << "still open";
}
