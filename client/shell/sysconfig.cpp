/*
 * Finds the settings file that applies, reads or writes the server name in it, and splits that
 * name into host and port. readPath() chooses the file afresh on each call, so a user's file that
 * has just been created takes effect at once.
 */
#include "client/shell/sysconfig.h"

#include "client/data/remoteconnection.h"
#include "client/shell/inifile.h"
#include "common/error.h"

#include <QFile>

namespace shell {

namespace {

const QString kSection = QStringLiteral("hostname");
const QString kKey = QStringLiteral("hostname");

quint16 portOf(const QString &text)
{
    bool ok = false;
    // toUInt fails on an empty text, so "server1:" with nothing after the colon is an error and
    // does not fall back to the default port.
    const uint port = text.trimmed().toUInt(&ok);
    if (!ok || port == 0 || port > 65535)
        throw common::Error(QStringLiteral("SysConfig.ini 中的端口“%1”无效。").arg(text));
    return quint16(port);
}

} // namespace

SysConfig::SysConfig(QString path, QString shared)
    : m_path(std::move(path))
    , m_shared(std::move(shared))
{ }

QString SysConfig::readPath() const
{
    // When neither file exists the user's path is returned, so a first write creates the user's
    // file.
    if (IniFile(m_path).exists() || m_shared.isEmpty() || !IniFile(m_shared).exists())
        return m_path;
    return m_shared;
}

bool SysConfig::exists() const { return IniFile(readPath()).exists(); }

QString SysConfig::hostName() const
{
    return IniFile(readPath()).firstValue(QStringLiteral("HostName")).value_or(QString());
}

void SysConfig::writeHostName(const QString &value)
{
    // the shared file's other lines (a Port, the administrator's notes) carry over
    const QString from = readPath();
    // The paths differ only while the user's file does not exist, which QFile::copy needs because
    // it does not overwrite.
    if (from != m_path && !QFile::copy(from, m_path))
        throw common::Error(QStringLiteral("无法把 %1 复制到 %2。").arg(from, m_path));
    IniFile ini(m_path);
    ini.writeString(kSection, kKey, value);
    ini.removeKeyOutside(kSection, QStringLiteral("HostName"));
}

ServerAddress SysConfig::serverAddress() const
{
    IniFile ini(readPath());
    return parseAddress(ini.firstValue(QStringLiteral("HostName")).value_or(QString()),
                        ini.firstValue(QStringLiteral("Port")).value_or(QString()));
}

ServerAddress SysConfig::parseAddress(const QString &hostName, const QString &portValue)
{
    ServerAddress a;
    a.port = clientdata::RemoteConnection::kDefaultPort;
    // The Port value is checked even when the host text brings its own port, so an invalid one
    // throws in either case.
    if (!portValue.trimmed().isEmpty())
        a.port = portOf(portValue);
    const QString t = hostName.trimmed();
    if (t.startsWith(u'[')) {
        const qsizetype close = t.indexOf(u']');
        if (close < 0) {
            a.host = t;
            return a;
        }
        // For "[::1]:2111" the bracket closes at 4, so mid(1, 3) gives "::1" and the rest ":2111"
        // gives the port.
        a.host = t.mid(1, close - 1);
        const QString rest = t.mid(close + 1);
        if (rest.startsWith(u':'))
            a.port = portOf(rest.mid(1));
        return a;
    }
    // Exactly one colon separates host and port. "fe80::1" has two and is taken whole as a host
    // below.
    if (t.count(u':') == 1) {
        const qsizetype colon = t.indexOf(u':');
        a.host = t.left(colon).trimmed();
        a.port = portOf(t.mid(colon + 1));
        return a;
    }
    a.host = t;
    return a;
}

} // namespace shell
