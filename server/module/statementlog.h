#pragma once

#include <QDateTime>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace module {

// The log of every statement the account-set connections run, newest first, statements separated
// by an empty line and the whole kept to its newest 10240 characters. A statement longer than the
// log's statement length is cut there, with its length noted. One log is shared by all module
// instances; appends are serialised. Each entry also goes to stderr with a time stamp and the
// connection it came from, when echo is on. Notes (logins, failed calls) go to stderr when notes
// are on: the appserver program has them on whatever its echo; servers inside tests and benches
// stay quiet.
class StatementLog : public QObject
{
    Q_OBJECT
public:
    static constexpr int kCapacity = 10240;

    explicit StatementLog(int maxStatementChars = 2000, QObject *parent = nullptr);
    ~StatementLog() override;

    // Echo to stderr is written by a thread of its own, so that a slow terminal or pipe never
    // holds up a statement.
    void setEcho(bool on);
    void setNotes(bool on);
    // A line for the administrator on stderr, echo or not (a login, a call that failed), written
    // by the same thread in order with the statements; masked and cut as a statement is.
    void note(const QString &text, const QString &source);

    // Logs a statement before it runs; cancelled ones are marked "Not Execute: ". Passwords in
    // statements that write them are shown as asterisks.
    void record(const QString &statement, const QString &source, bool cancelled = false);
    // Logs one of the server's own statements as it runs: with the values of its parameters in
    // place of its '?' marks, those of `hidden` (passwords) as asterisks.
    void recordBound(const QString &sql, const QVariantList &params, const QList<int> &hidden,
                     const QString &source);
    void clear();
    QString text() const;

    // A statement with its password values replaced by asterisks.
    static QString masked(const QString &statement);
    // What the log shows of a statement: masked, and cut to the statement length.
    QString shown(const QString &statement) const;
    // A value as a literal of a logged statement.
    static QString literal(const QVariant &v);

Q_SIGNALS:
    void changed();

private:
    // A statement as recorded; a bound one is written out with its values only when shown.
    struct Entry {
        QString text;
        QVariantList params;
        QList<int> hidden;
        bool bound = false;
        QString source;
        QDateTime time;
    };
    void append(Entry entry, qsizetype shownAtLeast);
    QString shownEntry(const Entry &e) const;
    QString bound(const QString &sql, const QVariantList &params, const QList<int> &hidden) const;
    void echoLoop();
    void queueEcho(Entry entry); // with m_echoMutex held

    mutable QMutex m_mutex;
    // newest first; the text is put together only when asked for, not at every statement
    std::deque<std::pair<Entry, qsizetype>> m_entries; // with the least length it shows with
    qsizetype m_chars = 0;
    const int m_maxStatementChars;

    std::mutex m_echoMutex;
    std::condition_variable m_echoWake;
    std::deque<Entry> m_echoQueue;
    std::thread m_echoThread;
    std::atomic<bool> m_echo = false; // read by every statement: no lock for it
    bool m_notes = false, m_echoStop = false;
};

} // namespace module
