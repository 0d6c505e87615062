#pragma once

#include <QAbstractTableModel>
#include <QItemSelectionModel>
#include <QPointer>
#include <QStringList>

namespace clientdata {

class ClientDataSet;
class Field;

// A table model over a client dataset, for any view: one row per dataset row in the dataset's
// order, one column per shown field. Texts come through the fields' display and edit formats and
// text handlers; an edit goes through the dataset (edit, then the field's text; the row is posted
// when the cursor leaves it). The current row follows the dataset's cursor both ways, and rows are
// fetched packet by packet as the view scrolls (canFetchMore/fetchMore). Reading a cell allocates
// nothing but the text it returns.
class DataSetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit DataSetModel(ClientDataSet *ds, QObject *parent = nullptr);

    ClientDataSet *dataSet() const { return m_ds; }
    // The fields shown, by name; empty shows every visible field in field order.
    void setColumns(const QStringList &fieldNames);
    Field *fieldOf(int column) const;
    int columnOf(QStringView fieldName) const; // -1 when not shown

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    // A header click: the dataset sorted locally by that field.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    int currentRow() const;
    // Moves the dataset's cursor (posting a changed row); false when the dataset refused.
    bool setCurrentRow(int row);
    // Keeps a view's current index and the dataset's cursor in step.
    void bindSelectionModel(QItemSelectionModel *sm,
                            QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect
                                | QItemSelectionModel::Rows);

    // The raw value of a cell.
    static constexpr int ValueRole = Qt::UserRole + 1;

Q_SIGNALS:
    void currentRowChanged(int row);
    // A dataset operation started from the view failed; an empty message is a silent refusal.
    void errorOccurred(const QString &message);

private:
    void resolveColumns();
    void onCurrentChanged(int pos);

    ClientDataSet *m_ds;
    QStringList m_names;
    QList<Field *> m_columns;
    int m_rows = 0;
    QPointer<QItemSelectionModel> m_selection;
    QItemSelectionModel::SelectionFlags m_selectionFlags;
    bool m_syncing = false;
    bool m_notifying = false; // inside a change notification: views must not fetch from here
};

} // namespace clientdata
