#pragma once

#include <QHash>
#include <QMutex>
#include <QString>

namespace engine {
class StatementWatch;
}

namespace module {

// Slows password guessing down across connections, so that reconnecting gains nothing. Each failed
// login for a user, and each from an address, doubles the wait before the next attempt for it (up
// to a most); attempts from one address take turns. The counts clear when the right password is
// given (the user's, and the address's it came from), and after a quiet quarter of an hour. It
// only ever delays: the right password always gets in, so nobody can lock the administrator out
// by guessing.
class LoginThrottle
{
public:
    LoginThrottle(int baseDelayMs, int maxDelayMs);

    // Sleeps until the attempt may go ahead; returns early when the watch is cancelled. An empty
    // user key (no such user) counts for the address only.
    void wait(const QString &userKey, const QString &address, const engine::StatementWatch *watch);
    void failed(const QString &userKey, const QString &address);
    void succeeded(const QString &userKey, const QString &address);

    // The wait the next attempt would have before any other attempt, in milliseconds.
    qint64 nextDelay(const QString &userKey, const QString &address) const;

private:
    struct Entry {
        int failures = 0;
        qint64 lastFailure = 0; // steady-clock milliseconds
        qint64 nextSlot = 0;    // the earliest start of the next attempt
    };
    static qint64 now();
    qint64 delay(int failures) const;
    Entry &entry(QHash<QString, Entry> &map, const QString &key, qint64 t);

    const int m_base, m_max;
    mutable QMutex m_mutex;
    QHash<QString, Entry> m_users, m_addresses;
};

} // namespace module
