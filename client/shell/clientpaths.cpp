#include "client/shell/clientpaths.h"

#include <QCoreApplication>
#include <QDir>

namespace shell {

namespace {
QString &overrideDir()
{
    static QString dir;
    return dir;
}
} // namespace

void ClientPaths::setBaseDir(const QString &dir) { overrideDir() = dir; }

QString ClientPaths::baseDir()
{
    if (!overrideDir().isEmpty())
        return QDir(overrideDir()).absolutePath();
    const QString env = qEnvironmentVariable("VELTOR_CLIENT_DIR");
    if (!env.isEmpty())
        return QDir(env).absolutePath();
    return QCoreApplication::applicationDirPath();
}

QString ClientPaths::sysConfigFile() { return baseDir() + QStringLiteral("/SysConfig.ini"); }
QString ClientPaths::systemDir() { return baseDir() + QStringLiteral("/System"); }
QString ClientPaths::loginIniFile() { return systemDir() + QStringLiteral("/Login.ini"); }
QString ClientPaths::systemSetIniFile() { return systemDir() + QStringLiteral("/SystemSet.ini"); }
QString ClientPaths::productIniFile() { return baseDir() + QStringLiteral("/Product.ini"); }
QString ClientPaths::helpFile() { return baseDir() + QStringLiteral("/help.chm"); }

} // namespace shell
