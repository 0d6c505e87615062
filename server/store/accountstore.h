#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace engine {
class Connection;
class SqliteConnection;
} // namespace engine

namespace store {

struct AccountSetInfo {
    QString code;
    QString name;
    QString companyName;
};

// The server's data folder: the system database QxSys.db that lists the account sets, and one
// folder per account set holding its QxData.db. An account-set code is a folder name, so only
// [A-Za-z0-9_-]{1,20} is accepted, and only listed account sets are opened. Every failure
// throws common::Error with a text for the user.
class AccountStore
{
public:
    explicit AccountStore(QString dataDir);

    const QString &dataDir() const { return m_dataDir; }
    QString systemDbPath() const;
    QString accountSetPath(const QString &code) const;

    static bool isValidCode(const QString &code);

    // Creates the data folder and the system database when missing; safe to call again.
    void init();
    bool isInitialised() const;

    QList<AccountSetInfo> list() const;
    bool isListed(const QString &code) const;

    // Makes a new account set from the layout with the rows a fresh set needs (and sample base
    // data when demo is set) and lists it. Nothing is left behind when it fails. With a
    // PostgreSQL connection string the account set is made in that (existing, empty) database;
    // the system database records the engine and where it is, the connection string itself
    // (password and all) stays in a file of the account set's folder that only the server reads.
    void create(const QString &code, const QString &name, const QString &companyName = {}, bool demo = false,
                const QString &postgres = {});

    // Lists an account set that is already in a PostgreSQL database (made by another server's
    // create() or migrate()), so that several servers serve it.
    void attach(const QString &code, const QString &name, const QString &postgres);

    // The modules read the system database only: their connection refuses every write.
    enum class Access { ReadWrite, ReadOnly };
    std::unique_ptr<engine::SqliteConnection> openSystem(Access access = Access::ReadWrite) const;
    // Opens a listed account set whose file (or database) exists; never creates one.
    std::unique_ptr<engine::Connection> openAccountSet(const QString &code) const;
    // The engine that holds a listed account set, and where (a PostgreSQL connection string
    // without its password; the file path for SQLite).
    struct Location {
        bool postgres = false;
        QString where;
    };
    Location location(const QString &code) const;

    // Copies a listed account set into another engine and makes that the one it is served from:
    // into the empty PostgreSQL database of `postgres`, or back into an SQLite file in its folder
    // when `postgres` is empty. Every table's rows are counted and its number columns summed on
    // both sides before the switch; any difference stops it with the old engine still in use. A
    // SQLite file left behind is renamed with the date (QxData.db.YYYYMMDD-HHMMSS); a PostgreSQL
    // database left behind keeps its tables. Nobody may be writing to the account set meanwhile.
    struct MigrationTable {
        QString table;
        qint64 rows = 0;
    };
    QList<MigrationTable> migrate(const QString &code, const QString &postgres,
                                  const std::function<void(const QString &)> &progress = {});

private:
    void checkCode(const QString &code) const;
    QString postgresFile(const QString &code) const;
    QString m_dataDir;
};

// Fills a new, empty account-set database (either engine): tables, indexes, the SYS user, company
// settings and the lists every account set needs; demo adds sample base data.
void buildAccountSet(engine::Connection &c, const QString &companyName, bool demo);

} // namespace store
