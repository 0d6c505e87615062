#include "server/module/statementlog.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTextStream>

namespace module {

StatementLog::StatementLog(int maxStatementChars, QObject *parent)
    : QObject(parent)
    , m_maxStatementChars(std::max(100, maxStatementChars))
{ }

namespace {

// A statement that names the password column or the table that holds it.
bool touchesPasswords(const QString &statement)
{
    return statement.contains(QLatin1String("upassword"), Qt::CaseInsensitive)
        || statement.contains(QLatin1String("appuser"), Qt::CaseInsensitive);
}

QString maskLiterals(const QString &statement)
{
    // Every text literal of such a statement is hidden: it is the only safe reading of a statement
    // we do not parse here.
    static const QRegularExpression literal(QStringLiteral("'(?:[^']|'')*'?|\"(?:[^\"]|\"\")*\"?"));
    QString out = statement;
    out.replace(literal, QStringLiteral("'****'"));
    return out;
}

} // namespace

QString StatementLog::masked(const QString &statement)
{
    return touchesPasswords(statement) ? maskLiterals(statement) : statement;
}

QString StatementLog::shown(const QString &statement) const
{
    if (statement.size() <= m_maxStatementChars)
        return masked(statement);
    // cut first: a huge statement is never copied or searched whole
    const QString head = statement.left(m_maxStatementChars);
    return (touchesPasswords(statement) ? maskLiterals(head) : head)
        + QStringLiteral(" …(%1 characters)").arg(statement.size());
}

void StatementLog::record(const QString &statement, const QString &source, bool cancelled)
{
    append((cancelled ? QStringLiteral("Not Execute: ") : QString()) + this->shown(statement), source);
}

QString StatementLog::literal(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("null");
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Double: return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QByteArray: return QStringLiteral("<%1 bytes>").arg(v.toByteArray().size());
    default: {
        QString s = v.toString();
        s.replace(QLatin1Char('\''), QLatin1String("''"));
        return QLatin1Char('\'') + s + QLatin1Char('\'');
    }
    }
}

void StatementLog::recordBound(const QString &sql, const QVariantList &params, const QList<int> &hidden,
                               const QString &source)
{
    QString out;
    qsizetype length = 0; // of the whole statement, when it is cut
    int next = 0;
    QChar quote;
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('?') && next < params.size()) {
            const QVariant &v = params[next];
            // a long text is shown by its head only, and never copied whole
            const bool longText =
                v.typeId() == QMetaType::QString && v.toString().size() > m_maxStatementChars;
            const QString value = hidden.contains(next) ? QStringLiteral("'****'")
                : longText                              ? literal(v.toString().left(m_maxStatementChars))
                                                        : literal(v);
            ++next;
            length += longText ? v.toString().size() + 2 : value.size();
            if (out.size() < m_maxStatementChars)
                out += value.left(m_maxStatementChars - out.size() + 1);
            continue;
        }
        ++length;
        if (out.size() < m_maxStatementChars)
            out += c;
    }
    if (length > m_maxStatementChars)
        out = out.left(m_maxStatementChars) + QStringLiteral(" …(%1 characters)").arg(length);
    append(out, source);
}

void StatementLog::append(const QString &shown, const QString &source)
{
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
