/*
 * Paints the client's start picture, banners, backgrounds and icons in code, so no image files are
 * loaded here. The picture functions get a filled pixmap from canvas and paint from back to front,
 * so the order of the calls decides what covers what. Pen, brush and font stay set on the painter
 * until changed, and several steps depend on that. drawMark is shared by the start picture,
 * account banner, main background and application icon; the navigator functions take their accent
 * colour from the caller.
 */
#include "client/shell/pictures.h"

#include <QApplication>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace shell::pictures {

namespace {

QFont font(int pixelSize, bool bold = false)
{
    // The family follows the application's font. The size is in pixels because the texts are
    // placed in pixel rectangles, which a size in points would outgrow on a screen with a higher
    // resolution.
    QFont f = QApplication::font();
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

QPixmap canvas(QSize size, QColor fill = Qt::transparent)
{
    QPixmap pm(size);
    // A new pixmap has undefined contents, so it must be filled before painting. The transparent
    // default keeps the corners around rounded shapes see-through.
    pm.fill(fill);
    return pm;
}

// The product mark: three rising bars under a rising line, on a rounded square.
void drawMark(QPainter &p, const QRectF &r, QColor back, QColor bars, QColor line)
{
    // Pen, brush and hints change below; save and restore keep those changes from reaching the
    // caller's later drawing.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(back);
    p.drawRoundedRect(r, r.width() * 0.2, r.width() * 0.2);
    const double w = r.width(), h = r.height();
    const double barW = w * 0.16;
    const double heights[] = {0.28, 0.44, 0.6};
    p.setBrush(bars);
    for (int i = 0; i < 3; ++i) {
        // Measured in widths, the bars start at 0.18, 0.41 and 0.64, and the last ends at 0.80. On
        // a mark 64 wide that is 11.52 to 51.2.
        const double x = r.left() + w * 0.18 + i * (barW + w * 0.07);
        const double bh = h * heights[i];
        // The bars share a base 0.14 of the height above the bottom and grow upwards from it; the
        // tallest reaches up to 0.26 from the top.
        p.drawRoundedRect(QRectF(x, r.bottom() - h * 0.14 - bh, barW, bh), 2, 2);
    }
    // The line thins with the mark but not below 2: a width of 40 gives 2.4, a width of 20 gives
    // 2.
    QPen pen(line, std::max(2.0, w * 0.06), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(r.left() + w * 0.14, r.top() + h * 0.58);
    path.lineTo(r.left() + w * 0.4, r.top() + h * 0.4);
    path.lineTo(r.left() + w * 0.58, r.top() + h * 0.48);
    path.lineTo(r.left() + w * 0.86, r.top() + h * 0.2);
    p.drawPath(path);
    p.restore();
}

} // namespace

QColor pageAccent(int page)
{
    static const QColor colours[] = {
        QColor(0x2f, 0x6f, 0xb5), QColor(0x1f, 0x8a, 0x70), QColor(0xd3, 0x6b, 0x1f),
        QColor(0x6a, 0x4c, 0x9c), QColor(0x8a, 0x5a, 0x2b), QColor(0xb0, 0x3a, 0x5b),
        QColor(0x2e, 0x86, 0x9c), QColor(0x3c, 0x8d, 0x2f), QColor(0x55, 0x60, 0x70)};
    // The remainder of a negative number is negative in C++, hence the second step: page -1 gives
    // -1, then 8, the last colour; page 10 gives 1. The nines must match the length of the table.
    return colours[((page % 9) + 9) % 9];
}

QPixmap startPicture(bool aboutMode)
{
    // The coordinates below are laid out for exactly this size.
    const QSize size(400, 300);
    QPixmap pm = canvas(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor(0x15, 0x3e, 0x75));
    g.setColorAt(1, QColor(0x2a, 0x7a, 0xbf));
    p.fillRect(QRect(QPoint(0, 0), size), g);

    // rings in the right half
    p.setBrush(Qt::NoBrush);
    // Radii grow from 60 to 175 while the pen thins from 10 to 5 and the white gets denser, from
    // 26 to 46. The centre lies near the lower right corner, so the edges of the picture cut the
    // rings.
    for (int i = 0; i < 6; ++i) {
        p.setPen(QPen(QColor(255, 255, 255, 26 + i * 4), 10 - i));
        const int d = 120 + i * 46;
        p.drawEllipse(QPoint(360, 250), d / 2, d / 2);
    }
    // a band of small squares: goods moving along
    p.setPen(Qt::NoPen);
    // The twelfth square ends at x = 376, still inside the 400. Opacity repeats every four squares
    // and the small upward shift every three, so the pattern recurs only after twelve.
    for (int i = 0; i < 12; ++i) {
        p.setBrush(QColor(255, 255, 255, 20 + (i % 4) * 12));
        p.drawRect(QRectF(28 + i * 30, 214 - (i % 3) * 4, 18, 18));
    }

    drawMark(p, QRectF(28, 32, 64, 64), QColor(255, 255, 255, 235), QColor(0x2a, 0x7a, 0xbf),
             QColor(0xf2, 0xa9, 0x00));

    p.setPen(Qt::white);
    p.setFont(font(38, true));
    p.drawText(QRect(108, 30, 280, 44), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Veltor"));
    p.setFont(font(22, true));
    p.drawText(QRect(110, 74, 280, 28), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("企业管理系统"));
    p.setPen(QColor(255, 255, 255, 210));
    p.setFont(font(13));
    p.drawText(QRect(30, 124, 350, 22), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("采购 · 销售 · 库存 · 生产 · 人事工资 · 现金银行"));
    p.setPen(QColor(0xf2, 0xa9, 0x00));
    p.drawLine(QPointF(30, 154), QPointF(190, 154));

    p.setPen(QColor(255, 255, 255, 200));
    p.setFont(font(12));
    p.drawText(QRect(30, 262, 200, 20), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("版本 0.1"));
    // The mode changes nothing but this text. Its rectangle overlaps that of the version, but the
    // two texts are aligned to opposite ends.
    p.drawText(QRect(170, 262, 200, 20), Qt::AlignRight | Qt::AlignVCenter,
               aboutMode ? QStringLiteral("单击图片关闭") : QStringLiteral("正在启动……"));
    // a hairline frame, as the window has no border of its own
    p.setPen(QColor(255, 255, 255, 90));
    // The brush of the last small square is still set; without this the frame would be filled and
    // veil the whole picture.
    p.setBrush(Qt::NoBrush);
    // The half-pixel offset puts the one-pixel pen on pixel centres, so antialiasing does not
    // smear it over two rows.
    p.drawRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1));
    return pm;
}

QPixmap addressBackground()
{
    const QSize size(256, 168);
    QPixmap pm = canvas(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, QColor(0xe6, 0xef, 0xfa));
    g.setColorAt(1, QColor(0xff, 0xff, 0xff));
    p.fillRect(pm.rect(), g);
    QLinearGradient band(0, 0, size.width(), 0);
    band.setColorAt(0, QColor(0x15, 0x3e, 0x75));
    band.setColorAt(1, QColor(0x2a, 0x7a, 0xbf));
    // The band covers the top 34 rows of the gradient; the server symbol and the caption are
    // centred on or within it.
    p.fillRect(QRect(0, 0, size.width(), 34), band);
    // a server: two stacked units with lights
    p.setPen(Qt::NoPen);
    // The units lie at y = 7 and 17, each 8 high with a gap of 2, and each light sits at
    // mid-height of its unit, at 11 and 21.
    for (int i = 0; i < 2; ++i) {
        p.setBrush(QColor(255, 255, 255, 230));
        p.drawRoundedRect(QRectF(10, 7 + i * 10, 20, 8), 2, 2);
        p.setBrush(QColor(0x3c, 0xc8, 0x5a));
        p.drawEllipse(QPointF(26, 11 + i * 10), 1.6, 1.6);
    }
    p.setPen(Qt::white);
    p.setFont(font(13, true));
    // The text starts at 38, clear of the symbol that ends at 30, and its rectangle stops 6 pixels
    // before the right edge.
    p.drawText(QRect(38, 0, size.width() - 44, 34), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("服务器名称或IP地址"));
    p.setPen(QColor(0x15, 0x3e, 0x75, 120));
    // The green of the lights is still the brush and would fill the whole picture with the frame.
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1));
    return pm;
}

