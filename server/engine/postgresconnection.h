#pragma once

#include "server/engine/connection.h"

#include <QHash>

#include <memory>

struct pg_conn;

namespace engine {

// One connection to a PostgreSQL database through libpq. Statements are the engine's dialect
// with '?' (or '?N') marks for their values; the catalogue's table and column names may be
// written bare in the server's own statements (PostgreSQL would fold them to lower case), they
// are quoted in the catalogue's spelling before the statement runs.
//
// A query's rows stream: its cursor holds the row it is on, not the whole result. When another
// statement runs on the connection before a cursor has read to its end, the rest of its rows is
// received first and waits in the cursor, so several cursors may stay open at once as before.
//
// Write transactions of all connections to one database, in any process, queue on one
// transaction-scoped advisory lock taken by begin(): the same serialisation SQLite's
// BEGIN IMMEDIATE gives, so read-then-write figures (moving average cost, bill numbers) cannot
// lose an update when several appservers share the database.
class PostgresConnection : public Connection
{
public:
    // conninfo: a libpq connection string. Throws common::Error without the password in its text.
    explicit PostgresConnection(const QString &conninfo);
    ~PostgresConnection() override;

    Dialect dialect() const override { return Dialect::Postgres; }
    // The database and where it is, never the password.
    QString path() const override { return m_where; }
    void execute(const QString &sql, const QVariantList &params = {}) override;
    std::unique_ptr<Cursor> query(const QString &sql, const QVariantList &params = {}) override;
    qint64 changes() const override { return m_changes; }
    void begin() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override;
    void savepoint(const QString &name) override;
    void release(const QString &name) override;
    void rollbackTo(const QString &name) override;
    void executeScript(const QString &sql) override;
    // Client statements reach tables only through the translator, which reads password columns
    // as null and knows no function that reaches files or settings; nothing to switch here.
    void setClientGuard(bool, bool) override { }
    void setWatch(std::shared_ptr<StatementWatch> watch) override { m_watch = std::move(watch); }
    void setQueryOnly() override;

    // A connection string with its password replaced by asterisks, for logs and messages.
    static QString redacted(const QString &conninfo);
    // The statement as PostgreSQL must see it: marks as $N, bare catalogue names quoted.
    static QString prepareText(const QString &sql);

    struct Result;
    struct Stream;
    // The table and column names behind a result column (by table oid and column number).
    QString tableName(unsigned oid);
    QString columnName(unsigned oid, int column);
    // Rows received from the server that the cursors of this connection have not yet read past.
    qint64 rowsHeld() const { return *m_held; }

private:
    // Sends a statement once the connection is free.
    void send(const QString &sql, const QVariantList &params);
    std::shared_ptr<Result> run(const QString &sql, const QVariantList &params);
    // Waits until libpq can hand out a result, cancelling the statement when the watch says so;
    // true when it cancelled.
    bool await();
    // Takes the next result of the query being streamed into its waiting rows; at the end (or an
    // error, kept for the cursor) the connection is free for another statement.
    void receive(Stream &s);
    // Receives what is left of the query being streamed, for its cursor to read later, before
    // the connection runs another statement.
    void finishStream();

    pg_conn *m_pg = nullptr;
    QString m_where;
    qint64 m_changes = 0;
    std::shared_ptr<StatementWatch> m_watch;
    QHash<unsigned, QString> m_tables;
    QHash<quint64, QString> m_columns;
    Stream *m_stream = nullptr; // the query whose rows are still arriving
    int m_streamFrom = 0;       // the transaction status it was sent in
    std::shared_ptr<qint64> m_held = std::make_shared<qint64>(0);
};

} // namespace engine
