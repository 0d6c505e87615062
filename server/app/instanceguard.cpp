#include "server/app/instanceguard.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

InstanceGuard::InstanceGuard(const QString &dataDir, QObject *parent)
    : QObject(parent)
{
    const QByteArray path = QDir(dataDir).absolutePath().toUtf8();
    m_name = QStringLiteral("veltor-appserver-")
        + QString::fromLatin1(QCryptographicHash::hash(path, QCryptographicHash::Sha1).toHex().left(16));
}

bool InstanceGuard::takeOver(int timeoutMs, QString *why)
{
    const QDeadlineTimer deadline(timeoutMs);
    {
        QLocalSocket running;
        running.connectToServer(m_name);
        if (running.waitForConnected(1000)) {
            running.write("shutdown\n");
            running.waitForBytesWritten(1000);
            // the old instance closes its end when it has stopped
            while (running.state() != QLocalSocket::UnconnectedState && !deadline.hasExpired())
                running.waitForDisconnected(200);
            if (running.state() != QLocalSocket::UnconnectedState) {
                if (why)
                    *why =
                        QStringLiteral("the server already running on this data folder did not stop in time");
                return false;
            }
        }
    }
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    while (!m_server->listen(m_name)) {
        // a name left behind by a server that died is removed; a live one is waited for
        QLocalServer::removeServer(m_name);
        if (deadline.hasExpired()) {
            if (why)
                *why = m_server->errorString();
            return false;
        }
        QThread::msleep(100);
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *s = m_server->nextPendingConnection()) {
            // the socket stays open until this process ends, so the newer one can tell
            s->setParent(this);
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                if (s->readAll().contains("shutdown"))
                    Q_EMIT shutdownRequested();
            });
        }
    });
    return true;
}
