#include "server/module/rowcursor.h"

#include "server/engine/connection.h"

namespace module {

RowCursor::RowCursor(QList<Field> fields, std::unique_ptr<engine::Cursor> rows, int packetSize)
    : m_fields(std::move(fields))
    , m_rows(std::move(rows))
    , m_packetSize(packetSize)
{ }

RowCursor::~RowCursor() = default;

bool RowCursor::fill()
{
    if (!m_rows)
        return false;
    if (!m_rows->next()) {
        m_rows.reset();
        return false;
    }
    QVariantList row;
    const int n = m_rows->columnCount();
    row.reserve(n);
    for (int i = 0; i < n; ++i)
        row.append(i < m_fields.size() && m_fields[i].isLong ? QVariant() : m_rows->value(i));
    m_buffer.append(std::move(row));
    return true;
}

void RowCursor::readAhead(int n)
{
    while (m_buffer.size() - m_next < n && fill()) { }
}

QList<QVariantList> RowCursor::readAheadRows() const { return m_buffer.mid(m_next); }

QCborArray RowCursor::toWire(const QVariantList &row) const
{
    QCborArray out;
    for (int i = 0; i < row.size(); ++i)
        out.append(module::toWire(m_fields[i], row[i]));
    return out;
}

QCborArray RowCursor::take(int n)
{
    QCborArray out;
    while (n < 0 || out.size() < n) {
        if (m_next >= m_buffer.size()) {
            m_buffer.clear();
            m_next = 0;
            if (!fill())
                break;
        }
        out.append(toWire(m_buffer[m_next]));
        m_buffer[m_next] = QVariantList();
        ++m_next;
    }
    return out;
}

bool RowCursor::eof()
{
    if (m_next < m_buffer.size())
        return false;
    m_buffer.clear();
    m_next = 0;
    return !fill();
}

void RowCursor::drain()
{
    while (fill()) { }
}

} // namespace module
