/*
 * Holds rows column by column, in plain arrays indexed by row instead of one variant per cell.
 * reset() lays out the columns, appendRow() adds a row of nulls, and the setters then fill it.
 * Reading a cell looks first at its aside flag, which points to a map of variants kept per column,
 * then at its null flag, and only then at the typed slot. The texts of a column share one
 * character buffer, so the last row can take a text of a new length in place, while in an earlier
 * row such a text goes aside.
 */
#include "client/data/rowstore.h"

#include "common/cborout.h"
#include "common/utf8.h"
#include "common/wire.h"

#include <QDate>
#include <QDateTime>

#include <limits>

namespace clientdata {

namespace {
constexpr qint64 kMsPerDay = 24 * 3600 * 1000;
} // namespace

// Decimal shares the double slots and SmallInt the 64-bit ones. Memo, Blob and any type not named
// here keep whole variants.
RowStore::Kind RowStore::kindOf(schema::FieldType t)
{
    using schema::FieldType;
    switch (t) {
    case FieldType::Integer:
    case FieldType::SmallInt: return Kind::Integer;
    case FieldType::Float:
    case FieldType::Decimal: return Kind::Double;
    case FieldType::Date: return Kind::Date;
    case FieldType::DateTime: return Kind::DateTime;
    case FieldType::Boolean: return Kind::Boolean;
    case FieldType::Text: return Kind::Text;
    case FieldType::Memo:
    case FieldType::Blob: break;
    }
    return Kind::Variant;
}

void RowStore::reset(const std::vector<schema::FieldType> &types)
{
    m_columns.clear();
    m_columns.resize(types.size());
    for (size_t i = 0; i < types.size(); ++i) {
        m_columns[i].kind = kindOf(types[i]);
        // Row r of a text column spans starts[r] to starts[r + 1], so there is always one start
        // more than rows, even in an empty store.
        if (m_columns[i].kind == Kind::Text)
            m_columns[i].starts.push_back(0);
    }
    m_rows = 0;
}

// The count is of rows still to come, on top of those held. The character buffers are left to grow
// by themselves, as a row count says nothing about text lengths.
void RowStore::reserve(qsizetype rows)
{
    const size_t n = size_t(m_rows + rows);
    // packets come one after another: room for exactly one more would copy every row each time
    const auto grow = [](auto &v, size_t size) {
        // At least doubles: with a capacity of 1000 and a need of 1001, room is made for 2000.
        if (v.capacity() < size)
            v.reserve(std::max(size, v.capacity() * 2));
    };
    for (Column &c : m_columns) {
        grow(c.null, n);
        grow(c.aside, n);
        switch (c.kind) {
        case Kind::Integer:
        case Kind::DateTime: grow(c.integers, n); break;
        case Kind::Double: grow(c.doubles, n); break;
        case Kind::Date: grow(c.days, n); break;
        case Kind::Boolean: grow(c.booleans, n); break;
        case Kind::Text: grow(c.starts, n + 1); break;
        case Kind::Variant: grow(c.variants, n); break;
        }
    }
}

// Every column gets a slot although the cell is null, so one row number indexes all its arrays.
int RowStore::appendRow()
{
    for (Column &c : m_columns) {
        c.null.push_back(true);
        c.aside.push_back(false);
        switch (c.kind) {
        case Kind::Integer:
        case Kind::DateTime: c.integers.push_back(0); break;
        case Kind::Double: c.doubles.push_back(0); break;
        case Kind::Date: c.days.push_back(0); break;
        case Kind::Boolean: c.booleans.push_back(0); break;
        // Start and end coincide at the end of the buffer: a text of length 0 that the setters can
        // still extend.
        case Kind::Text: c.starts.push_back(c.starts.back()); break;
        case Kind::Variant: c.variants.emplace_back(); break;
        }
    }
    return m_rows++;
}

QVariant RowStore::value(int row, int column) const
{
    const Column &c = m_columns[size_t(column)];
    const size_t r = size_t(row);
    // Must come before the null test: putAside() leaves the null flag as it was, so a cell with a
    // value aside may still be flagged null from appendRow().
    if (c.aside[r])
        return c.asideValues.at(row);
    if (c.null[r])
        return {};
    switch (c.kind) {
    case Kind::Integer: return QVariant(c.integers[r]);
    case Kind::Double: return QVariant(c.doubles[r]);
    case Kind::Date: return QVariant(QDate::fromJulianDay(c.days[r]));
    case Kind::DateTime: {
        const qint64 v = c.integers[r];
        return QVariant(QDateTime(QDate::fromJulianDay(v / kMsPerDay),
                                  QTime::fromMSecsSinceStartOfDay(int(v % kMsPerDay))));
    }
    case Kind::Boolean: return QVariant(c.booleans[r] != 0);
    case Kind::Text:
        // Copies the characters, because a later write may move the buffer.
        return QVariant(QString(reinterpret_cast<const QChar *>(c.chars.data() + c.starts[r]),
                                qsizetype(c.starts[r + 1] - c.starts[r])));
    case Kind::Variant: return c.variants[r];
    }
    return {};
}

void RowStore::writeValue(wire::CborOut &out, int row, int column) const
{
    const Column &c = m_columns[size_t(column)];
    const size_t r = size_t(row);
    if (c.aside[r])
        return wire::writeValue(out, c.asideValues.at(row));
    if (c.null[r])
        return out.null();
    switch (c.kind) {
    case Kind::Integer: return out.integer(c.integers[r]);
    case Kind::Double: return out.real(c.doubles[r]);
    case Kind::Boolean: return out.boolean(c.booleans[r] != 0);
    case Kind::Text:
        return out.text(QStringView(reinterpret_cast<const QChar *>(c.chars.data() + c.starts[r]),
                                    qsizetype(c.starts[r + 1] - c.starts[r])));
    case Kind::Variant: return wire::writeValue(out, c.variants[r]);
    // Dates go through a variant, so that wire::writeValue() alone decides their form.
    case Kind::Date:
    case Kind::DateTime: break;
    }
    wire::writeValue(out, value(row, column));
}

// Null gives 0, and so does a text that is not a number; the text "12.5" gives 12.5.
double RowStore::number(int row, int column) const
{
    const Column &c = m_columns[size_t(column)];
    const size_t r = size_t(row);
    if (c.aside[r] || c.kind == Kind::Text || c.kind == Kind::Variant)
        return value(row, column).toDouble();
    if (c.null[r])
        return 0;
    switch (c.kind) {
    case Kind::Integer: return double(c.integers[r]);
    case Kind::Double: return c.doubles[r];
    case Kind::Boolean: return c.booleans[r] ? 1 : 0;
    default: return value(row, column).toDouble();
    }
}

// Takes a value only if its type is exactly that of the column, so that value() returns the type
// that was stored: a qint64 5 fits an Integer column, an int 5 does not. On false the slot is
// unchanged; the flags are the caller's business either way.
bool RowStore::putTyped(Column &c, int row, const QVariant &v)
{
    const size_t r = size_t(row);
    const int t = v.typeId();
    switch (c.kind) {
    case Kind::Integer:
        if (t != QMetaType::LongLong)
            return false;
        c.integers[r] = v.toLongLong();
        return true;
    case Kind::Double:
        if (t != QMetaType::Double)
            return false;
        c.doubles[r] = v.toDouble();
        return true;
    case Kind::Date: {
        if (t != QMetaType::QDate)
            return false;
        const QDate d = v.toDate();
        const qint64 jd = d.toJulianDay();
        if (!d.isValid() || jd < std::numeric_limits<qint32>::min()
            || jd > std::numeric_limits<qint32>::max())
            return false;
        c.days[r] = qint32(jd);
        return true;
    }
    case Kind::DateTime: {
        if (t != QMetaType::QDateTime)
            return false;
        const QDateTime dt = v.toDateTime();
        // only a local wall-clock time reads back the same from its date and time
        if (!dt.isValid() || dt.timeSpec() != Qt::LocalTime || dt.date().toJulianDay() < 0
            || dt.date().toJulianDay() > std::numeric_limits<qint64>::max() / kMsPerDay - 1)
            return false;
        // Julian day 2440588 at 00:00:01 becomes 2440588 * 86400000 + 1000, which value() splits
        // again with / and %. Both round towards zero, so a negative day would split wrongly;
        // hence the lower bound above. The upper bound keeps the product from overflowing.
        c.integers[r] = dt.date().toJulianDay() * kMsPerDay + dt.time().msecsSinceStartOfDay();
        return true;
    }
    case Kind::Boolean:
        if (t != QMetaType::Bool)
            return false;
        c.booleans[r] = v.toBool() ? 1 : 0;
        return true;
    case Kind::Text: return t == QMetaType::QString && putText(c, row, v.toString());
    case Kind::Variant: c.variants[r] = v; return true;
    }
    return false;
}

// A text of the same length overwrites the old one in any row: "xyz" replaces "abc". Another
// length would shift the starts of all later rows, so it is accepted only in the last row, and
// only while the end still fits the 32-bit starts.
bool RowStore::putText(Column &c, int row, QStringView s)
{
    const size_t r = size_t(row);
    const size_t length = size_t(c.starts[r + 1] - c.starts[r]);
    if (size_t(s.size()) == length) {
        std::copy(s.utf16(), s.utf16() + s.size(), c.chars.begin() + c.starts[r]);
        return true;
    }
    // the last row may grow or shrink at the end of the buffer
    if (row == m_rows - 1 && c.starts[r + 1] == c.chars.size()
        && c.starts[r] + size_t(s.size()) <= std::numeric_limits<quint32>::max()) {
        c.chars.resize(c.starts[r]);
        c.chars.insert(c.chars.end(), s.utf16(), s.utf16() + s.size());
        c.starts[r + 1] = quint32(c.chars.size());
        return true;
    }
    return false;
}

void RowStore::putAside(Column &c, int row, const QVariant &v)
{
    c.aside[size_t(row)] = true;
    c.asideValues[row] = v;
}

// A null only sets the flag in a typed column; a text keeps its old span, which a later text of
// that length can reuse.
void RowStore::setValue(int row, int column, const QVariant &v)
{
    Column &c = m_columns[size_t(column)];
    const size_t r = size_t(row);
    const bool wasAside = c.aside[r];
    if (!v.isValid() || v.isNull()) {
        c.null[r] = true;
        if (c.kind == Kind::Variant)
            c.variants[r] = QVariant();
    } else if (putTyped(c, row, v)) {
        c.null[r] = false;
    } else {
        putAside(c, row, v);
        return;
    }
    // The cell is null or back in its slot, so the flag and the map entry must go, or reads would
    // still find the old value.
    if (wasAside) {
        c.aside[r] = false;
        c.asideValues.erase(row);
    }
}

void RowStore::readRow(int row, QVariant *out) const
{
    for (int i = 0; i < width(); ++i)
        out[i] = value(row, i);
}

void RowStore::writeRow(int row, const QVariant *values)
{
    for (int i = 0; i < width(); ++i)
        setValue(row, i, values[i]);
}

void RowStore::setInteger(int row, int column, qint64 v)
{
    Column &c = m_columns[size_t(column)];
    // A cell with a value aside takes the long way, since only setValue() clears the flag and
    // erases the entry.
    if (c.kind != Kind::Integer || c.aside[size_t(row)])
        return setValue(row, column, QVariant(v));
    c.integers[size_t(row)] = v;
    c.null[size_t(row)] = false;
}

void RowStore::setDate(int row, int column, QDate v)
{
    Column &c = m_columns[size_t(column)];
    const qint64 jd = v.toJulianDay();
    // An invalid date, or one whose Julian day exceeds 32 bits, ends up aside through setValue().
    if (c.kind != Kind::Date || c.aside[size_t(row)] || !v.isValid()
        || jd < std::numeric_limits<qint32>::min() || jd > std::numeric_limits<qint32>::max())
        return setValue(row, column, QVariant(v));
    c.days[size_t(row)] = qint32(jd);
    c.null[size_t(row)] = false;
}

void RowStore::setDouble(int row, int column, double v)
{
    Column &c = m_columns[size_t(column)];
    if (c.kind != Kind::Double || c.aside[size_t(row)])
        return setValue(row, column, QVariant(v));
    c.doubles[size_t(row)] = v;
    c.null[size_t(row)] = false;
}

// Decodes straight into the shared buffer, without a QString in between. Elsewhere means nothing
// was written and the caller must store the text another way; Invalid means the bytes were not
// valid UTF-8 and the cell is now null with an empty span.
RowStore::Put RowStore::setTextUtf8(int row, int column, QByteArrayView utf8)
{
    Column &c = m_columns[size_t(column)];
    const size_t r = size_t(row);
    if (c.kind != Kind::Text || c.aside[r] || row != m_rows - 1 || c.starts[r + 1] != c.chars.size()
        || c.starts[r] + size_t(utf8.size()) > std::numeric_limits<quint32>::max())
        return Put::Elsewhere;
    const size_t start = c.starts[r];
    c.chars.resize(start + size_t(utf8.size())); // no text has more UTF-16 units than UTF-8 bytes
    const qsizetype n = wire::decodeUtf8(utf8, c.chars.data() + start);
    // Gives back the surplus: "é" is two bytes but one unit, so the buffer grows by 2 and is cut
    // back by 1. A negative count, for invalid input, cuts back to the start.
    c.chars.resize(start + size_t(std::max<qsizetype>(n, 0)));
    c.starts[r + 1] = quint32(c.chars.size());
    c.null[r] = n < 0;
    return n < 0 ? Put::Invalid : Put::Done;
}

void RowStore::setText(int row, int column, QStringView v)
{
    Column &c = m_columns[size_t(column)];
    // A QString is built only when the text does not fit in place.
    if (c.kind != Kind::Text || c.aside[size_t(row)] || !putText(c, row, v))
        return setValue(row, column, QVariant(v.toString()));
    c.null[size_t(row)] = false;
}

} // namespace clientdata
