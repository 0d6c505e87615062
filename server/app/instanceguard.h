#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// One server per data folder: a newer server asks the one already running on the same folder to
// shut down cleanly (its calls finish or roll back), waits for it to go, then takes its place.
class InstanceGuard : public QObject
{
    Q_OBJECT
public:
    explicit InstanceGuard(const QString &dataDir, QObject *parent = nullptr);

    // Replaces a running instance; returns false (with the reason) when it does not go in time.
    bool takeOver(int timeoutMs, QString *why);

Q_SIGNALS:
    // A newer instance wants this one to end.
    void shutdownRequested();

private:
    QString m_name;
    QLocalServer *m_server = nullptr;
};
