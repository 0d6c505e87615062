#include "client/widgets/celltext.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>

#include <limits>

namespace widgets {

namespace {

// Characters that stand for one glyph each, drawn side by side: no combining marks, no joiners
// or direction marks, no script that shapes its letters, no surrogates.
bool standsAlone(char16_t c)
{
    if (c >= 0x20 && c < 0x7f)
        return true;
    if (c < 0xa0)
        return false; // controls
    if (c < 0x300)
        return true; // Latin-1, Latin Extended, IPA, spacing modifiers
    if (c < 0x370)
        return false; // combining diacritical marks
    if (c < 0x483)
        return true; // Greek, Cyrillic letters
    if (c < 0x48a)
        return false; // Cyrillic combining marks
    if (c < 0x530)
        return true;
    if (c < 0x2000)
        return false; // Armenian to Greek Extended: shaped scripts and marks among them
    if (c >= 0x200b && c <= 0x200f)
        return false; // zero-width characters, direction marks
    if (c >= 0x2028 && c <= 0x202e)
        return false; // separators, embeddings
    if (c >= 0x2060 && c <= 0x206f)
        return false; // invisible format characters
    if (c >= 0x20d0 && c <= 0x20ff)
        return false; // combining marks for symbols
    if (c < 0x2c00)
        return true; // punctuation, currency, letterlike, arrows, mathematics, boxes, shapes
    if (c < 0x2e80)
        return false;
    if (c >= 0x302a && c <= 0x302f)
        return false; // ideographic tone marks
    if (c >= 0x3099 && c <= 0x309a)
        return false; // kana voicing marks
    if (c < 0xa000)
        return true; // CJK radicals, punctuation, kana, bopomofo, CJK ideographs
    if (c >= 0xac00 && c <= 0xd7a3)
        return true; // Hangul syllables
    if (c >= 0xf900 && c <= 0xfaff)
        return true; // CJK compatibility ideographs
    if (c >= 0xff01 && c <= 0xffef)
        return true; // full- and half-width forms
    return false;
}

} // namespace

bool CellText::plain(const QString &text)
{
    for (const QChar c : text)
        if (!standsAlone(c.unicode()))
            return false;
    return true;
}

void CellText::useFont(const QFont &font, QPaintDevice *device)
{
    const int dpi = device ? device->logicalDpiY() : 0;
    if (m_hasFont && dpi == m_dpi && font == m_source)
        return;
    m_source = font;
    m_dpi = dpi;
    m_hasFont = true;
    // the font as it is on this device: a printer's resolution is not the screen's
    m_font = device ? QFont(font, device) : font;
    m_raw = QRawFont::fromFont(m_font);
    const QFontMetricsF metrics(m_font, device);
    m_ascent = metrics.ascent();
    m_height = metrics.ascent() + metrics.descent();
    m_ellipsis = 0;
    m_ellipsisAdvance = 0;
    if (m_raw.isValid()) {
        const QChar dots(0x2026);
        quint32 glyph = 0;
        int count = 1;
        if (m_raw.glyphIndexesForChars(&dots, 1, &glyph, &count) && count == 1 && glyph != 0) {
            QPointF advance;
            if (m_raw.advancesForGlyphIndexes(&glyph, &advance, 1)) {
                m_ellipsis = glyph;
                m_ellipsisAdvance = advance.x();
            }
        }
    }
}

void CellText::draw(QPainter *painter, const QFont &font, const QRect &rect, const QString &text, bool right,
                    int margin, const QColor &color)
{
    if (text.isEmpty())
        return;
    useFont(font, painter->device());
    if (!drawPlain(painter, rect, text, right, margin, color))
        drawLaidOut(painter, font, rect, text, right, margin, color);
}

bool CellText::drawPlain(QPainter *painter, const QRect &rect, const QString &text, bool right, int margin,
                         const QColor &color)
{
    if (!m_glyphPath || !m_raw.isValid() || !plain(text))
        return false;
    const int n = int(text.size());
    m_glyphs.resize(n);
    m_advances.resize(n + 1);
    int count = n;
    if (!m_raw.glyphIndexesForChars(text.constData(), n, m_glyphs.data(), &count) || count != n)
        return false;
    for (int i = 0; i < n; ++i)
        if (m_glyphs[i] == 0)
            return false; // a character the font lacks: another font draws it
    if (!m_raw.advancesForGlyphIndexes(m_glyphs.data(), m_advances.data(), n))
        return false;
    const qreal available = rect.width() - 2 * margin;
    qreal width = 0;
    for (int i = 0; i < n; ++i)
        width += m_advances[i].x();
    int shown = n;
    if (width > available && available > 0) {
        // as much of the text as fits with the ellipsis after it
        if (m_ellipsis == 0)
            return false;
        width = 0;
        shown = 0;
        while (shown < n && width + m_advances[shown].x() + m_ellipsisAdvance <= available)
            width += m_advances[shown++].x();
        m_glyphs[shown] = m_ellipsis;
        m_advances[shown] = QPointF(m_ellipsisAdvance, 0);
        width += m_ellipsisAdvance;
        ++shown;
    }
    // the positions, from the advances
    qreal x = 0;
    for (int i = 0; i < shown; ++i) {
        const qreal advance = m_advances[i].x();
        m_advances[i] = QPointF(x, 0);
        x += advance;
    }
    QGlyphRun run;
    run.setRawFont(m_raw);
    run.setRawData(m_glyphs.constData(), m_advances.constData(), shown);
    const qreal left = right ? rect.right() + 1 - margin - width : rect.left() + margin;
    const qreal baseline = rect.top() + (rect.height() - m_height) / 2 + m_ascent;
    painter->save();
    painter->setPen(color);
    painter->setClipRect(rect);
    painter->drawGlyphRun(QPointF(left, baseline), run);
    painter->restore();
    return true;
}

void CellText::drawLaidOut(QPainter *painter, const QFont &font, const QRect &rect, const QString &text,
                           bool right, int margin, const QColor &color)
{
    const qreal available = rect.width() - 2 * margin;
    QTextLayout layout(text, font, painter->device());
    const auto lay = [&layout] {
        QTextOption o;
        o.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(o);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(std::numeric_limits<int>::max() / 4);
        layout.endLayout();
        return line.naturalTextWidth();
    };
    qreal width = lay();
    if (width > available && available > 0) {
        layout.setText(
            QFontMetrics(font, painter->device()).elidedText(text, Qt::ElideRight, int(available)));
        width = lay();
    }
    const QTextLine line = layout.lineAt(0);
    const qreal x = right ? rect.right() + 1 - margin - width : rect.left() + margin;
    const qreal y = rect.top() + (rect.height() - line.height()) / 2;
    painter->save();
    painter->setPen(color);
    painter->setClipRect(rect);
    layout.draw(painter, QPointF(x, y));
    painter->restore();
}

} // namespace widgets
