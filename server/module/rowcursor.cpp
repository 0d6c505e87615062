#include "server/module/rowcursor.h"

#include "common/cborout.h"
#include "common/error.h"
#include "server/engine/connection.h"
#include "server/module/rowreader.h"

#include <utility>

namespace module {

RowCursor::RowCursor(QList<Field> fields, std::unique_ptr<engine::Cursor> rows, int packetSize,
                     RowBudget *budget)
    : m_fields(std::move(fields))
    , m_rows(std::move(rows))
    , m_packetSize(packetSize)
    , m_budget(budget)
{ }

// Rows never fetched still count in the budget, which outlives this cursor, so their bytes are
// given back here.
RowCursor::~RowCursor() { release(m_bufferedBytes); }

// About what a row takes in memory: enough to keep a connection's rows within its budget.
qint64 RowCursor::bytesOf(const QVariantList &row)
{
    // A row of one number and a ten-character string counts 32 + 16 + 16 + 20 = 84. encode() gives
    // back the same sum that fill() added, so the estimate must depend on the row's values alone.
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
        // Dropping the statement marks the end: later calls see no m_rows and return false without
        // stepping it again.
        m_rows.reset();
        return false;
    }
    QVariantList row;
    const int n = m_rows->columnCount();
    row.reserve(n);
    // Long columns are kept as null and never read here, so a large memo or blob does not enter
    // the buffer.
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

void RowCursor::encode(Packet &p, int n, std::vector<qsizetype> *rowEnds, const std::function<bool()> &stop)
{
    wire::CborOut out(p.cbor);
    const auto ended = [&] {
        if (rowEnds)
            rowEnds->push_back(p.cbor.size());
        return stop();
    };
    // the rows read ahead first, from their values
    for (; (n < 0 || p.count < n) && m_next < m_buffer.size();) {
        const QVariantList &row = m_buffer[m_next];
        out.arrayHead(quint64(row.size()));
        for (int i = 0; i < row.size(); ++i)
            writeWire(out, m_fields[i], row[i]);
        release(bytesOf(row));
        m_buffer[m_next] = QVariantList();
        ++m_next;
        ++p.count;
        if (ended())
            return;
    }
    if (m_next < m_buffer.size())
        return;
    m_buffer.clear();
    m_next = 0;
    // then straight from the statement, without values in between
    while ((n < 0 || p.count < n) && m_rows) {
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
        ++p.count;
        if (ended())
            return;
    }
}

// Takes whole rows off the front of the prepared bytes. With ends 10, 25 and 40, taking two rows
// cuts at 25 and leaves one row ending at 15.
RowCursor::Packet RowCursor::takePrepared(int n)
{
    Packet p;
    const qint64 k = n < 0 ? m_prepared.count : std::min<qint64>(n, m_prepared.count);
    if (k <= 0)
        return p;
    const qsizetype cut = m_preparedEnds[size_t(k - 1)];
    if (k == m_prepared.count) {
        p = std::exchange(m_prepared, Packet());
        m_preparedEnds.clear();
    } else {
        p.cbor = m_prepared.cbor.first(cut);
        p.count = k;
        m_prepared.cbor.remove(0, cut);
        m_prepared.count -= k;
        m_preparedEnds.erase(m_preparedEnds.begin(), m_preparedEnds.begin() + k);
        for (qsizetype &end : m_preparedEnds)
            end -= cut;
    }
    // Prepared rows are counted by their encoded size, so the cut is exactly what they held.
    release(cut);
    return p;
}

RowCursor::Packet RowCursor::take(int n)
{
    // a packet the client could not take in one message is refused, not sent
    const auto tooBig = [this](const Packet &p) {
        return m_budget && m_budget->maxPacket > 0 && p.cbor.size() > m_budget->maxPacket;
    };
    const auto refuse = [this] {
        throw common::Error(QStringLiteral("结果太大：一次最多传送 %1 MB 的行，请分批读取。")
                                .arg(m_budget->maxPacket / (1024 * 1024)));
    };
    Packet p = takePrepared(n);
    if (tooBig(p))
        refuse();
    // Prepared rows that remain, or a packet already full, end it here. With n = 0 this returns an
    // empty packet without touching the statement.
    if (m_prepared.count > 0 || (n >= 0 && p.count >= n))
        return p;
    if (!m_failure.isEmpty()) {
        if (p.count > 0)
            return p; // the failure comes with the next packet
        // Cleared as it is thrown, so the client hears of a kept failure once.
        throw common::Error(std::exchange(m_failure, QString()));
    }
    encode(p, n, nullptr, [&] {
        if (tooBig(p))
            refuse();
        return false;
    });
    return p;
}

// Does nothing for n = -1, since all remaining rows would have to be held, nor while earlier
// prepared rows or a kept failure wait to be taken.
void RowCursor::prepare(int n)
{
    if (n <= 0 || prepared())
        return;
    // Checked after each row, so the row that crosses the packet size stays prepared; take() then
    // refuses the packet just as it would have without preparing.
    const auto full = [this] {
        return (m_budget && m_budget->limit > 0 && m_budget->used >= m_budget->limit)
            || (m_budget && m_budget->maxPacket > 0 && m_prepared.cbor.size() > m_budget->maxPacket);
    };
    if (full())
        return;
    qsizetype counted = 0; // bytes of the prepared rows already held against the budget
    // Only the growth since the last call is added, because the byte array keeps growing while
    // rows are appended.
    const auto hold = [&] {
        const qsizetype grown = m_prepared.cbor.size() - counted;
        counted = m_prepared.cbor.size();
        m_bufferedBytes += grown;
        if (m_budget)
            m_budget->used += grown;
        return full();
    };
    const auto failed = [&](const QString &why) {
        m_failure = why;
        // a row cut short by the failure is not sent
        m_prepared.cbor.truncate(m_preparedEnds.empty() ? 0 : m_preparedEnds.back());
    };
    try {
        encode(m_prepared, n, &m_preparedEnds, hold);
    } catch (const common::Error &e) {
        failed(e.message());
    } catch (const std::exception &e) {
        failed(QString::fromLocal8Bit(e.what()));
    }
    hold();
}

// The end shows only by reading one more row, which then waits in the buffer for the next take().
// A kept failure counts as not at the end, so that the client comes back and receives it.
bool RowCursor::eof()
{
    if (prepared() || m_next < m_buffer.size())
        return false;
    m_buffer.clear();
    m_next = 0;
    return !fill();
}

// Throws when the rows would pass the budget; the cursor is then incomplete and RowReader::drain()
// drops it.
void RowCursor::drain()
{
    while (fill()) { }
}

} // namespace module
