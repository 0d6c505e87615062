#pragma once

#include <QCborMap>
#include <QCborValue>
#include <QHash>
#include <QString>

#include <memory>
#include <optional>

namespace module {

class AccountDb;
class RowCursor;
struct Provider;

// The memory the rows of one connection's cursors may take.
struct RowBudget {
    qint64 limit = 0; // bytes held for all cursors; 0: no limit
    qint64 used = 0;
    qint64 maxPacket = 0; // bytes of one packet of rows; 0: no limit
};

// The open cursors of one module instance: Open, Fetch and CloseCursor of the protocol. The rows
// they hold in memory stay within the connection's budget: a cursor that would pass it while its
// rows are read ahead is closed, and its next Fetch says why.
class RowReader
{
public:
    // maxCursors: cursors kept open at once (0: no limit); an Open past it is refused.
    explicit RowReader(qint64 maxBufferedBytes = 0, qint64 maxPacketBytes = 0, int maxCursors = 0);
    ~RowReader();

    // A packet size (or Fetch count) parameter: absent or null is -1 (all rows); anything but an
    // integer from -1 to 2^31 - 1 is refused.
    static int packetSize(const QCborMap &params, const char *key);

    // Runs a client's statement and answers fields, the first packet and a cursor for the rest.
    // With readOnly, a statement that is not a SELECT is refused before it runs.
    QCborValue open(AccountDb &db, const Provider &provider, const QString &jetSql, int packetSize,
                    bool readOnly = false);
    QCborValue fetch(qint64 cursor, std::optional<int> count);
    void close(qint64 cursor);
    // Reads the rest of every open cursor, so that the connection is free for a new statement.
    void drain();
    // Between requests: encodes the next packet of the cursor read last, of the size asked last
    // (at least kReadAheadRows: a client that reads every row asks for larger packets after the
    // first), so that its Fetch is answered at once.
    void prepareNext();
    static constexpr int kReadAheadRows = 256;

private:
    RowBudget m_budget;
    QHash<qint64, std::shared_ptr<RowCursor>> m_cursors;
    QHash<qint64, QString> m_closed; // cursors closed while draining: why
    qint64 m_next = 1;
    int m_maxCursors = 0;
    qint64 m_lastCursor = 0; // the cursor a packet was last taken from, while it has rows left
    int m_lastCount = 0;     // and how many rows that packet asked for
};

// Filters set with SetFilter, by dataset name.
class FilterSet
{
public:
    void set(const QString &dataset, const QString &filter);
    // The statement restricted by the dataset's filter, if it has one.
    QString apply(const QString &dataset, const QString &jetSql) const;

private:
    QHash<QString, QString> m_filters; // lower-case dataset name → filter text
};

} // namespace module
