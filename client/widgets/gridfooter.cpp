/*
 * Paints the strip of footer cells under a grid. The widget stores only a colour: each paint asks
 * the grid's horizontal header where every column stands and the grid for its footer text. A
 * change of order, width or scroll position therefore shows here once the widget is repainted.
 */
#include "client/widgets/gridfooter.h"

#include "client/widgets/datagrid.h"
#include "client/widgets/gridmodel.h"

#include <QHeaderView>
#include <QPainter>

namespace widgets {

GridFooter::GridFooter(DataGrid *grid)
    : QWidget(grid)
    , m_grid(grid)
{
    // Qt no longer clears the background before a paint, so paintEvent must fill the whole
    // rectangle, and does so before it can return for want of a model.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void GridFooter::setColor(const QColor &c)
{
    m_color = c;
    update();
}

void GridFooter::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QColor fill = m_color.isValid() ? m_color : palette().color(QPalette::Window);
    p.fillRect(rect(), fill);
    const QHeaderView *header = m_grid->horizontalHeader();
    GridModel *model = m_grid->gridModel();
    if (!model)
        return;
    // Columns start where the viewport starts, within this widget's coordinates.
    const int origin = m_grid->viewport()->geometry().left() - geometry().left();
    // Both geometries are relative to the grid: a viewport at x 30 and a footer at x 1 give an
    // origin of 29.
    const int viewportRight = origin + m_grid->viewport()->width();
    // Keeps a column scrolled partly out from painting over the space left of the viewport.
    p.setClipRect(QRect(origin, 0, viewportRight - origin, height()));
    const QColor line = fill.darker(140);
    p.setFont(m_grid->font());
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical))
            continue;
        const int x = origin + header->sectionViewportPosition(logical);
        const int w = header->sectionSize(logical);
        if (x + w < origin || x > viewportRight)
            continue;
        const QRect cell(x, 0, w, height());
        p.setPen(line);
        p.drawLine(cell.topRight(), cell.bottomRight());
        const QString text = m_grid->footerText(logical);
        if (text.isEmpty())
            continue;
        const GridColumn &c = model->gridColumn(logical);
        Qt::Alignment align = Qt::AlignLeft;
        if (c.footer == FooterKind::Sum || c.footer == FooterKind::Count)
            align = Qt::AlignRight;
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(cell.adjusted(3, 0, -3, 0), int(align | Qt::AlignVCenter) | Qt::TextSingleLine,
                   fontMetrics().elidedText(text, Qt::ElideRight, w - 6));
    }
    // The top line spans the full width, also outside the columns, so the clip has to go first.
    p.setClipping(false);
    p.setPen(line);
    p.drawLine(rect().topLeft(), rect().topRight());
}

} // namespace widgets
