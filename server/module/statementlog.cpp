#include "server/module/statementlog.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTextStream>

namespace module {

StatementLog::StatementLog(QObject *parent)
    : QObject(parent)
{ }

QString StatementLog::masked(const QString &statement)
{
    if (!statement.contains(QLatin1String("upassword"), Qt::CaseInsensitive))
        return statement;
    // Every text literal of a statement that names the password column is hidden: it is the only
    // safe reading of a statement we do not parse here.
    static const QRegularExpression literal(QStringLiteral("'(?:[^']|'')*'?|\"(?:[^\"]|\"\")*\"?"));
    QString out = statement;
    out.replace(literal, QStringLiteral("'****'"));
    return out;
}

void StatementLog::record(const QString &statement, const QString &source, bool cancelled)
{
    const QString shown = (cancelled ? QStringLiteral("Not Execute: ") : QString()) + masked(statement);
    {
        QMutexLocker lock(&m_mutex);
        m_text = shown + QStringLiteral("\r\n\r\n") + m_text;
        if (m_text.size() > kCapacity)
            m_text.truncate(kCapacity);
    }
    if (m_echo) {
        static QMutex errMutex;
        QMutexLocker lock(&errMutex);
        QTextStream(stderr) << QDateTime::currentDateTime().toString(
            QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
                            << ' ' << source << ": " << shown << Qt::endl;
    }
    Q_EMIT changed();
}

void StatementLog::clear()
{
    {
        QMutexLocker lock(&m_mutex);
        m_text.clear();
    }
    Q_EMIT changed();
}

QString StatementLog::text() const
{
    QMutexLocker lock(&m_mutex);
    return m_text;
}

} // namespace module
