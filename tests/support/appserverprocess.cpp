/*
 * Runs a real appserver for tests in a temporary directory. The constructor makes an account set
 * with one run of the program, lets the caller prepare the data, writes the settings and calls
 * start(). The server's log file is the only channel back: start() reads the chosen port from it.
 */
#include "tests/support/appserverprocess.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

QString AppServerProcess::executable()
{
    const QString env = qEnvironmentVariable("VELTOR_APPSERVER");
    return env.isEmpty() ? QStringLiteral(VELTOR_APPSERVER_PATH) : env;
}

AppServerProcess::AppServerProcess(const QByteArray &settings, std::function<void()> childSetup,
                                   std::function<void(const QString &dataDir)> prepare,
                                   const QStringList &makeArguments)
{
    // Failures are recorded and the constructor returns early, leaving no server running.
    if (!m_dir.isValid() || !QFileInfo(executable()).isExecutable()) {
        ADD_FAILURE() << "no appserver at " << executable().toStdString();
        return;
    }
    QProcess make;
    make.setProcessChannelMode(QProcess::MergedChannels);
    const QStringList demo{QStringLiteral("--new-account-set"), QStringLiteral("demo"),
                           QStringLiteral("演示帐套"), QStringLiteral("--demo")};
    make.start(executable(),
               QStringList{QStringLiteral("--data"), m_dir.path()}
                   + (makeArguments.isEmpty() ? demo : makeArguments));
    if (!make.waitForFinished(60000) || make.exitCode() != 0) {
        ADD_FAILURE() << "the appserver could not make the demo account set: "
                      << make.readAll().toStdString();
        return;
    }
    // Runs while no server has the new data open.
    if (prepare)
        prepare(m_dir.path());
    // Client tests fail logins on purpose; the server's own tests check the delays that follow.
    QByteArray text = settings;
    // Naming either key in the settings suppresses both defaults, as "max-login-delay-ms" contains
    // the text searched for.
    if (!text.contains("login-delay-ms"))
        text += "\nlogin-delay-ms=10\nmax-login-delay-ms=50\n";
    const QString config = m_dir.filePath(QStringLiteral("appserver.ini"));
    QFile ini(config);
    if (!ini.open(QIODevice::WriteOnly) || ini.write(text) < 0) {
        ADD_FAILURE() << "cannot write " << config.toStdString();
        return;
    }
    ini.close();
    m_proc.setProcessChannelMode(QProcess::MergedChannels);
    m_outputFile = m_dir.filePath(QStringLiteral("appserver.log"));
    if (childSetup)
        m_proc.setChildProcessModifier(childSetup);
    start();
}

void AppServerProcess::start()
{
    m_port = 0;
    // If the file already holds 900 bytes, matching begins at byte 900; otherwise a restart would
    // pick up the previous run's port.
    const qsizetype from = output().size(); // an earlier run's lines are in the file too
    m_proc.setStandardOutputFile(m_outputFile, QIODevice::Append);
    m_proc.start(executable(),
                 {QStringLiteral("--data"), m_dir.path(), QStringLiteral("--config"),
                  m_dir.filePath(QStringLiteral("appserver.ini")), QStringLiteral("--headless"),
                  QStringLiteral("--port"), QStringLiteral("0")});
    const QRegularExpression listening(QStringLiteral("listening on wss?://[^:]+:(\\d+)"));
    QElapsedTimer t;
    t.start();
    m_proc.waitForStarted(10000);
    while (t.elapsed() < 20000 && m_proc.state() != QProcess::NotRunning) {
        const auto m = listening.match(QString::fromUtf8(output().mid(from)));
        if (m.hasMatch()) {
            m_port = quint16(m.captured(1).toUInt());
            return;
        }
        // Serves as a 50 ms pause that ends early if the server exits.
        m_proc.waitForFinished(50);
    }
    ADD_FAILURE() << "the appserver did not start: " << output().toStdString();
}

// Kills without an orderly shutdown, then restarts on the same data and settings. The port may
// change.
void AppServerProcess::killAndRestart()
{
    if (m_proc.state() != QProcess::NotRunning) {
        m_proc.kill();
        m_proc.waitForFinished(10000);
    }
    start();
}

// Empty when the file cannot be opened, as before the first start.
QByteArray AppServerProcess::output() const
{
    QFile f(m_outputFile);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Stops the server before the members, m_dir among them, are destroyed.
AppServerProcess::~AppServerProcess()
{
    if (m_proc.state() == QProcess::NotRunning)
        return;
    m_proc.terminate();
    if (!m_proc.waitForFinished(5000))
        m_proc.kill();
    m_proc.waitForFinished(2000);
}
