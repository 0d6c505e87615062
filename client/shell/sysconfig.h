#pragma once

#include "client/shell/clientpaths.h"

#include <QString>

namespace shell {

// Host and port of the application server.
struct ServerAddress {
    QString host;
    quint16 port = 2110;
};

// SysConfig.ini: the server the client talks to. The program writes section "hostname", key
// "hostname"; it reads the first line named "HostName" in any section (or in none), so a
// hand-written file holding only "HostName=server1" works too. The port is 2110 unless HostName
// says "host:port" or a "Port" line gives another. The shared file (the computer's, for a client
// that keeps its settings per user) is read while the user's own does not exist; the first write
// starts the user's from a copy of it.
class SysConfig
{
public:
    explicit SysConfig(QString path = ClientPaths::sysConfigFile(),
                       QString shared = ClientPaths::sharedSysConfigFile());

    const QString &path() const { return m_path; }
    // The file read: the user's, or the shared one while the user has none.
    QString readPath() const;
    bool exists() const;
    // The HostName value as written (possibly "host:port"); empty when there is none.
    QString hostName() const;
    // Writes the value under [hostname]. HostName lines elsewhere in the file go, or they would
    // hide the value written (a section-less line always comes first).
    void writeHostName(const QString &value);
    // Host and port to connect to; throws common::Error for a port that is not one.
    ServerAddress serverAddress() const;

    // "host", "host:port", "[v6]:port"; a plain IPv6 address is a host. The port value (of the
    // Port key) applies when the host text names none; empty means the default.
    static ServerAddress parseAddress(const QString &hostName, const QString &portValue = QString());

private:
    QString m_path;
    QString m_shared;
};

} // namespace shell
