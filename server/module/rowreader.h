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

// The open cursors of one module instance: Open, Fetch and CloseCursor of the protocol.
class RowReader
{
public:
    RowReader();
    ~RowReader();

    // Runs a client's statement and answers fields, the first packet and a cursor for the rest.
    // With readOnly, a statement that is not a SELECT is refused before it runs.
    QCborMap open(AccountDb &db, const Provider &provider, const QString &jetSql, int packetSize,
                  bool readOnly = false);
    QCborMap fetch(qint64 cursor, std::optional<int> count);
    void close(qint64 cursor);
    // Reads the rest of every open cursor, so that the connection is free for a new statement.
    void drain();

private:
    QHash<qint64, std::shared_ptr<RowCursor>> m_cursors;
    qint64 m_next = 1;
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
