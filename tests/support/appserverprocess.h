#pragma once

#include <QProcess>
#include <QTemporaryDir>

// A real appserver process on an ephemeral loopback port over a temporary data folder holding the
// demo account set "demo". serverPort() is 0 when no appserver that serves is built
// (VELTOR_APPSERVER names another one).
class AppServerProcess
{
public:
    AppServerProcess();
    ~AppServerProcess();

    quint16 serverPort() const { return m_port; }
    QString dataPath() const { return m_dir.path(); }
    static QString executable();

    // The one server of a whole test program, started before its first test and stopped after
    // its last (a suite that calls these gets it).
    static quint16 port();
    static QString dataDir();

private:
    QTemporaryDir m_dir;
    QProcess m_proc;
    quint16 m_port = 0;
};
