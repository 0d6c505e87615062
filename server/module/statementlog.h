#pragma once

#include <QMutex>
#include <QObject>
#include <QString>
#include <QVariantList>

namespace module {

// The log of every statement the account-set connections run, newest first, statements separated
// by an empty line and the whole kept to its newest 10240 characters. A statement longer than the
// log's statement length is cut there, with its length noted. One log is shared by all module
// instances; appends are serialised. Each entry also goes to stderr with a time stamp and the
// connection it came from, when echo is on.
class StatementLog : public QObject
{
    Q_OBJECT
public:
    static constexpr int kCapacity = 10240;

    explicit StatementLog(int maxStatementChars = 2000, QObject *parent = nullptr);

    void setEcho(bool on) { m_echo = on; }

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
    void append(const QString &shown, const QString &source);

    mutable QMutex m_mutex;
    QString m_text;
    bool m_echo = false;
    const int m_maxStatementChars;
};

} // namespace module
