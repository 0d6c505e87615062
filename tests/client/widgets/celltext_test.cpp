/*
 * Draws the same texts through two CellText objects, one built with defaults and one with false,
 * and compares the boxes of ink they leave in a cell. Both go through inkOf, so font, margin and
 * colours are equal and just the way of drawing differs; a pixel or two of difference is allowed.
 * A separate table pins which texts CellText::plain accepts, from digits and Chinese to scripts
 * that need shaping.
 */
#include "client/widgets/celltext.h"
#include "client/widgets/chinesefonts.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using widgets::CellText;

namespace {

// Where a text leaves ink in a cell drawn black on white.
QRect inkOf(CellText &painterOf, const QString &text, const QSize &cell, bool right)
{
    QImage image(cell, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels; without the fill they could count as ink.
    image.fill(Qt::white);
    {
        QPainter p(&image);
        painterOf.draw(&p, QFont(QStringLiteral("宋体"), 9), QRect(QPoint(0, 0), cell), text, right, 3,
                       Qt::black);
    }
    // Starts as a null rectangle, which the first dark pixel replaces and later ones widen; a cell
    // without ink gives an empty result.
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 160)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

} // namespace

TEST(CellText, TellsTextsThatNeedNoShaping)
{
    const struct {
        const char16_t *text;
        bool plain;
    } cases[] = {
        {u"", true},
        {u"CS202306001", true},
        {u"1,234,567.89", true},
        {u"甲货品 M40（红）", true},
        {u"Ελλάδα Москва", true},
        {u"カタカナ 한국어", true},
        {u"→ ±½ €", true},
        {u"e\u0301", false},    // a combining accent
        {u"مرحبا", false},      // a script that joins its letters
        {u"हिन्दी", false},      // one that reorders them
        {u"a\u200db", false},   // a joiner
        {u"\U0001F600", false}, // outside the basic plane
        {u"tab\tstop", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CellText::plain(QString::fromUtf16(c.text)), c.plain)
            << QString::fromUtf16(c.text).toStdString();
}

TEST(CellText, GlyphsGoWhereTheLaidOutTextGoes)
{
    widgets::installChineseFonts();
    ASSERT_FALSE(widgets::chineseFontFamily().isEmpty()) << "no CJK font installed";
    CellText fast, laidOut(false);
    const struct {
        const char16_t *text;
        int width;
        bool right;
    } cases[] = {
        {u"甲货品 K001", 160, false},
        {u"1,000.50", 120, true},
        {u"CB00012345 挂帐", 160, false},
        {u"甲乙丙丁戊己庚辛壬癸甲乙丙丁戊己", 70, false}, // cut with an ellipsis
        {u"12,345,678.90", 40, true},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        const QRect a = inkOf(fast, text, QSize(c.width, 22), c.right);
        const QRect b = inkOf(laidOut, text, QSize(c.width, 22), c.right);
        SCOPED_TRACE(text.toStdString());
        // Two empty boxes would agree with each other and pass the comparisons below.
        ASSERT_FALSE(a.isEmpty());
        EXPECT_LE(std::abs(a.left() - b.left()), 2);
        EXPECT_LE(std::abs(a.right() - b.right()), 2);
        EXPECT_LE(std::abs(a.top() - b.top()), 1);
        EXPECT_LE(std::abs(a.bottom() - b.bottom()), 1);
        EXPECT_GE(a.left(), 0);
        // QRect::right() is left + width - 1, so in a cell 160 wide the last column inside is 159.
        EXPECT_LT(a.right(), c.width);
    }
}
