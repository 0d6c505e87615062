/*
 * Presents a ClientDataSet as a Qt table and keeps a view's current row in step with the dataset's
 * cursor. The dataset's paired signals become begin/end model calls, and m_rows, the row count
 * shown to views, is updated just before the closing call of a pair. Edits, fetches, sorts and row
 * moves go the other way, into the dataset, and a common::Error thrown there comes out as
 * errorOccurred. Model rows count from 0 and recNo from 1, so the two differ by one.
 */
#include "client/data/datasetmodel.h"

#include "client/data/clientdataset.h"
#include "common/error.h"

#include <QScopedValueRollback>

namespace clientdata {

// m_ds is a plain pointer that does not follow the dataset's lifetime, so the dataset must outlive
// any use of the model.
DataSetModel::DataSetModel(ClientDataSet *ds, QObject *parent)
    : QAbstractTableModel(parent)
    , m_ds(ds)
{
    connect(ds, &ClientDataSet::aboutToReset, this, [this] {
        // Views can call back from inside beginResetModel; while the flag is set, fetchMore and
        // the selection handler return at once. The rollback restores the earlier value instead of
        // writing false, so a nested notification does not clear the flag too soon.
        const QScopedValueRollback guard(m_notifying, true);
        beginResetModel();
    });
    connect(ds, &ClientDataSet::reset, this, [this] {
        // Columns and row count are renewed before endResetModel, because views query the model
        // again from inside that call.
        resolveColumns();
        m_rows = m_ds->recordCount();
        const QScopedValueRollback guard(m_notifying, true);
        endResetModel();
    });
    connect(ds, &ClientDataSet::rowsAboutToBeInserted, this, [this](int first, int last) {
        const QScopedValueRollback guard(m_notifying, true);
        beginInsertRows(QModelIndex(), first, last);
    });
    connect(ds, &ClientDataSet::rowsInserted, this, [this](int first, int last) {
        // Both bounds are inclusive: first 3 and last 5 add 3 rows. The count has to change before
        // endInsertRows, when views read rowCount again.
        m_rows += last - first + 1;
        const QScopedValueRollback guard(m_notifying, true);
        endInsertRows();
    });
    connect(ds, &ClientDataSet::rowsAboutToBeRemoved, this, [this](int first, int last) {
        const QScopedValueRollback guard(m_notifying, true);
        beginRemoveRows(QModelIndex(), first, last);
    });
    connect(ds, &ClientDataSet::rowsRemoved, this, [this](int first, int last) {
        m_rows -= last - first + 1;
        const QScopedValueRollback guard(m_notifying, true);
        endRemoveRows();
    });
    connect(ds, &ClientDataSet::rowChanged, this, [this](int pos) {
        // With no columns the right-hand index would be column -1, which is invalid, so nothing is
        // emitted.
        if (pos >= 0 && pos < m_rows && !m_columns.isEmpty())
            Q_EMIT dataChanged(index(pos, 0), index(pos, int(m_columns.size()) - 1));
    });
    connect(ds, &ClientDataSet::currentChanged, this, &DataSetModel::onCurrentChanged);
    // The dataset may already hold rows when the model is made, and the signals for those have
    // gone by.
    resolveColumns();
    m_rows = ds->recordCount();
}

void DataSetModel::setColumns(const QStringList &fieldNames)
{
    beginResetModel();
    m_names = fieldNames;
    resolveColumns();
    endResetModel();
}

// A named column the dataset does not have keeps a null entry. Column numbers thus still match
// m_names, and headerData can show the requested name; users of m_columns must test for null.
void DataSetModel::resolveColumns()
{
    m_columns.clear();
    if (m_names.isEmpty()) {
        for (Field *f : m_ds->fields())
            if (f->isVisible())
                m_columns.append(f);
        return;
    }
    for (const QString &n : std::as_const(m_names))
        m_columns.append(m_ds->findField(n));
}

Field *DataSetModel::fieldOf(int column) const
{
    return column >= 0 && column < m_columns.size() ? m_columns[column] : nullptr;
}

int DataSetModel::columnOf(QStringView fieldName) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i] && fieldName.compare(m_columns[i]->fieldName(), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int DataSetModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rows; }

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    const Field *f = fieldOf(index.column());
    // The row is checked against the dataset rather than m_rows, since the two counts change at
    // different moments.
    if (!f || !f->isActive() || index.row() >= m_ds->recordCount())
        return {};
    switch (role) {
    case Qt::DisplayRole: return m_ds->displayTextAt(index.row(), f->index());
    case Qt::EditRole: return m_ds->editTextAt(index.row(), f->index());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignVCenter | (f->isNumeric() ? Qt::AlignRight : Qt::AlignLeft));
    case ValueRole: return m_ds->valueAt(index.row(), f->index());
    default: return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    const Field *f = fieldOf(section);
    return f ? f->displayLabel() : (section < m_names.size() ? m_names[section] : QString());
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags fl = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const Field *f = fieldOf(index.column());
    if (f && f->isActive() && !f->isReadOnly() && !m_ds->isReadOnly())
        fl |= Qt::ItemIsEditable;
    return fl;
}

