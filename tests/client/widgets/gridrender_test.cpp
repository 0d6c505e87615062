/*
 * Checks what the grid really paints: it renders off screen into an image and compares single
 * pixels with the colours that were set. The fixture supplies the rows, the dataset and the grid;
 * the test sets fonts, colours, footer and sort marker first, then shows and grabs the grid, and
 * converts widget rectangles into image coordinates. A separate test makes sure that the Windows
 * font names used for the grid resolve to an installed Chinese family.
 */
#include "client/widgets/chinesefonts.h"
#include "client/widgets/gridfooter.h"
#include "tests/client/widgets/gridfixture.h"

#include <QDir>
#include <QFontInfo>
#include <QImage>
#include <QScrollBar>

using namespace widgets;

namespace {

struct GridRenderTest : GridFixture { };

// Where a rendering is kept for a look; VELTOR_SCREENSHOT_DIR keeps it.
QString screenshotPath(const QString &name)
{
    // An unset or empty variable gives an empty path, which the caller takes as "do not save".
    const QString dir = qEnvironmentVariable("VELTOR_SCREENSHOT_DIR");
    return dir.isEmpty() ? QString() : QDir(dir).filePath(name);
}

} // namespace

TEST_F(GridRenderTest, WindowsFontNamesShowChinese)
{
    installChineseFonts();
    // Without a family the comparisons below would have nothing to compare with, so the test stops
    // here.
    ASSERT_FALSE(chineseFontFamily().isEmpty()) << "no CJK font installed";
    for (const char16_t *name : {u"宋体", u"黑体"}) {
        const QFont f(QString::fromUtf16(name));
        EXPECT_EQ(QFontInfo(f).family(), chineseFontFamily());
        // The family name alone does not prove that a glyph exists, so one character is looked up
        // as well.
        EXPECT_TRUE(QFontMetrics(f).inFont(QChar(u'货')));
    }
}

TEST_F(GridRenderTest, DrawsRowColoursFooterAndTitlesOffscreen)
{
    goods(30);
    openGrid(goodsColumns(), -1, QSize(560, 260));
    const QColor odd(Qt::white), even(0xFF, 0xF7, 0xEF), footer = fromTColor(15724519);
    grid->setFont(QFont(QStringLiteral("宋体"), 10));
    grid->setTitleFont(QFont(QStringLiteral("宋体"), 10));
    grid->setFixedColor(fromTColor(10272462));
    grid->setTitlesCentered();
    grid->setRowSelect(true);
    grid->setSumFooters(QStringLiteral("JE"), QStringLiteral("合计"), footer);
    grid->setCellColorCallback([&](const CellState &s, CellColors &c) {
        if (!s.selected)
            c.background = s.recNo % 2 ? odd : even;
    });
    grid->setSortMarker(1, SortMarker::Ascending);
    grid->show();
    // With row select on, the current row is painted as selected and skips the callback's colours;
    // record 1 keeps that away from row 2, whose pixel is read.
    ds->setRecNo(1);

    const QImage image = grid->grab().toImage();
    if (const QString path = screenshotPath(QStringLiteral("datagrid.png")); !path.isEmpty())
        image.save(path);

    // The second row (record 2) in the row colour, the footer below the last visible row.
    const QRect row2 = grid->visualRect(grid->model()->index(1, 1));
    // visualRect() is relative to the viewport, but the image covers the whole grid with its
    // titles, hence the mapping. The point lies 3 pixels inside the right edge, where background
    // rather than text is expected.
    const QPoint inRow = grid->viewport()->mapTo(grid.get(), QPoint(row2.right() - 3, row2.center().y()));
    // Model row 1 is record 2, and 2 % 2 is 0, so the callback chose even.
    EXPECT_EQ(image.pixelColor(inRow), even);
    const QRect f = grid->footer()->geometry();
    ASSERT_TRUE(grid->footer()->isVisible());
    EXPECT_GE(f.top(), grid->viewport()->geometry().bottom());
    EXPECT_EQ(image.pixelColor(f.left() + 8, f.bottom() - 2), footer);

    // The last row can be scrolled above the footer.
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
    // Asked for after scrolling, because visualRect() follows the scroll position; 30 goods make
    // 29 the last row.
    const QRect last = grid->visualRect(grid->model()->index(29, 0));
    EXPECT_LE(last.bottom(), grid->viewport()->height());
}
