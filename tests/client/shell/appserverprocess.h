#pragma once

#include <QProcess>
#include <QTemporaryDir>

// One appserver for the whole test program, on an ephemeral loopback port over a temporary data
// folder holding the demo account set "demo"; started before the first test and stopped after
// the last. port() is 0 when no appserver that serves is built.
class AppServerProcess
{
public:
    static quint16 port();
    static QString dataDir();

    AppServerProcess();
    ~AppServerProcess();

private:
    QTemporaryDir m_dir;
    QProcess m_proc;
    quint16 m_port = 0;
};