bool DataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    Field *f = fieldOf(index.column());
    if (role != Qt::EditRole || !f || !f->isActive() || f->isReadOnly())
        return false;
    try {
        // edit() takes no row and works on the current one, so the cursor moves first: model row 4
        // is recNo 5. If the move or edit() throws, the value is not set.
        if (m_ds->recNo() != index.row() + 1)
            m_ds->setRecNo(index.row() + 1);
        m_ds->edit();
        if (value.typeId() == QMetaType::QString)
            f->setAsString(value.toString());
        else
            f->setValue(value);
        return true;
    } catch (const common::Error &e) {
        Q_EMIT errorOccurred(e.message());
        return false;
    }
}

bool DataSetModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_ds->isActive() && !m_ds->allFetched();
}

void DataSetModel::fetchMore(const QModelIndex &parent)
{
    // A view asks again when it lays out; a fetch inside a notification would nest model changes.
    if (parent.isValid() || m_notifying)
        return;
    try {
        m_ds->fetchMore();
    } catch (const common::Error &e) {
        Q_EMIT errorOccurred(e.message());
    }
}

void DataSetModel::sort(int column, Qt::SortOrder order)
{
    const Field *f = fieldOf(column);
    // fieldOf gives null for -1, for a column out of range and for a name without a field; the
    // sort order then stays as it was.
    if (!f)
        return;
    try {
        m_ds->setSortKeys({{f->fieldName(), order == Qt::DescendingOrder}});
    } catch (const common::Error &e) {
        Q_EMIT errorOccurred(e.message());
    }
}

int DataSetModel::currentRow() const { return m_ds->recNo() - 1; }

bool DataSetModel::setCurrentRow(int row)
{
    if (row < 0 || row == currentRow())
        return true;
    try {
        m_ds->setRecNo(row + 1);
        return true;
    } catch (const common::Error &e) {
        Q_EMIT errorOccurred(e.message());
        onCurrentChanged(currentRow()); // the view goes back to where the dataset stayed
        return false;
    }
}

void DataSetModel::bindSelectionModel(QItemSelectionModel *sm, QItemSelectionModel::SelectionFlags flags)
{
    // Without this, row changes in the formerly bound selection model would still move the cursor.
    if (m_selection)
        m_selection->disconnect(this);
    m_selection = sm;
    m_selectionFlags = flags;
    if (!sm)
        return;
    connect(sm, &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
        if (m_syncing || m_notifying || !current.isValid()) // rows moving under the view
            return;
        setCurrentRow(current.row());
    });
    onCurrentChanged(currentRow());
}

void DataSetModel::onCurrentChanged(int pos)
{
    Q_EMIT currentRowChanged(pos);
    if (!m_selection || pos < 0 || pos >= m_rows)
        return;
    // Keeps the user's column, limited to those that exist: column 5 in a model of 3 becomes 2,
    // and -1, from having no current index, becomes 0.
    const int column = std::max(m_selection->currentIndex().column(), 0);
    const QModelIndex idx = index(pos, std::min(column, std::max(columnCount() - 1, 0)));
    if (m_selection->currentIndex() == idx)
        return;
    // setCurrentIndex emits currentChanged before it returns; the flag stops the handler from
    // sending the row back to the dataset.
    m_syncing = true;
    m_selection->setCurrentIndex(idx, m_selectionFlags);
    m_syncing = false;
}

} // namespace clientdata