QPixmap accountBanner(const QString &caption)
{
    const QSize size(333, 64);
    QPixmap pm = canvas(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, size.width(), 0);
    g.setColorAt(0, QColor(0x15, 0x3e, 0x75));
    g.setColorAt(1, QColor(0x2a, 0x7a, 0xbf));
    p.fillRect(pm.rect(), g);
    p.setPen(Qt::NoPen);
    // The centre lies 6 pixels below the banner, so only the upper parts of the discs show. They
    // are filled and overlap, with radii from 30 to 96, so the white builds up towards the centre.
    for (int i = 0; i < 4; ++i) {
        p.setBrush(QColor(255, 255, 255, 18 + i * 6));
        p.drawEllipse(QPoint(300, 70), 30 + i * 22, 30 + i * 22);
    }
    drawMark(p, QRectF(12, 12, 40, 40), QColor(255, 255, 255, 235), QColor(0x2a, 0x7a, 0xbf),
             QColor(0xf2, 0xa9, 0x00));
    p.setPen(Qt::white);
    p.setFont(font(17, true));
    p.drawText(QRect(64, 8, 260, 28), Qt::AlignLeft | Qt::AlignVCenter, caption);
    p.setFont(font(12));
    p.setPen(QColor(255, 255, 255, 215));
    p.drawText(QRect(64, 34, 260, 22), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("请选择要进入的帐套"));
    return pm;
}

