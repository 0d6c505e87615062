#pragma once

#include <QMutex>
#include <QObject>
#include <QString>

namespace module {

// The log of every statement the account-set connections run, newest first, statements separated
// by an empty line and the whole kept to its newest 10240 characters. One log is shared by all
// module instances; appends are serialised. Each entry also goes to stderr with a time stamp and
// the connection it came from, when echo is on.
class StatementLog : public QObject
{
    Q_OBJECT
public:
    static constexpr int kCapacity = 10240;

    explicit StatementLog(QObject *parent = nullptr);

    void setEcho(bool on) { m_echo = on; }

    // Logs a statement before it runs; cancelled ones are marked "Not Execute: ". Passwords in
    // statements that write them are shown as asterisks.
    void record(const QString &statement, const QString &source, bool cancelled = false);
    void clear();
    QString text() const;

    // A statement with its password values replaced by asterisks.
    static QString masked(const QString &statement);

Q_SIGNALS:
    void changed();

private:
    mutable QMutex m_mutex;
    QString m_text;
    bool m_echo = false;
};

} // namespace module
