#pragma once

#include <QHash>
#include <QMutex>
#include <QString>

#include <functional>
#include <memory>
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
class GroupRights;
struct ServerLimits;

// The logged-in user of a session.
struct Operator {
    qint64 id = 0;
    QString code;
    QString name;
    QString group;
    std::shared_ptr<const GroupRights> rights; // read at login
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

    // Connections bound to an account set (main and report connections alike), so that an
    // account set in use is never deleted or replaced.
    void use(const QString &account);
    void release(const QString &account);
    // Runs work while no connection uses the account set, no new one binding to it meanwhile;
    // false (and nothing run) when one does.
    bool runIfUnused(const QString &account, const std::function<void()> &work);

private:
    mutable QMutex m_mutex;
    QHash<QString, Entry> m_entries;
    QHash<QString, int> m_users; // lower-case account code → bound connections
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
