#pragma once

#include <QString>

namespace shell {

// Where the client keeps its INI files: the folder of the client program, unless an override
// folder is given (the command-line option --config-dir, or the environment variable
// VELTOR_CLIENT_DIR), so that tests and several users on one machine can keep their own. Run
// from the folder the Debian package installs it to, which its users cannot write, the client
// keeps them per user in ~/.config/veltor, and reads the server's address from the computer's
// /etc/veltor/SysConfig.ini until the user picks another.
class ClientPaths
{
public:
    // The override folder; an empty text goes back to the program's folder.
    static void setBaseDir(const QString &dir);
    static QString baseDir();

    static QString sysConfigFile();    // SysConfig.ini
    static QString systemDir();        // System
    static QString loginIniFile();     // System/Login.ini
    static QString systemSetIniFile(); // System/SystemSet.ini
    static QString productIniFile();   // Product.ini (product settings, optional)
    static QString helpFile();         // help.chm
    // The computer's SysConfig.ini, read while the user has none; empty unless the settings are
    // kept per user.
    static QString sharedSysConfigFile();

    // The folder the package installs the program to (tests point it at their own).
    static void setPackageProgramDir(const QString &dir);
};

} // namespace shell
