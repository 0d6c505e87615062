#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace clientdata {
class RemoteConnection;
}

namespace shell {
class DataModules;
class TSystemFunctionRight;
} // namespace shell

namespace batch {

// Where and as whom the command-line client works.
struct ConnectionSettings {
    QString host = QStringLiteral("127.0.0.1");
    quint16 port = 2110;
    QString account;
    QString user;
    QString password;
};

// A logged-in session of the command-line client: the data modules of the desktop, bound to an
// account set, logged in as a user whose rights are read as the desktop reads them. The server
// checks the password; the rights gate each command as they gate the desktop's menu items.
class BatchSession
{
public:
    BatchSession();
    ~BatchSession();
    BatchSession(const BatchSession &) = delete;
    BatchSession &operator=(const BatchSession &) = delete;

    // Connects (BatchFailure Connection when the server cannot be reached), binds the account set
    // and logs in (BatchFailure Refused when either is refused).
    void open(const ConnectionSettings &settings);
    clientdata::RemoteConnection &connection();

    // Throws BatchFailure Refused unless the user holds the right of one of the menu items.
    void requireRight(const QStringList &menus, const QString &caption) const;

private:
    std::unique_ptr<shell::DataModules> m_modules;
    std::unique_ptr<shell::TSystemFunctionRight> m_rights;
};

} // namespace batch
