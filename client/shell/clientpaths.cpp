/*
 * Works out the client's settings folder and the paths of the files in it. The override folder
 * wins, then the environment variable, then the per-user folder, and last the program's own
 * folder. Nothing is cached, so a changed override shows in the next path asked for.
 */
#include "client/shell/clientpaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace shell {

namespace {
QString &overrideDir()
{
    static QString dir;
    return dir;
}

// Starts as the folder compiled in and can be replaced at run time.
QString &packageProgramDir()
{
    static QString dir = QStringLiteral(VELTOR_PACKAGE_PROGRAM_DIR);
    return dir;
}

// Run from the package's folder, with no folder given: settings per user.
bool perUser()
{
    // The application object is tested first because applicationDirPath() needs one. The folders
    // are compared as plain text, so a trailing slash in the package folder would prevent a match.
    return overrideDir().isEmpty() && qEnvironmentVariableIsEmpty("VELTOR_CLIENT_DIR")
        && QCoreApplication::instance() && QCoreApplication::applicationDirPath() == packageProgramDir();
}
} // namespace

void ClientPaths::setBaseDir(const QString &dir) { overrideDir() = dir; }

void ClientPaths::setPackageProgramDir(const QString &dir) { packageProgramDir() = dir; }

QString ClientPaths::baseDir()
{
    if (!overrideDir().isEmpty())
        return QDir(overrideDir()).absolutePath();
    const QString env = qEnvironmentVariable("VELTOR_CLIENT_DIR");
    if (!env.isEmpty())
        return QDir(env).absolutePath();
    if (perUser()) {
        const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
            + QStringLiteral("/veltor");
        // the settings files are written without making their folder
        QDir().mkpath(dir);
        return dir;
    }
    return QCoreApplication::applicationDirPath();
}

// With a base folder of /tmp/x, the login file is /tmp/x/System/Login.ini. These functions only
// build names and do not check that the file exists.
QString ClientPaths::sysConfigFile() { return baseDir() + QStringLiteral("/SysConfig.ini"); }
QString ClientPaths::systemDir() { return baseDir() + QStringLiteral("/System"); }
QString ClientPaths::loginIniFile() { return systemDir() + QStringLiteral("/Login.ini"); }
QString ClientPaths::systemSetIniFile() { return systemDir() + QStringLiteral("/SystemSet.ini"); }
QString ClientPaths::productIniFile() { return baseDir() + QStringLiteral("/Product.ini"); }
QString ClientPaths::helpFile() { return baseDir() + QStringLiteral("/help.chm"); }

QString ClientPaths::sharedSysConfigFile()
{
    return perUser() ? QStringLiteral(VELTOR_PACKAGE_CONFIG_DIR "/SysConfig.ini") : QString();
}

} // namespace shell
