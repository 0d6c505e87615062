#include "server/module/rowreader.h"

#include "common/cborout.h"
#include "common/error.h"
#include "common/wire.h"
#include "server/engine/connection.h"
#include "server/jetsql/translator.h"
#include "server/module/accountdb.h"
#include "server/module/fields.h"
#include "server/module/rowcursor.h"

#include <QCborArray>

#include <limits>

namespace module {

RowReader::RowReader(qint64 maxBufferedBytes, qint64 maxPacketBytes, int maxCursors)
    : m_maxCursors(maxCursors)
{
    m_budget.limit = maxBufferedBytes;
    m_budget.maxPacket = maxPacketBytes;
}

RowReader::~RowReader() = default;

// A missing or null parameter gives -1, which stands for all remaining rows. The upper bound keeps
// the cast to int exact.
int RowReader::packetSize(const QCborMap &params, const char *key)
{
    const QCborValue v = params.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return -1;
    if (!v.isInteger() || v.toInteger() < -1 || v.toInteger() > std::numeric_limits<int>::max())
        throw common::Error(
            QStringLiteral("parameter “%1” must be an integer from -1 to 2147483647").arg(QLatin1String(key)),
            wire::InvalidParams);
    return int(v.toInteger());
}

namespace {

// The reply of Open and Fetch, written without a value tree around the rows already encoded.
QCborValue packetReply(const QCborArray *fields, const RowCursor::Packet &rows, const qint64 *cursor,
                       bool eof)
{
    QByteArray body;
    const QByteArray fieldBytes = fields ? QCborValue(*fields).toCbor() : QByteArray();
    body.reserve(rows.cbor.size() + fieldBytes.size() + 48);
    wire::CborOut out(body);
    out.mapHead((fields ? 1 : 0) + 2 + (cursor ? 1 : 0));
    if (fields) {
        out.utf8("fields");
        out.raw(fieldBytes);
    }
    // the end is told before the rows: a client that reads every packet asks for the next one
    // before it reads this one's rows
    out.utf8("eof");
    out.boolean(eof);
    if (cursor) {
        out.utf8("cursor");
        out.integer(*cursor);
    }
    out.utf8("rows");
    out.arrayHead(quint64(rows.count));
    out.raw(rows.cbor);
    return wire::preEncoded(std::move(body));
}

} // namespace

QCborValue RowReader::open(AccountDb &db, const Provider &provider, const QString &jetSql, int packet,
                           bool readOnly)
{
    // Checked before anything runs, so even a result that would fit into one packet is refused at
    // the limit.
    if (m_maxCursors > 0 && m_cursors.size() >= m_maxCursors)
        throw common::Error(
            QStringLiteral("too many open cursors (%1): read them to their end or close them first")
                .arg(m_maxCursors));
    // Reading statements run side by side (a register's list stays open while the lines of its
    // current document are read); one that may write waits until the others have been read out.
    const bool select = db.translator().translate(jetSql).kind == jetsql::StatementKind::Select;
    // Refused before drain() and before the statement runs, so the open cursors and the data stay
    // as they were.
    if (readOnly && !select)
        throw common::Error(QStringLiteral("报表只能读取数据。"));
    if (!select)
        drain();
    jetsql::Translation translation;
    auto rows = db.clientQuery(jetSql, translation);
    QCborMap result;
    // A statement without a result set still gets the full reply shape, with cursor 0 and eof
    // true.
    if (!rows) {
        result.insert(QStringLiteral("fields"), QCborArray());
        result.insert(QStringLiteral("rows"), QCborArray());
        result.insert(QStringLiteral("cursor"), 0);
        result.insert(QStringLiteral("eof"), true);
        return result;
    }
    QList<Field> fields = describeResult(provider, translation.firstTable, *rows);
    if (readOnly)
        for (Field &f : fields)
            f.flag = schema::WriteFlag::R;
    // Each cursor keeps a pointer to m_budget and gives its bytes back when destroyed, so the
    // budget must outlive it. At least 50 rows are read ahead: a packet of 20 or -1 gives 50, one
    // of 200 gives 200.
    auto cursor = std::make_shared<RowCursor>(fields, std::move(rows), packet, &m_budget);
    // computed columns are typed from the values of the first rows
    cursor->readAhead(packet > 0 ? std::max(packet, 50) : 50);
    // Must come before take(), which empties the read-ahead rows and encodes by the cursor's
    // fields; hence setFields() follows at once.
    typeComputedFields(fields, cursor->readAheadRows());
    cursor->setFields(fields);
    QCborArray fieldList;
    for (const Field &f : fields)
        fieldList.append(f.toCbor());
    const RowCursor::Packet rowsTaken = cursor->take(packet);
    // Looks one row ahead, so a result that ends exactly with this packet is not registered and is
    // reported with cursor 0.
    const bool eof = cursor->eof();
    qint64 id = 0;
    if (!eof) {
        id = m_next++;
        m_cursors.insert(id, cursor);
        m_lastCursor = id;
        m_lastCount = packet;
    }
    return packetReply(&fieldList, rowsTaken, &id, eof);
}

QCborValue RowReader::fetch(qint64 id, std::optional<int> count)
{
    auto it = m_cursors.find(id);
    if (it == m_cursors.end()) {
        // Taking the message removes it: the first Fetch after drain() dropped the cursor learns
        // why, a second one gets the plain unknown-cursor error.
        const QString why = m_closed.take(id);
        if (!why.isEmpty())
            throw common::Error(why);
        throw common::Error(QStringLiteral("no open cursor %1").arg(id), wire::InvalidParams);
    }
    const int n = count.value_or((*it)->packetSize());
    const RowCursor::Packet rows = (*it)->take(n);
    const bool eof = (*it)->eof();
    if (eof)
        m_cursors.erase(it);
    // Remembered for prepareNext(), which expects the client to ask for the same number of rows
    // again; 0 means nothing to prepare.
    m_lastCursor = eof ? 0 : id;
    m_lastCount = n;
    return packetReply(nullptr, rows, nullptr, eof);
}

void RowReader::prepareNext()
{
    const auto it = m_cursors.constFind(std::exchange(m_lastCursor, 0));
    if (it != m_cursors.constEnd())
        (*it)->prepare(std::max(m_lastCount, kReadAheadRows));
}

// Also forgets the reason kept for a dropped cursor. An unknown id is no error.
void RowReader::close(qint64 id)
{
    m_cursors.remove(id);
    m_closed.remove(id);
}

void RowReader::drain()
{
    for (auto it = m_cursors.begin(); it != m_cursors.end();) {
        try {
            (*it)->drain();
            ++it;
        } catch (const common::Error &e) {
            // too many rows to hold (or the statement was stopped): the cursor goes, the
            // connection stays free for what the client asked now
            m_closed.insert(it.key(), e.message());
            it = m_cursors.erase(it);
        }
    }
}

// A blank filter removes the entry, so apply() returns the query unchanged again.
void FilterSet::set(const QString &dataset, const QString &filter)
{
    if (filter.trimmed().isEmpty())
        m_filters.remove(dataset.toLower());
    else
        m_filters.insert(dataset.toLower(), filter);
}

QString FilterSet::apply(const QString &dataset, const QString &jetSql) const
{
    const QString filter = m_filters.value(dataset.toLower());
    if (filter.isEmpty())
        return jetSql;
    // A closing semicolon would end the statement inside the parentheses, so it is cut off.
    QString inner = jetSql.trimmed();
    while (inner.endsWith(QLatin1Char(';')))
        inner.chop(1);
    // Both texts go in with one arg() call: chained calls would also replace a %2 inside the
    // query, as in a like pattern. The filter sees the query's result columns: "select * from T"
    // with "Qty > 0" gives "select * from (select * from T) as F where Qty > 0".
    return QStringLiteral("select * from (%1) as F where %2").arg(inner, filter);
}

} // namespace module
