/*
 * Paints a grid's column titles itself instead of leaving them to the style: a raised cell, an
 * optional sort triangle and the elided title. Markers are kept by logical index, so they stay
 * with their column when it is moved. They are only drawn here; nothing in this class sorts.
 */
#include "client/widgets/gridheader.h"

#include <QPainter>
#include <QPainterPath>

namespace widgets {

namespace {
constexpr int kMarkerWidth = 12;
constexpr int kTextMargin = 3;
} // namespace

GridHeader::GridHeader(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    // A header view created on its own is not clickable by default, and would then report no
    // section clicks.
    setSectionsClickable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void GridHeader::setMarker(int logicalIndex, SortMarker marker)
{
    // None is stored as absence, so markers() holds just the columns that show a triangle.
    if (marker == SortMarker::None)
        m_markers.remove(logicalIndex);
    else
        m_markers.insert(logicalIndex, marker);
    updateSection(logicalIndex);
}

void GridHeader::clearMarkers()
{
    // The indexes are copied before the hash is emptied, as they are still needed to repaint those
    // sections.
    const QList<int> marked = m_markers.keys();
    m_markers.clear();
    for (int i : marked)
        updateSection(i);
}

void GridHeader::setFixedColor(const QColor &c)
{
    m_fixedColor = c;
    // The sections are painted on the viewport, so that is the widget to refresh.
    viewport()->update();
}

QSize GridHeader::sectionSizeFromContents(int logicalIndex) const
{
    QSize s = QHeaderView::sectionSizeFromContents(logicalIndex);
    s.setHeight(std::max(s.height(), fontMetrics().height() + 6));
    return s;
}

void GridHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    // The painter is shared by all sections; the pen, font and antialiasing set below must not
    // leak into the next one.
    painter->save();
    const QColor fill = m_fixedColor.isValid() ? m_fixedColor : palette().color(QPalette::Button);
    painter->fillRect(rect, fill);
    // A raised cell: light top-left, dark bottom-right, as the data area's grid lines continue.
    painter->setPen(fill.lighter(130));
    painter->drawLine(rect.topLeft(), rect.topRight());
    painter->drawLine(rect.topLeft(), rect.bottomLeft());
    // The dark edges come second and so win the two corners they share with the light ones.
    painter->setPen(fill.darker(160));
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    painter->drawLine(rect.topRight(), rect.bottomRight());

    QRect textRect = rect.adjusted(kTextMargin, 1, -kTextMargin, -1);
    const SortMarker m = marker(logicalIndex);
    if (m != SortMarker::None) {
        // In a section spanning x 0 to 99 the text area ends at 96, the triangle takes 87 to 93,
        // and the title is then cut back to end at 84.
        const QRect markRect(textRect.right() - kMarkerWidth + 3, rect.center().y() - 3, 7, 6);
        textRect.setRight(textRect.right() - kMarkerWidth);
        QPainterPath tri;
        if (m == SortMarker::Ascending) {
            tri.moveTo(markRect.left(), markRect.bottom());
            tri.lineTo(markRect.right(), markRect.bottom());
            tri.lineTo(markRect.center().x() + 0.5, markRect.top());
        } else {
            tri.moveTo(markRect.left(), markRect.top());
            tri.lineTo(markRect.right(), markRect.top());
            tri.lineTo(markRect.center().x() + 0.5, markRect.bottom());
        }
        tri.closeSubpath();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->fillPath(tri, palette().color(QPalette::ButtonText));
    }

    // The model's alignment wins over the header's default; one that is only horizontal gets
    // vertical centring added.
    const QVariant align =
        model() ? model()->headerData(logicalIndex, orientation(), Qt::TextAlignmentRole) : QVariant();
    Qt::Alignment a = align.isValid() ? align.value<Qt::Alignment>() : defaultAlignment();
    if (!(a & Qt::AlignVertical_Mask))
        a |= Qt::AlignVCenter;
    const QString text = model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    painter->setPen(palette().color(QPalette::ButtonText));
    painter->setFont(font());
    painter->drawText(textRect, int(a) | Qt::TextSingleLine,
                      fontMetrics().elidedText(text, Qt::ElideRight, textRect.width()));
    painter->restore();
}

} // namespace widgets
