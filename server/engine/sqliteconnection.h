#pragma once

#include "server/engine/connection.h"

#include <functional>
#include <memory>

struct sqlite3;
class QMutex;

namespace engine {

class SqliteConnection : public Connection
{
public:
    enum class Open { ExistingOnly, CreateIfMissing };

    // Opens the file in WAL mode with a busy timeout; ExistingOnly never creates a file.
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
    // null), cannot insert into a table that has one, and cannot attach other files.
    void setClientGuard(bool on);

    // Runs a script of several statements; for the server's own scripts only, never client text.
    void executeScript(const QString &sql);

    sqlite3 *handle() const { return m_db; }

    // Functions and hooks that other layers install on every new connection (the translator's
    // SQL functions, for example).
    using Setup = std::function<void(SqliteConnection &)>;
    static void addSetup(Setup setup);

private:
    void releaseWriterLock();

    sqlite3 *m_db = nullptr;
    QString m_path;
    std::shared_ptr<QMutex> m_writerLock;
    bool m_holdsWriterLock = false;
};

// Copies a live database into a new file with SQLite's online backup.
void sqliteBackup(SqliteConnection &from, const QString &toPath);

} // namespace engine
