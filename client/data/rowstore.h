#pragma once

#include "schema/catalogue.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <unordered_map>
#include <vector>

namespace wire {
class CborOut;
}

namespace clientdata {

// The rows of a client dataset, stored by column in the column's own type: integers, numbers,
// dates and yes/no as plain values, texts one after another in one UTF-16 buffer per column,
// memos and blobs as variants. A list of 100,000 lines thus takes little more than its values.
// A value that does not fit its column's type (a text of another length written over a stored
// one, a date-time of another time zone) is kept aside as it is, so every value reads back as
// it was written.
class RowStore
{
public:
    // Empties the store and gives it one column per type.
    void reset(const std::vector<schema::FieldType> &types);
    void clear() { reset({}); }
    void reserve(qsizetype rows);

    int rowCount() const { return m_rows; }
    int width() const { return int(m_columns.size()); }

    // A new row at the end, every value null; returns its number.
    int appendRow();

    QVariant value(int row, int column) const;
    void setValue(int row, int column, const QVariant &v);
    // The value as a number (null and text 0), without making a variant when it is one.
    double number(int row, int column) const;

    // A value written as wire::writeValue(out, value(row, column)) writes it, without the variant.
    void writeValue(wire::CborOut &out, int row, int column) const;

    // A whole row to and from `width()` variants.
    void readRow(int row, QVariant *out) const;
    void writeRow(int row, const QVariant *values);

    // Typed writes for a row being filled (the column's type must match; null is setNull).
    void setInteger(int row, int column, qint64 v);
    void setDouble(int row, int column, double v);
    void setDate(int row, int column, QDate v);
    void setText(int row, int column, QStringView v);
    // A text of the row being filled (the last one), from UTF-8 straight into its column: Done;
    // Elsewhere when the column does not take it so (write it with setText); Invalid when the
    // bytes are not whole UTF-8 (the cell is then null).
    enum class Put { Done, Elsewhere, Invalid };
    Put setTextUtf8(int row, int column, QByteArrayView utf8);

private:
    enum class Kind : quint8 { Integer, Double, Date, DateTime, Boolean, Text, Variant };
    struct Column {
        Kind kind = Kind::Variant;
        std::vector<bool> null;  // per row
        std::vector<bool> aside; // per row: the value is in `asideValues`
        std::unordered_map<int, QVariant> asideValues;
        std::vector<qint64> integers; // Integer, DateTime (ms from the epoch of Julian days)
        std::vector<double> doubles;
        std::vector<qint32> days; // Date: Julian day
        std::vector<quint8> booleans;
        std::vector<char16_t> chars; // Text: the texts one after another
        std::vector<quint32> starts; // Text: start of each row's text; one more than rows
        std::vector<QVariant> variants;
    };

    static Kind kindOf(schema::FieldType t);
    // Writes `v` typed when it fits the column; false when it must go aside.
    bool putTyped(Column &c, int row, const QVariant &v);
    bool putText(Column &c, int row, QStringView s);
    void putAside(Column &c, int row, const QVariant &v);

    std::vector<Column> m_columns;
    int m_rows = 0;
};

} // namespace clientdata
