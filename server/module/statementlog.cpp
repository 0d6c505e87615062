#include "server/module/statementlog.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTextStream>
#include <QVarLengthArray>

#include <cstdio>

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
    Entry e;
    e.text = (cancelled ? QStringLiteral("Not Execute: ") : QString()) + this->shown(statement);
    e.source = source;
    const qsizetype length = e.text.size();
    append(std::move(e), length);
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
    Entry e;
    e.text = sql;
    e.params = params;
    e.hidden = hidden;
    e.bound = true;
    e.source = source;
    // every mark stands for at least one character
    const qsizetype least = std::min<qsizetype>(sql.size() - params.size(), m_maxStatementChars);
    append(std::move(e), least);
}

QString StatementLog::bound(const QString &sql, const QVariantList &params, const QList<int> &hidden) const
{
    QString out;
    out.reserve(std::min<qsizetype>(sql.size() + 16 * params.size(), m_maxStatementChars + 1));
    qsizetype length = 0; // of the whole statement, when it is cut
    int next = 0;
    QChar quote;
    qsizetype from = 0; // start of the text not copied yet
    const auto copy = [&](qsizetype to) {
        const qsizetype n = to - from;
        length += n;
        if (out.size() < m_maxStatementChars)
            out += QStringView(sql).mid(from, std::min(n, m_maxStatementChars - out.size() + 1));
    };
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('?') && next < params.size()) {
            copy(i);
            from = i + 1;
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
        }
    }
    copy(sql.size());
    if (length > m_maxStatementChars)
        out = out.left(m_maxStatementChars) + QStringLiteral(" …(%1 characters)").arg(length);
    return out;
}

QString StatementLog::shownEntry(const Entry &e) const
{
    return e.bound ? bound(e.text, e.params, e.hidden) : e.text;
}

void StatementLog::append(Entry entry, qsizetype shownAtLeast)
{
    if (m_echo.load(std::memory_order_relaxed)) {
        entry.time = QDateTime::currentDateTime();
        std::lock_guard lock(m_echoMutex);
        queueEcho(entry);
    }
    // Every connection's statements come through here: the lock is held only to put the entry in
    // and take the old ones out; they are freed after it.
    QVarLengthArray<std::pair<Entry, qsizetype>, 4> gone;
    {
        QMutexLocker lock(&m_mutex);
        m_entries.emplace_front(std::move(entry), shownAtLeast);
        m_chars += shownAtLeast + 4;
        // entries wholly past the capacity go; the last one kept may be cut in text()
        while (m_entries.size() > 1 && m_chars - m_entries.back().second - 4 >= kCapacity) {
            m_chars -= m_entries.back().second + 4;
            gone.push_back(std::move(m_entries.back()));
            m_entries.pop_back();
        }
    }
    Q_EMIT changed();
}

void StatementLog::setEcho(bool on) { m_echo.store(on); }

void StatementLog::setNotes(bool on)
{
    std::lock_guard lock(m_echoMutex);
    m_notes = on;
}

void StatementLog::note(const QString &text, const QString &source)
{
    {
        std::lock_guard lock(m_echoMutex);
        if (!m_notes)
            return;
    }
    Entry e;
    e.text = shown(text);
    // one line each: a user code or message sent with line breaks cannot forge further lines
    for (QChar &c : e.text)
        if (c.unicode() < 0x20)
            c = QLatin1Char(' ');
    e.source = source;
    e.time = QDateTime::currentDateTime();
    std::lock_guard lock(m_echoMutex);
    queueEcho(std::move(e));
}

void StatementLog::queueEcho(Entry entry)
{
    if (!m_echoThread.joinable())
        m_echoThread = std::thread([this] { echoLoop(); });
    m_echoQueue.push_back(std::move(entry));
    m_echoWake.notify_one();
}

void StatementLog::echoLoop()
{
    std::unique_lock lock(m_echoMutex);
    for (;;) {
        m_echoWake.wait(lock, [this] { return m_echoStop || !m_echoQueue.empty(); });
        if (m_echoQueue.empty())
            return; // stopping, and all is written
        std::deque<Entry> batch;
        batch.swap(m_echoQueue);
        lock.unlock();
        QByteArray out;
        for (const Entry &e : batch)
            out += (e.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + QLatin1Char(' ') + e.source
                    + QStringLiteral(": ") + shownEntry(e) + QLatin1Char('\n'))
                       .toLocal8Bit();
        std::fwrite(out.constData(), 1, size_t(out.size()), stderr);
        std::fflush(stderr);
        lock.lock();
    }
}

StatementLog::~StatementLog()
{
    {
        std::lock_guard lock(m_echoMutex);
        m_echoStop = true;
        m_echoWake.notify_one();
    }
    if (m_echoThread.joinable())
        m_echoThread.join();
}

void StatementLog::clear()
{
    {
        QMutexLocker lock(&m_mutex);
        m_entries.clear();
        m_chars = 0;
    }
    Q_EMIT changed();
}

QString StatementLog::text() const
{
    QMutexLocker lock(&m_mutex);
    QString text;
    text.reserve(std::min<qsizetype>(m_chars, kCapacity));
    for (const auto &[e, least] : m_entries) {
        text += shownEntry(e);
        text += QStringLiteral("\r\n\r\n");
        if (text.size() >= kCapacity)
            break;
    }
    text.truncate(kCapacity);
    return text;
}

} // namespace module
