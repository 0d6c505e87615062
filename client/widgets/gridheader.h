#pragma once

#include <QColor>
#include <QHash>
#include <QHeaderView>

namespace widgets {

enum class SortMarker { None, Ascending, Descending };

// The title row of a DataGrid: titles aligned per column on the grid's fixed-area colour, and a
// sort marker on any number of columns at once.
class GridHeader : public QHeaderView
{
    Q_OBJECT
public:
    explicit GridHeader(QWidget *parent = nullptr);

    void setMarker(int logicalIndex, SortMarker marker);
    SortMarker marker(int logicalIndex) const { return m_markers.value(logicalIndex, SortMarker::None); }
    void clearMarkers();
    const QHash<int, SortMarker> &markers() const { return m_markers; }

    void setFixedColor(const QColor &c);
    QColor fixedColor() const { return m_fixedColor; }

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;

private:
    QHash<int, SortMarker> m_markers;
    QColor m_fixedColor;
};

} // namespace widgets
