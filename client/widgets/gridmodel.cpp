/*
 * Lays a grid's own column descriptions over a dataset model: titles, title alignment, number
 * formats and read-only rules are answered here, the rest by DataSetModel. m_columns and the field
 * names handed to the base run in the same order, so one column number serves both. After an empty
 * list is set, the columns are built from the fields at each model reset.
 */
#include "client/widgets/gridmodel.h"

#include "client/data/clientdataset.h"
#include "client/data/field.h"
#include "client/data/numberformat.h"

namespace widgets {

using clientdata::ClientDataSet;
using clientdata::Field;

GridModel::GridModel(ClientDataSet *ds, QObject *parent)
    : DataSetModel(ds, parent)
{
    // Connected before any view: the columns are in place when the views hear of the reset.
    connect(this, &QAbstractItemModel::modelReset, this, [this] {
        if (m_auto)
            buildAutoColumns();
    });
}

void GridModel::buildAutoColumns()
{
    m_columns.clear();
    for (int i = 0; i < DataSetModel::columnCount(); ++i) {
        const Field *f = fieldOf(i);
        GridColumn c;
        c.fieldName = f ? f->fieldName() : QString();
        // Seven pixels per unit of size, within limits: size 10 gives 70, size 3 gives 21 and is
        // raised to 40, size 50 gives 350 and is cut to 200. Kinds of field not handled here keep
        // GridColumn's default width.
        if (f && f->isText() && f->size() > 0)
            c.width = std::clamp(f->size() * 7, 40, 200);
        else if (f && (f->isNumeric() || f->isDate()))
            c.width = 80;
        m_columns.append(c);
    }
}

void GridModel::setGridColumns(const QList<GridColumn> &columns)
{
    // Flag and list are set before setColumns(), so that a model reset raised there finds them in
    // place.
    m_auto = columns.isEmpty();
    m_columns = columns;
    QStringList names;
    names.reserve(columns.size());
    for (const GridColumn &c : columns)
        names.append(c.fieldName);
    setColumns(names);
}

void GridModel::updateGridColumn(int column, const GridColumn &c)
{
    if (column < 0 || column >= m_columns.size())
        return;
    // The base is not given new names here, so a changed fieldName does not bind the column to
    // another field.
    m_columns[column] = c;
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
    // With no rows the last index would ask for row -1.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, column), index(rowCount() - 1, column));
}

void GridModel::setFooter(int column, catalogue::FooterKind kind, const QString &text)
{
    if (column < 0 || column >= m_columns.size())
        return;
    m_columns[column].footer = kind;
    m_columns[column].footerText = text;
}

void GridModel::setReadOnly(bool on) { m_readOnly = on; }

QString GridModel::title(int column) const
{
    if (column < 0 || column >= m_columns.size())
        return {};
    const GridColumn &c = m_columns[column];
    if (!c.title.isEmpty())
        return c.title;
    const Field *f = fieldOf(column);
    return f ? f->displayLabel() : c.fieldName;
}

QString GridModel::numberFormat(int column) const
{
    if (column >= 0 && column < m_columns.size() && !m_columns[column].displayFormat.isEmpty())
        return m_columns[column].displayFormat;
    const Field *f = fieldOf(column);
    return f ? f->displayFormat() : QString();
}

QString GridModel::displayText(int row, int column) const
{
    const Field *f = fieldOf(column);
    if (!f || !f->isActive() || row < 0 || row >= dataSet()->recordCount())
        return {};
    const QString &own = m_columns.at(column).displayFormat;
    if (!own.isEmpty() && f->isNumeric() && !f->onGetText()) {
        const QVariant v = dataSet()->valueAt(row, f->index());
        return v.isNull() ? QString() : clientdata::formatNumber(v.toDouble(), own);
    }
    return dataSet()->displayTextAt(row, f->index());
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (role == Qt::DisplayRole && index.isValid())
        return displayText(index.row(), index.column());
    return DataSetModel::data(index, role);
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < m_columns.size()) {
        if (role == Qt::DisplayRole)
            return title(section);
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(m_columns[section].titleAlignment);
    }
    return DataSetModel::headerData(section, orientation, role);
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags fl = DataSetModel::flags(index);
    // Editing is only ever taken away here: a cell the base holds as not editable stays so,
    // whatever its column says.
    if (m_readOnly
        || (index.isValid() && index.column() < m_columns.size() && m_columns[index.column()].readOnly))
        fl &= ~Qt::ItemIsEditable;
    return fl;
}

} // namespace widgets
