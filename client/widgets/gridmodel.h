#pragma once

#include "client/data/datasetmodel.h"
#include "client/widgets/gridcolumn.h"

#include <QList>

namespace widgets {

// The table model of a DataGrid: the dataset model with the grid's own column list (titles, title
// alignment, read-only columns, number pictures that replace the field's) and a read-only switch
// for the whole grid.
class GridModel : public clientdata::DataSetModel
{
    Q_OBJECT
public:
    explicit GridModel(clientdata::ClientDataSet *ds, QObject *parent = nullptr);

    // Without columns: one per visible field of the dataset, made again whenever it opens.
    void setGridColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &gridColumns() const { return m_columns; }
    const GridColumn &gridColumn(int column) const { return m_columns.at(column); }
    // Changes a column's description in place (title, format, footer); the views are told.
    void updateGridColumn(int column, const GridColumn &c);
    // A column's footer, which no cell or title shows: set without telling the views.
    void setFooter(int column, catalogue::FooterKind kind, const QString &text);

    void setReadOnly(bool on);
    bool isReadOnly() const { return m_readOnly; }

    // The title of a column: its own, or the field's display label.
    QString title(int column) const;
    // The text a cell shows, and the number picture of a column (its own or the field's).
    QString displayText(int row, int column) const;
    QString numberFormat(int column) const;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    void buildAutoColumns();

    QList<GridColumn> m_columns;
    bool m_readOnly = false, m_auto = false;
};

} // namespace widgets
