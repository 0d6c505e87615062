#pragma once

#include <QByteArray>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>

// A real appserver process on an ephemeral loopback port over a temporary data folder holding the
// demo account set "demo". When it does not start, the test fails with the server's output and
// serverPort() is 0.
class AppServerProcess
{
public:
    // settings: lines of the server's settings file (INI) besides the defaults for tests;
    // childSetup runs in the child before the server starts (to set its resource limits);
    // prepare gets the data folder once the demo account set is made, before the server starts;
    // makeArguments replace "--new-account-set demo 演示帐套 --demo" in the command that makes it.
    explicit AppServerProcess(const QByteArray &settings = {}, std::function<void()> childSetup = {},
                              std::function<void(const QString &dataDir)> prepare = {},
                              const QStringList &makeArguments = {});
    ~AppServerProcess();

    quint16 serverPort() const { return m_port; }
    // Ends the server with SIGKILL (no clean-up of any kind) and starts it again on the same data
    // folder, on a new port.
    void killAndRestart();
    QString dataPath() const { return m_dir.path(); }
    qint64 processId() const { return m_proc.processId(); }
    QProcess &process() { return m_proc; }
    // What the server printed so far (its statement log included): it goes to a file, so that a
    // test that does not read it never holds the server up.
    QByteArray output() const;
    static QString executable();

    // The one server of a whole test program, started before its first test and stopped after
    // its last (a suite that calls these gets it).
    static quint16 port();
    static QString dataDir();

private:
    void start();

    QTemporaryDir m_dir;
    QProcess m_proc;
    QString m_outputFile;
    quint16 m_port = 0;
};
