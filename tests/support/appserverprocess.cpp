#include "tests/support/appserverprocess.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>

QString AppServerProcess::executable()
{
    const QString env = qEnvironmentVariable("VELTOR_APPSERVER");
    return env.isEmpty() ? QStringLiteral(VELTOR_APPSERVER_PATH) : env;
}

AppServerProcess::AppServerProcess()
{
    if (!m_dir.isValid() || !QFileInfo(executable()).isExecutable())
        return;
    QProcess make;
    make.start(executable(),
               {QStringLiteral("--data"), m_dir.path(), QStringLiteral("--new-account-set"),
                QStringLiteral("demo"), QStringLiteral("演示帐套"), QStringLiteral("--demo")});
    if (!make.waitForFinished(60000) || make.exitCode() != 0)
        return;
    m_proc.setProcessChannelMode(QProcess::MergedChannels);
    m_proc.start(executable(),
                 {QStringLiteral("--data"), m_dir.path(), QStringLiteral("--headless"),
                  QStringLiteral("--port"), QStringLiteral("0")});
    const QRegularExpression listening(QStringLiteral("listening on wss?://[^:]+:(\\d+)"));
    QElapsedTimer t;
    t.start();
    QByteArray out;
    while (t.elapsed() < 20000 && m_proc.state() != QProcess::NotRunning) {
        m_proc.waitForReadyRead(200);
        out += m_proc.readAll();
        const auto m = listening.match(QString::fromUtf8(out));
        if (m.hasMatch()) {
            m_port = quint16(m.captured(1).toUInt());
            // The server logs every statement: keep reading, or a full pipe would stop it.
            QObject::connect(&m_proc, &QProcess::readyRead, &m_proc, [this] { m_proc.readAll(); });
            return;
        }
    }
}

AppServerProcess::~AppServerProcess()
{
    if (m_proc.state() == QProcess::NotRunning)
        return;
    m_proc.terminate();
    if (!m_proc.waitForFinished(5000))
        m_proc.kill();
    m_proc.waitForFinished(2000);
}
