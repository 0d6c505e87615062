#pragma once

#include <QColor>
#include <QWidget>

namespace widgets {

class DataGrid;

// The footer row of a DataGrid, below its rows: one cell per column, aligned with the columns as
// they scroll and resize, showing what DataGrid::footerText gives. Sums come from the dataset's
// running totals, so a repaint costs the same for ten rows or a hundred thousand.
class GridFooter : public QWidget
{
    Q_OBJECT
public:
    explicit GridFooter(DataGrid *grid);

    void setColor(const QColor &c);
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DataGrid *m_grid;
    QColor m_color;
};

} // namespace widgets
