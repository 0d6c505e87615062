#include "server/module/rowcursor.h"

#include "common/cborout.h"
#include "common/error.h"
#include "server/engine/connection.h"
#include "server/module/rowreader.h"

namespace module {

RowCursor::RowCursor(QList<Field> fields, std::unique_ptr<engine::Cursor> rows, int packetSize,
                     RowBudget *budget)
    : m_fields(std::move(fields))
    , m_rows(std::move(rows))
    , m_packetSize(packetSize)
    , m_budget(budget)
{ }

RowCursor::~RowCursor() { release(m_bufferedBytes); }

// About what a row takes in memory: enough to keep a connection's rows within its budget.
qint64 RowCursor::bytesOf(const QVariantList &row)
{
    qint64 n = 32;
    for (const QVariant &v : row) {
        n += 16;
        if (v.typeId() == QMetaType::QString)
            n += 2 * v.toString().size();
        else if (v.typeId() == QMetaType::QByteArray)
            n += v.toByteArray().size();
    }
    return n;
}

void RowCursor::release(qint64 bytes)
{
    m_bufferedBytes -= bytes;
    if (m_budget)
        m_budget->used -= bytes;
}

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
    const qint64 bytes = bytesOf(row);
    if (m_budget && m_budget->limit > 0 && m_budget->used + bytes > m_budget->limit)
        throw common::Error(QStringLiteral("结果太大：一个连接在服务器上最多暂存 %1 MB 的行，请分批读取。")
                                .arg(m_budget->limit / (1024 * 1024)));
    m_bufferedBytes += bytes;
    if (m_budget)
        m_budget->used += bytes;
    m_buffer.append(std::move(row));
    return true;
}

void RowCursor::readAhead(int n)
{
    while (m_buffer.size() - m_next < n && fill()) { }
}

QList<QVariantList> RowCursor::readAheadRows() const { return m_buffer.mid(m_next); }

RowCursor::Packet RowCursor::take(int n)
{
    Packet p;
    wire::CborOut out(p.cbor);
    // a packet the client could not take in one message is refused, not sent
    const auto checkSize = [&] {
        if (m_budget && m_budget->maxPacket > 0 && p.cbor.size() > m_budget->maxPacket)
            throw common::Error(QStringLiteral("结果太大：一次最多传送 %1 MB 的行，请分批读取。")
                                    .arg(m_budget->maxPacket / (1024 * 1024)));
    };
    // the rows read ahead first, from their values
    for (; (n < 0 || p.count < n) && m_next < m_buffer.size(); ++m_next, ++p.count) {
        const QVariantList &row = m_buffer[m_next];
        QCborArray wireRow;
        for (int i = 0; i < row.size(); ++i)
            wireRow.append(module::toWire(m_fields[i], row[i]));
        out.raw(wireRow.toCborValue().toCbor());
        release(bytesOf(row));
        m_buffer[m_next] = QVariantList();
        checkSize();
    }
    if (m_next < m_buffer.size())
        return p;
    m_buffer.clear();
    m_next = 0;
    // then straight from the statement, without values in between
    for (; (n < 0 || p.count < n) && m_rows; ++p.count) {
        if (!m_rows->next()) {
            m_rows.reset();
            break;
        }
        const int width = m_rows->columnCount();
        out.arrayHead(quint64(width));
        for (int i = 0; i < width; ++i) {
            if (m_fields[i].isLong)
                out.null();
            else
                writeWire(out, m_fields[i], *m_rows, i);
        }
        checkSize();
    }
    return p;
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