QPixmap loginPicture()
{
    QPixmap pm = canvas(QSize(48, 48));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x55, 0x60, 0x70), 4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so this is
    // the upper half of the ellipse. It ends at y = 18, where the two straight legs take over.
    p.drawArc(QRectF(14, 6, 20, 24), 0, 180 * 16);
    p.drawLine(QPointF(14, 18), QPointF(14, 22));
    p.drawLine(QPointF(34, 18), QPointF(34, 22));
    // The gradient runs from 20 to 44, the same span as the body of the lock. The body is painted
    // after the shackle and covers the ends of its legs.
    QLinearGradient g(0, 20, 0, 44);
    g.setColorAt(0, QColor(0xf2, 0xb8, 0x2c));
    g.setColorAt(1, QColor(0xd3, 0x8b, 0x0c));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(8, 20, 32, 24), 4, 4);
    p.setBrush(QColor(0x4a, 0x3a, 0x10));
    // A disc and a narrow slot below it together form the keyhole.
    p.drawEllipse(QPointF(24, 30), 3, 3);
    p.drawRect(QRectF(23, 31, 2, 7));
    return pm;
}

QPixmap mainBackground(QSize size)
{
    // A pixmap without area is null and a painter cannot start on it, so the smallest real size
    // stands in.
    if (size.isEmpty())
        size = QSize(1, 1);
    QPixmap pm = canvas(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor(0xee, 0xf3, 0xf9));
    g.setColorAt(1, QColor(0xc4, 0xd5, 0xe9));
    p.fillRect(pm.rect(), g);
    // wide soft rings in the lower right
    p.setBrush(Qt::NoBrush);
    // The centre is just below the bottom edge, so less than half of each ring shows.
    const QPointF c(size.width() * 0.92, size.height() * 1.02);
    // Outwards the rings get fainter, 60 down to 24, and thinner, 18 down to 6. More than nine
    // rings would bring the pen width to 0 and below. Radii follow the shorter side, from 0.18 to
    // 0.84 of it.
    for (int i = 0; i < 7; ++i) {
        p.setPen(QPen(QColor(255, 255, 255, 60 - i * 6), 18 - i * 2));
        const double r = std::min(size.width(), size.height()) * (0.18 + i * 0.11);
        p.drawEllipse(c, r, r);
    }
    // the mark and the product name as a watermark
    const double s = std::min(size.width(), size.height()) * 0.14;
    // Everything is measured in s, the side of the mark. For 1000 × 800, s is 112 and the mark
    // starts at x = 529.6, y = 620.8. The mark, a gap of 0.2 s and a text 3 s wide add up to 4.2
    // s, so the product name's rectangle ends at the right edge.
    const QRectF mark(size.width() - s * 4.2, size.height() - s * 1.6, s, s);
    drawMark(p, mark, QColor(255, 255, 255, 120), QColor(0x2a, 0x7a, 0xbf, 90),
             QColor(0xf2, 0xa9, 0x00, 120));
    p.setPen(QColor(0x15, 0x3e, 0x75, 70));
    p.setFont(font(int(s * 0.62), true));
    p.drawText(QRectF(mark.right() + s * 0.2, mark.top(), s * 3, s * 0.6), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Veltor"));
    p.setFont(font(int(s * 0.3)));
    // The name takes the upper 0.6 of the mark's height and this line the remaining 0.4, so both
    // together are as tall as the mark.
    p.drawText(QRectF(mark.right() + s * 0.22, mark.top() + s * 0.6, s * 3, s * 0.4),
               Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("企业管理系统"));
    return pm;
}

QPixmap navigatorBanner(QSize size, const QString &pageCaption, QColor accent)
{
    QPixmap pm = canvas(size, Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QColor soft = accent;
    // Only the copy becomes translucent; the bar and the caption below need the full accent. The
    // three discs overlap, so the tint is strongest where all of them lie on each other.
    soft.setAlpha(28);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) {
        p.setBrush(soft);
        p.drawEllipse(QPointF(size.width() - 30, 10), 40 + i * 24, 40 + i * 24);
    }
    p.setBrush(accent);
    // The bar keeps 18 pixels free above and below, so its length follows the height of the
    // banner.
    p.drawRoundedRect(QRectF(14, 18, 6, size.height() - 36), 3, 3);
    p.setPen(accent.darker(130));
    p.setFont(font(22, true));
    p.drawText(QRect(30, 10, size.width() - 40, 36), Qt::AlignLeft | Qt::AlignVCenter, pageCaption);
    p.setPen(QColor(0x70, 0x78, 0x84));
    p.setFont(font(12));
    p.drawText(QRect(31, 44, size.width() - 40, 22), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("业务导航 · 单击图标进入"));
    p.setPen(QColor(0xdd, 0xe3, 0xea));
    // The last pixel row carries the line that separates the banner from what is below it.
    p.drawLine(0, size.height() - 1, size.width(), size.height() - 1);
    return pm;
}

QPixmap navigatorPicture(catalogue::NavigatorPicture kind, QColor accent, int size)
{
    QPixmap pm = canvas(QSize(size, size));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size / 40.0;
    // All shapes are drawn on a grid of 40 × 40 and scaled to the size asked for, pen widths
    // included: at size 80 a pen of 2.4 comes out 4.8 wide.
    p.scale(s, s);
    using P = catalogue::NavigatorPicture;
    // The report picture is a white page on a clear ground and returns before the coloured tile is
    // painted. The other kinds are white drawings on that tile.
    if (kind == P::Report) {
        // a small page with bars, for the report links
        p.setPen(QPen(accent.darker(120), 2));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(7, 4, 26, 32), 3, 3);
        p.setPen(Qt::NoPen);
        p.setBrush(accent);
        p.drawRect(QRectF(12, 22, 4, 9));
        p.drawRect(QRectF(18, 15, 4, 16));
        p.drawRect(QRectF(24, 19, 4, 12));
        return pm;
    }
    QLinearGradient g(0, 0, 0, 40);
    g.setColorAt(0, accent.lighter(125));
    g.setColorAt(1, accent.darker(115));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(1, 1, 38, 38), 8, 8);
    const QColor w(255, 255, 255);
    const QPen pen(w, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // Each case starts with this white outline pen and no fill; cases with solid shapes set a
    // white brush and drop the pen themselves.
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (kind) {
    case P::Ledger: // an open book with ruled pages
        p.drawLine(QPointF(20, 12), QPointF(20, 30));
        p.drawPolyline(QPolygonF({QPointF(20, 12), QPointF(9, 10), QPointF(9, 28), QPointF(20, 30),
                                  QPointF(31, 28), QPointF(31, 10), QPointF(20, 12)}));
        p.setPen(QPen(w, 1.4));
        for (int i = 0; i < 3; ++i) {
            // The rules slope down towards the spine by one unit, as the page edges do; the second
            // line mirrors the first on the right page.
            p.drawLine(QPointF(12, 15 + i * 4), QPointF(17, 16 + i * 4));
            p.drawLine(QPointF(23, 16 + i * 4), QPointF(28, 15 + i * 4));
        }
        break;
    case P::Card: // a card with a face and lines
        p.drawRoundedRect(QRectF(7, 11, 26, 18), 2, 2);
        p.setBrush(w);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(14, 18), 3, 3);
        // A chord over 180 degrees is the upper half of the ellipse closed by a straight line:
        // shoulders, cut off flat at y = 25. The figures below use the same form.
        p.drawChord(QRectF(9, 21, 10, 8), 0, 180 * 16);
        p.setPen(QPen(w, 1.8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(21, 17), QPointF(29, 17));
        p.drawLine(QPointF(21, 22), QPointF(27, 22));
        break;
    case P::Person:
        p.setBrush(w);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(20, 14), 5.5, 5.5);
        p.drawChord(QRectF(9, 21, 22, 18), 0, 180 * 16);
        break;
    case P::Users:
        // The figure behind is painted first and slightly translucent, so the full white one in
        // front stands out where they overlap.
        p.setBrush(QColor(255, 255, 255, 170));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(26, 14), 4.5, 4.5);
        p.drawChord(QRectF(18, 20, 16, 14), 0, 180 * 16);
        p.setBrush(w);
        p.drawEllipse(QPointF(16, 15), 5, 5);
        p.drawChord(QRectF(6, 22, 20, 16), 0, 180 * 16);
        break;
    case P::Store: // a warehouse with its door
        p.drawPolyline(
            QPolygonF({QPointF(8, 30), QPointF(8, 17), QPointF(20, 9), QPointF(32, 17), QPointF(32, 30)}));
        // The outline above is open at the bottom; this ground line closes it and reaches 2 units
        // beyond the walls on both sides.
        p.drawLine(QPointF(6, 30), QPointF(34, 30));
        p.drawRect(QRectF(15, 20, 10, 10));
        p.setPen(QPen(w, 1.2));
        p.drawLine(QPointF(15, 23.5), QPointF(25, 23.5));
        p.drawLine(QPointF(15, 27), QPointF(25, 27));
        break;
    case P::Money: { // a coin with the yuan sign
        p.drawEllipse(QPointF(20, 20), 11, 11);
        // Two slanting strokes meet at (20, 19), where the stem begins; the two bars cross the
        // stem below.
        p.drawLine(QPointF(15, 13), QPointF(20, 19));
        p.drawLine(QPointF(25, 13), QPointF(20, 19));
        p.drawLine(QPointF(20, 19), QPointF(20, 28));
        p.drawLine(QPointF(16, 21), QPointF(24, 21));
        p.drawLine(QPointF(16, 24.5), QPointF(24, 24.5));
        break;
    }
    case P::Order: // a clipboard with a tick
        p.drawRoundedRect(QRectF(10, 9, 20, 24), 2, 2);
        p.setBrush(w);
        p.drawRoundedRect(QRectF(15, 7, 10, 5), 1.5, 1.5);
        p.setBrush(Qt::NoBrush);
        // The tick falls to (18, 25) and rises to the right, inside the board.
        p.drawPolyline(QPolygonF({QPointF(14, 21), QPointF(18, 25), QPointF(26, 16)}));
        break;
    case P::Document: // a page with a folded corner and lines
        p.drawPolygon(
            QPolygonF({QPointF(11, 7), QPointF(24, 7), QPointF(30, 13), QPointF(30, 33), QPointF(11, 33)}));
        // The polygon leaves out the corner between (24, 7) and (30, 13); these two lines draw the
        // flap folded in there.
        p.drawPolyline(QPolygonF({QPointF(24, 7), QPointF(24, 13), QPointF(30, 13)}));
        p.setPen(QPen(w, 1.6, Qt::SolidLine, Qt::RoundCap));
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(15, 19 + i * 4.5), QPointF(26, 19 + i * 4.5));
        break;
    case P::Factory: // a saw-tooth roof and a chimney
        // From x = 7 to 28 there are three roof teeth, each 7 wide, falling from 19 to 23. The
        // chimney follows, from 28 to 33, rising to 9.
        p.drawPolyline(
            QPolygonF({QPointF(7, 31), QPointF(7, 19), QPointF(14, 23), QPointF(14, 19), QPointF(21, 23),
                       QPointF(21, 19), QPointF(28, 23), QPointF(28, 9), QPointF(33, 9), QPointF(33, 31)}));
        p.drawLine(QPointF(5, 31), QPointF(35, 31));
        p.setBrush(w);
        p.setPen(Qt::NoPen);
        p.drawRect(QRectF(11, 26, 4, 3));
        p.drawRect(QRectF(19, 26, 4, 3));
        break;
    case P::Chart:
        p.drawLine(QPointF(8, 31), QPointF(32, 31));
        p.setBrush(w);
        p.setPen(Qt::NoPen);
        // Top and height add up to 30 for each bar, so the three stand level on the line at 31.
        p.drawRect(QRectF(10, 21, 5, 9));
        p.drawRect(QRectF(17.5, 14, 5, 16));
        p.drawRect(QRectF(25, 9, 5, 21));
        break;
    case P::Key:
        // The ring ends at x = 20, where the shaft begins; the two teeth hang from the shaft with
        // different lengths.
        p.drawEllipse(QPointF(14, 20), 6, 6);
        p.drawLine(QPointF(20, 20), QPointF(33, 20));
        p.drawLine(QPointF(29, 20), QPointF(29, 25));
        p.drawLine(QPointF(33, 20), QPointF(33, 24));
        break;
    case P::Backup: // a drum with an arrow into it
    // Both kinds share the drum and the arrow's shaft and differ only in which end carries the
    // head.
    case P::Restore: {
        p.drawEllipse(QRectF(9, 20, 22, 7));
        // The sides start at 23.5, the middle of the upper ellipse, and end at 31, the middle of
        // the lower one, so they meet both curves at their widest points.
        p.drawLine(QPointF(9, 23.5), QPointF(9, 31));
        p.drawLine(QPointF(31, 23.5), QPointF(31, 31));
        // Starting at 180 degrees and running 180 further gives the lower half: the front edge of
        // the drum's base.
        p.drawArc(QRectF(9, 27.5, 22, 7), 180 * 16, 180 * 16);
        const bool in = kind == P::Backup;
        p.drawLine(QPointF(20, 6), QPointF(20, 17));
        // Backup has the head at the lower end, y = 17, pointing into the drum; Restore has it at
        // the upper end, y = 6, pointing out.
        if (in)
            p.drawPolyline(QPolygonF({QPointF(16, 13), QPointF(20, 17), QPointF(24, 13)}));
        else
            p.drawPolyline(QPolygonF({QPointF(16, 10), QPointF(20, 6), QPointF(24, 10)}));
        break;
    }
    case P::Shield:
        p.drawPath([] {
            QPainterPath path;
            path.moveTo(20, 7);
            path.lineTo(31, 11);
            path.cubicTo(31, 23, 26, 29, 20, 33);
            // This curve mirrors the one before it about x = 20 (31 and 9, 26 and 14), so a change
            // to one side needs the same change to the other.
            path.cubicTo(14, 29, 9, 23, 9, 11);
            path.closeSubpath();
            return path;
        }());
        p.drawPolyline(QPolygonF({QPointF(15, 20), QPointF(19, 24), QPointF(26, 16)}));
        break;
    // Report has already returned above; the case is listed so that the switch names it as well.
    case P::Report: break;
    }
    return pm;
}

QIcon applicationIcon()
{
    QPixmap pm = canvas(QSize(64, 64));
    QPainter p(&pm);
    // Here the mark has white bars on a blue square, the reverse of its other uses, with a clear
    // margin of 2 pixels all round.
    drawMark(p, QRectF(2, 2, 60, 60), QColor(0x2a, 0x7a, 0xbf), QColor(255, 255, 255),
             QColor(0xf2, 0xa9, 0x00));
    return QIcon(pm);
}

} // namespace shell::pictures
