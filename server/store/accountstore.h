#pragma once

#include <QList>
#include <QString>

#include <memory>

namespace engine {
class SqliteConnection;
}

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
    // data when demo is set) and lists it. Nothing is left behind when it fails.
    void create(const QString &code, const QString &name, const QString &companyName = {}, bool demo = false);

    // The modules read the system database only: their connection refuses every write.
    enum class Access { ReadWrite, ReadOnly };
    std::unique_ptr<engine::SqliteConnection> openSystem(Access access = Access::ReadWrite) const;
    // Opens a listed account set whose file exists; never creates one.
    std::unique_ptr<engine::SqliteConnection> openAccountSet(const QString &code) const;

private:
    void checkCode(const QString &code) const;
    QString m_dataDir;
};

// Fills a new, empty account-set database: tables, indexes, the SYS user, company settings and
// the lists every account set needs; demo adds sample base data.
void buildAccountSet(engine::SqliteConnection &c, const QString &companyName, bool demo);

} // namespace store
