#pragma once

#include <QFont>
#include <QRawFont>
#include <QString>
#include <QVarLengthArray>

class QColor;
class QPainter;
class QRect;

namespace widgets {

// Draws the one line of text of a grid cell, cut with an ellipsis where it does not fit. A page
// of a grid is hundreds of cells, and laying each text out (shaping it) costs more than drawing
// it: text whose characters stand glyph by glyph (Latin, Greek, Cyrillic, CJK, kana, Hangul and
// their punctuation) and that the font itself holds is drawn from the font's glyphs and advances
// directly; anything else (a script that needs shaping, a character of a fallback font) is laid
// out by Qt as before.
class CellText
{
public:
    // `glyphs` false: every text laid out (what the glyph path is checked against).
    explicit CellText(bool glyphs = true)
        : m_glyphPath(glyphs)
    { }

    // `right`: against the right edge (numbers), else the left; `margin` inside both edges.
    void draw(QPainter *painter, const QFont &font, const QRect &rect, const QString &text, bool right,
              int margin, const QColor &color);

    // Whether a text's characters can be drawn glyph by glyph, one glyph each, without shaping.
    static bool plain(const QString &text);

private:
    bool drawPlain(QPainter *painter, const QRect &rect, const QString &text, bool right, int margin,
                   const QColor &color);
    void drawLaidOut(QPainter *painter, const QFont &font, const QRect &rect, const QString &text, bool right,
                     int margin, const QColor &color);
    void useFont(const QFont &font, QPaintDevice *device);

    bool m_glyphPath;
    QFont m_source, m_font; // as given, and as on the device
    int m_dpi = 0;
    bool m_hasFont = false;
    QRawFont m_raw;
    qreal m_ascent = 0, m_height = 0; // as the laid-out line has them
    quint32 m_ellipsis = 0;           // glyph of "…", 0 when the font has none
    qreal m_ellipsisAdvance = 0;
    QVarLengthArray<quint32, 64> m_glyphs;
    QVarLengthArray<QPointF, 64> m_advances;
};

} // namespace widgets
