#pragma once

#include "server/module/fields.h"

#include <QCborArray>
#include <QList>

#include <functional>
#include <memory>
#include <vector>

namespace engine {
class Cursor;
}

namespace module {

struct RowBudget;

// The rows of an open statement, handed out packet by packet. A cursor can be drained: its
// remaining rows are read into memory and the statement is released, so that the connection can
// run other statements while the client still fetches the rest.
class RowCursor
{
public:
    // Rows read ahead count against the budget, when there is one; passing it throws common::Error.
    RowCursor(QList<Field> fields, std::unique_ptr<engine::Cursor> rows, int packetSize,
              RowBudget *budget = nullptr);
    ~RowCursor();

    const QList<Field> &fields() const { return m_fields; }
    void setFields(QList<Field> fields) { m_fields = std::move(fields); }
    int packetSize() const { return m_packetSize; }

    // Up to n rows (all remaining when n < 0), encoded for the reply; eof() tells whether any are
    // left.
    struct Packet {
        QByteArray cbor; // the rows, each a CBOR array, one after the other
        qint64 count = 0;
    };
    Packet take(int n);
    bool eof();
    void drain();

    // The next n rows encoded ahead, while the client reads the packet before them: take() hands
    // them out first. Stops early, without an error, where the rows would pass the connection's
    // budget or a packet's size; a failure of the statement is kept for the take() that reaches it.
    void prepare(int n);
    bool prepared() const { return m_prepared.count > 0 || !m_failure.isEmpty(); }

    // The first rows, read ahead so that computed columns can be typed from their values.
    void readAhead(int n);
    QList<QVariantList> readAheadRows() const;

private:
    bool fill(); // reads one row from the statement into the buffer; false at its end
    // Up to n rows (all when n < 0) onto the packet: the rows read ahead, then the statement's.
    // `rowEnds` gets where each row ends; `stop` ends the packet early (false: go on).
    void encode(Packet &p, int n, std::vector<qsizetype> *rowEnds, const std::function<bool()> &stop);
    Packet takePrepared(int n);
    static qint64 bytesOf(const QVariantList &row);
    void release(qint64 bytes);

    QList<Field> m_fields;
    std::unique_ptr<engine::Cursor> m_rows;
    QList<QVariantList> m_buffer;
    qsizetype m_next = 0; // index into m_buffer of the next row to hand out
    int m_packetSize;
    RowBudget *m_budget;
    qint64 m_bufferedBytes = 0;
    Packet m_prepared;                     // rows encoded ahead, before those of m_buffer
    std::vector<qsizetype> m_preparedEnds; // where each of them ends in m_prepared.cbor
    QString m_failure;                     // the statement failed while rows were prepared
};

} // namespace module
