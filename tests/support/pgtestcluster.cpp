/*
 * Hands out connection strings for a PostgreSQL test cluster that is located, or started, on the
 * first request. The base string is read once per process from a state file and kept; conninfo()
 * puts another database name into it, and createDatabase() connects through it to issue its CREATE
 * DATABASE.
 */
#include "tests/support/pgtestcluster.h"

#include "common/error.h"
#include "server/engine/postgresconnection.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <unistd.h>

namespace pgtest {

namespace {

// A cluster of this program's own, when no fixture started one.
class OwnCluster
{
public:
    OwnCluster()
    {
        m_state = m_dir.filePath(QStringLiteral("conninfo"));
        run(QStringLiteral("start"));
    }
    ~OwnCluster() { run(QStringLiteral("stop")); }
    const QString &state() const { return m_state; }

private:
    void run(const QString &command)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QStringLiteral(VELTOR_SOURCE_DIR "/scripts/pgcluster.sh"), {command, m_state});
        if (!p.waitForFinished(120000) || p.exitCode() != 0)
            throw common::Error(QStringLiteral("scripts/pgcluster.sh %1 failed").arg(command));
    }
    // The folder is removed after the destructor's body has run, so the stop command still finds
    // the state file in it.
    QTemporaryDir m_dir;
    QString m_state;
};

QString baseConninfo()
{
    // Set up once, even when several threads ask at the same time; if the lambda throws, the next
    // call runs it again.
    static const QString base = [] {
        QString state = qEnvironmentVariable("VELTOR_PG_STATE");
        if (state.isEmpty()) {
            static OwnCluster own;
            state = own.state();
        }
        QFile f(state);
        if (!f.open(QIODevice::ReadOnly))
            throw common::Error(QStringLiteral("no PostgreSQL test cluster: %1 is missing").arg(state));
        for (const QByteArray &line : f.readAll().split('\n'))
            if (line.startsWith("host="))
                return QString::fromUtf8(line).trimmed();
        throw common::Error(QStringLiteral("no connection string in %1").arg(state));
    }();
    return base;
}

} // namespace

QString conninfo(const QString &database)
{
    QString c = baseConninfo();
    c.replace(QRegularExpression(QStringLiteral("dbname=\\S+")), QStringLiteral("dbname=") + database);
    return c;
}

QString createDatabase(const QString &templateName)
{
    static QAtomicInt counter;
    // The process id keeps programs apart and the counter keeps calls apart: process 4321 makes
    // t4321_0, then t4321_1.
    const QString name = QStringLiteral("t%1_%2").arg(::getpid()).arg(counter.fetchAndAddRelaxed(1));
    engine::PostgresConnection admin(conninfo());
    admin.executeScript(
        QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 ENCODING 'UTF8'").arg(name, templateName));
    return conninfo(name);
}

} // namespace pgtest
