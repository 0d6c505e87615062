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
    RecordView(const ClientDataSet *ds, const QVariant *values)
        : m_ds(ds)
        , m_values(values)
    { }

    QVariant value(int fieldIndex) const { return m_values ? m_values[fieldIndex] : QVariant(); }
    QVariant value(const Field *field) const;
    QVariant value(QStringView fieldName) const; // null when the dataset has no such field
    const ClientDataSet &dataSet() const { return *m_ds; }

private:
    const ClientDataSet *m_ds;
    const QVariant *m_values;
};

} // namespace clientdata
