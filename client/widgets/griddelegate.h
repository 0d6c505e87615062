#pragma once

#include "client/widgets/celltext.h"

#include <QColor>
#include <QStyledItemDelegate>

#include <functional>

namespace clientdata {
class Field;
}

namespace widgets {

class DataGrid;

// What a cell-colour callback is told about the cell being drawn.
struct CellState {
    int row = -1;    // position in the grid, from 0
    int recNo = 0;   // the dataset's record number of that row (row + 1)
    int column = -1; // the grid's column
    clientdata::Field *field = nullptr;
    bool selected = false;   // drawn as selected (the current row of a whole-row grid)
    bool focused = false;    // the current cell of a focused grid
    bool currentRow = false; // the dataset's current row
};

// What the callback chooses; a colour left invalid keeps the grid's own.
struct CellColors {
    QColor background;
    QColor text;
};

using CellColorCallback = std::function<void(const CellState &, CellColors &)>;

// Draws the cells of a DataGrid (the window's cell colours, the ellipsis button of the current
// cell) and gives the editors of in-place editing.
class GridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit GridDelegate(DataGrid *grid);

    void setCellColorCallback(CellColorCallback cb) { m_cellColors = std::move(cb); }
    const CellColorCallback &cellColorCallback() const { return m_cellColors; }

    // The cell's colours as the callback chooses them for the given state.
    CellColors colorsFor(const QModelIndex &index, bool selected, bool focused) const;
    // Where the ellipsis button of a cell is drawn.
    static QRect buttonRect(const QRect &cell);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

Q_SIGNALS:
    void buttonClicked(const QModelIndex &index);

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    bool showsButton(const QModelIndex &index) const;

    DataGrid *m_grid;
    CellColorCallback m_cellColors;
    mutable CellText m_text;
    bool m_buttonDown = false;
};

} // namespace widgets
