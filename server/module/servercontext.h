#pragma once

#include <QHash>
#include <QMutex>
#include <QString>

#include <optional>

namespace store {
class AccountStore;
}
namespace jetsql {
class Translator;
}

namespace module {

class StatementLog;
class PostingRegistry;
class LoginThrottle;
struct ServerLimits;

// The logged-in user of a session.
struct Operator {
    qint64 id = 0;
    QString code;
    QString name;
    QString group;
};

// Logged-in sessions by token, so that a report connection can prove which session it belongs to.
class SessionRegistry
{
public:
    struct Entry {
        QString account;
        Operator op;
    };
    QString add(const Entry &e); // returns a new random token
    void remove(const QString &token);
    std::optional<Entry> find(const QString &token) const;

private:
    mutable QMutex m_mutex;
    QHash<QString, Entry> m_entries;
};

// What every module instance shares.
struct ServerContext {
    store::AccountStore &accounts;
    StatementLog &log;
    const jetsql::Translator &translator;
    const PostingRegistry &postings;
    SessionRegistry &sessions;
    LoginThrottle &throttle;
    const ServerLimits &limits;
};

} // namespace module
