#pragma once

#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <optional>

namespace schema {
struct Column;
}

namespace engine {

class StatementWatch;

enum class Dialect { Sqlite, Postgres };

// Rows of one statement, read forward. Values are null (invalid QVariant), qint64, double,
// QString or QByteArray.
// A value of the current row as the engine holds it, without a copy: text and bytes point into the
// engine's row and stay valid only until the cursor moves or the next value is asked for.
struct ValueRef {
    enum class Kind { Null, Integer, Real, Text, Blob, Variant };
    Kind kind = Kind::Variant; // Variant: ask value() (an engine without a cheaper way)
    qint64 integer = 0;
    double real = 0;
    QByteArrayView bytes; // Text: UTF-8 as stored (not checked); Blob: the bytes
};

class Cursor
{
public:
    virtual ~Cursor() = default;
    virtual bool next() = 0;
    virtual int columnCount() const = 0;
    virtual QString columnName(int i) const = 0;
    virtual QVariant value(int i) const = 0;
    virtual ValueRef valueRef(int) const { return {}; }
    // The declared type of a result column that comes straight from a table column, else empty.
    virtual QString declaredType(int i) const = 0;
    // The table and column a result column comes from, when the engine can tell; else empty.
    virtual QString originTable(int i) const = 0;
    virtual QString originColumn(int i) const = 0;
};

// One connection to one database. Every failure throws common::Error with the engine's text.
class Connection
{
public:
    virtual ~Connection() = default;
    virtual Dialect dialect() const = 0;
    virtual QString path() const = 0;

    virtual void execute(const QString &sql, const QVariantList &params = {}) = 0;
    virtual std::unique_ptr<Cursor> query(const QString &sql, const QVariantList &params = {}) = 0;
    // The first column of the first row, or null when there is no row.
    QVariant scalar(const QString &sql, const QVariantList &params = {});
    // Rows changed by the last write statement.
    virtual qint64 changes() const = 0;

    // Transactions: begin takes the write lock at once, so that read-then-write figures cannot
    // interleave with another connection's.
    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual bool inTransaction() const = 0;
    virtual void savepoint(const QString &name) = 0;
    virtual void release(const QString &name) = 0;
    virtual void rollbackTo(const QString &name) = 0;

    // The server's own statements, which an engine may prepare once and reuse. A client's text goes
    // through query() under the client guard; an engine that keeps those too keeps them apart,
    // reused only under the same guard.
    virtual void executeCached(const QString &sql, const QVariantList &params = {}) { execute(sql, params); }
    virtual std::unique_ptr<Cursor> queryCached(const QString &sql, const QVariantList &params = {})
    {
        return query(sql, params);
    }
    // Runs a script of several statements; for the server's own scripts only, never client text.
    virtual void executeScript(const QString &sql) = 0;

    // An engine that can tell whether later statements changed a row it has just inserted: the
    // row's identity in the engine after an insert (0 when the engine cannot tell), a watch on it,
    // and whether a statement since changed or deleted it (which ends the watch). An engine that
    // cannot tell answers 0 and true.
    virtual qint64 lastInsertedRow() const { return 0; }
    virtual void watchRow(const QString &table, qint64 row)
    {
        Q_UNUSED(table);
        Q_UNUSED(row);
    }
    virtual bool watchedRowChanged() { return true; }
    // What a column of a table the engine made holds after an insert bound `bound` to it (null:
    // left out of the insert), when the engine can tell without reading it.
    virtual std::optional<QVariant> insertedValue(const schema::Column &column, const QVariant &bound) const
    {
        Q_UNUSED(column);
        Q_UNUSED(bound);
        return std::nullopt;
    }

    // While on, statements a client wrote cannot read or write password columns and cannot reach
    // the engine's own settings or other files. Without usersWritable they cannot change the
    // tables that hold passwords at all.
    virtual void setClientGuard(bool on, bool usersWritable = true) = 0;
    // Statements stop (with the watch's reason as their error) when the watch says so.
    virtual void setWatch(std::shared_ptr<StatementWatch> watch) = 0;
    // Refuses every write from now on (the system database as the modules see it).
    virtual void setQueryOnly() = 0;
};

// Begins on construction and rolls back unless committed.
class Transaction
{
public:
    explicit Transaction(Connection &c)
        : m_c(c)
    {
        m_c.begin();
    }
    ~Transaction()
    {
        if (!m_done) {
            try {
                m_c.rollback();
            } catch (...) { }
        }
    }
    void commit()
    {
        m_c.commit();
        m_done = true;
    }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

private:
    Connection &m_c;
    bool m_done = false;
};

// A savepoint inside a transaction: rolled back to (and released) unless released.
class Savepoint
{
public:
    Savepoint(Connection &c, QString name)
        : m_c(c)
        , m_name(std::move(name))
    {
        m_c.savepoint(m_name);
    }
    ~Savepoint()
    {
        if (!m_done) {
            try {
                m_c.rollbackTo(m_name);
                m_c.release(m_name);
            } catch (...) { }
        }
    }
    void release()
    {
        m_c.release(m_name);
        m_done = true;
    }
    Savepoint(const Savepoint &) = delete;
    Savepoint &operator=(const Savepoint &) = delete;

private:
    Connection &m_c;
    QString m_name;
    bool m_done = false;
};

} // namespace engine
