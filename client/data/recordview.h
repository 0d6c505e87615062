#pragma once

#include <QStringView>
#include <QVariant>

namespace clientdata {

class ClientDataSet;
class Field;

// Read access to one row of a dataset without moving its cursor: what text handlers and row
// filters see. Valid only while the call that hands it out runs.
class RecordView
{
public:
    // A row held as variants (an edit buffer), or a stored row of the dataset.
    RecordView(const ClientDataSet *ds, const QVariant *values)
        : m_ds(ds)
        , m_values(values)
    { }
    RecordView(const ClientDataSet *ds, int storedRow)
        : m_ds(ds)
        , m_row(storedRow)
    { }

    QVariant value(int fieldIndex) const;
    QVariant value(const Field *field) const;
    QVariant value(QStringView fieldName) const; // null when the dataset has no such field
    const ClientDataSet &dataSet() const { return *m_ds; }

private:
    const ClientDataSet *m_ds;
    const QVariant *m_values = nullptr;
    int m_row = -1;
};

} // namespace clientdata
