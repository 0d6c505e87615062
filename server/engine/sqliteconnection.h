#pragma once

#include "server/engine/connection.h"

#include <functional>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;
class QMutex;

namespace engine {

class StatementWatch;

class SqliteConnection : public Connection
{
public:
    enum class Open { ExistingOnly, CreateIfMissing };

    // Opens the file in WAL mode with a busy timeout; ExistingOnly never creates a file, and a
    // file it creates is readable by its owner only. A double-quoted name that is no column is an
    // error, never a text.
    SqliteConnection(const QString &path, Open mode, int busyTimeoutMs = 30000);
    ~SqliteConnection() override;

    Dialect dialect() const override { return Dialect::Sqlite; }
    QString path() const override { return m_path; }
    void execute(const QString &sql, const QVariantList &params = {}) override;
    std::unique_ptr<Cursor> query(const QString &sql, const QVariantList &params = {}) override;
    qint64 changes() const override;
    void begin() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override;
    void savepoint(const QString &name) override;
    void release(const QString &name) override;
    void rollbackTo(const QString &name) override;

    // While on, statements a client wrote cannot read or write password columns (they read as
    // null), cannot insert into a table that has one, cannot attach other files and cannot run
    // pragmas (which show the server's paths). Without usersWritable they cannot change the
    // tables that hold passwords at all.
    void setClientGuard(bool on, bool usersWritable = true) override;

    // Statements stop (with the watch's reason as their error) when the watch says so; waits for
    // the write lock end then too.
    void setWatch(std::shared_ptr<StatementWatch> watch) override;
    const std::shared_ptr<StatementWatch> &watch() const { return m_watch; }

    // Refuses every write from now on (the system database as the modules see it).
    void setQueryOnly() override;

    // The server's own statements, prepared once per connection and reused: the same text runs
    // again with new values bound. Never for a client's text (it is prepared under the client
    // guard, which a cached statement would outlive).
    void executeCached(const QString &sql, const QVariantList &params = {}) override;
    std::unique_ptr<Cursor> queryCached(const QString &sql, const QVariantList &params = {}) override;

    // Runs a script of several statements; for the server's own scripts only, never client text.
    void executeScript(const QString &sql) override;

    qint64 lastInsertedRow() const override;
    void watchRow(const QString &table, qint64 row) override;
    bool watchedRowChanged() override;
    std::optional<QVariant> insertedValue(const schema::Column &column, const QVariant &bound) const override;

    sqlite3 *handle() const { return m_db; }

    // Functions and hooks that other layers install on every new connection (the translator's
    // SQL functions, for example).
    using Setup = std::function<void(SqliteConnection &)>;
    static void addSetup(Setup setup);

    // How much of each database file connections opened from now on map into memory (0: none;
    // SQLite caps it at its own limit). A read of a mapped page costs no system call nor copy.
    static void setMemoryMap(qint64 bytes);

    // The longest text or blob a statement may make; longer ones are errors.
    static constexpr int kMaxValueBytes = 256 * 1024 * 1024;

    struct StatementCache;
    // What the client guard checks: on while a client's statement is prepared; whether the tables
    // that hold passwords may be changed at all.
    struct Guard {
        bool on = false;
        bool usersWritable = true;
    };

private:
    void releaseWriterLock();
    static void rowChanged(void *self, int op, const char *database, const char *table, long long row);
    sqlite3_stmt *cachedStatement(const QString &sql, const QVariantList &params);
    [[noreturn]] void fail() const;

    sqlite3 *m_db = nullptr;
    QString m_path;
    std::shared_ptr<QMutex> m_writerLock;
    bool m_holdsWriterLock = false;
    int m_busyTimeoutMs;
    std::shared_ptr<StatementWatch> m_watch;
    Guard m_guard;
    // prepared statements kept: the server's own, and clients' (a cache for each guard, each of
    // up to kClientStatements within kClientStatementBytes)
    static constexpr int kServerStatements = 256, kClientStatements = 32;
    static constexpr qint64 kClientStatementBytes = 512 * 1024;
    std::shared_ptr<StatementCache> m_cache;
    std::shared_ptr<StatementCache> m_clientCaches[2];
    // the row watched, and whether a statement changed or deleted it since
    QByteArray m_watchedTable;
    qint64 m_watchedRow = 0;
    bool m_watching = false, m_watchedChanged = false;
};

// Copies a live database into a new file with SQLite's online backup. An account set on
// PostgreSQL is backed up by the database's own tools: refused with an error saying so.
void sqliteBackup(Connection &from, const QString &toPath);

} // namespace engine
