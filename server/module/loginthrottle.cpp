/*
 * Delays login attempts by keeping, for each user and each address, a failure count and the
 * earliest time the next attempt may start. wait() reserves a slot before the password is checked,
 * and failed() or succeeded() has to be called with the same keys afterwards to lengthen the delay
 * or drop it. One mutex guards both maps and is not held while a caller sleeps, so waiting logins
 * do not block others.
 */
#include "server/module/loginthrottle.h"

#include "server/engine/statementwatch.h"

#include <QThread>

#include <chrono>

namespace module {

namespace {
constexpr qint64 kForgetAfterMs = 15 * 60 * 1000;
constexpr qsizetype kMaxEntries = 10000; // addresses remembered at most
} // namespace

LoginThrottle::LoginThrottle(int baseDelayMs, int maxDelayMs)
    : m_base(std::max(0, baseDelayMs))
    , m_max(std::max(0, maxDelayMs))
{ }

// The steady clock keeps running evenly when the system time is changed, so waits neither vanish
// nor stretch.
qint64 LoginThrottle::now()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// With a base of 500 the failures 1, 2, 3 give 500, 1000, 2000, up to m_max. Limiting the shift to
// 20 keeps the product within 64 bits for long runs of failures. A base of 0 turns the delays off.
qint64 LoginThrottle::delay(int failures) const
{
    if (failures <= 0 || m_base == 0)
        return 0;
    return std::min<qint64>(qint64(m_base) << std::min(failures - 1, 20), m_max);
}

// The caller must hold the mutex. The reference points into the map and is good only until that
// map is changed again.
LoginThrottle::Entry &LoginThrottle::entry(QHash<QString, Entry> &map, const QString &key, qint64 t)
{
    auto it = map.find(key);
    if (it != map.end()) {
        if (it->failures > 0 && t - it->lastFailure > kForgetAfterMs)
            it->failures = 0;
        return *it;
    }
    if (map.size() >= kMaxEntries) {
        // forget those quiet for long, else the one quiet for longest
        for (auto i = map.begin(); i != map.end();)
            i = t - i->lastFailure > kForgetAfterMs && i->nextSlot < t ? map.erase(i) : std::next(i);
        if (map.size() >= kMaxEntries) {
            // Nothing was old enough to drop, so one entry has to go to keep the map within its
            // limit.
            auto oldest = map.begin();
            for (auto i = map.begin(); i != map.end(); ++i)
                if (i->lastFailure < oldest->lastFailure)
                    oldest = i;
            map.erase(oldest);
        }
    }
    return map[key];
}

void LoginThrottle::wait(const QString &userKey, const QString &address, const engine::StatementWatch *watch)
{
    qint64 start;
    {
        QMutexLocker lock(&m_mutex);
        const qint64 t = now();
        Entry &a = entry(m_addresses, address, t);
        // attempts from one address take turns, each after the wait its failures earned
        start = std::max(t, a.nextSlot);
        // Reserving the slot under the lock makes parallel attempts queue: at time 1000 with a
        // delay of 500 the first starts at once, the second at 1500, the third at 2000.
        a.nextSlot = start + delay(a.failures);
        if (!userKey.isEmpty()) {
            Entry &u = entry(m_users, userKey, t);
            // never longer than the most, whatever others try for this user
            const qint64 slot = std::min(std::max(t, u.nextSlot), t + m_max);
            u.nextSlot = slot + delay(u.failures);
            start = std::max(start, slot);
        }
    }
    while (now() < start && !(watch && watch->cancelled()))
        QThread::msleep(ulong(std::min<qint64>(start - now(), 50)));
}

void LoginThrottle::failed(const QString &userKey, const QString &address)
{
    QMutexLocker lock(&m_mutex);
    const qint64 t = now();
    for (Entry *e :
         {&entry(m_addresses, address, t), userKey.isEmpty() ? nullptr : &entry(m_users, userKey, t)})
        if (e) {
            ++e->failures;
            e->lastFailure = t;
            // Taking the later time keeps slots already handed to waiting attempts; the new delay
            // may extend the queue but not shorten it.
            e->nextSlot = std::max(e->nextSlot, t + delay(e->failures));
        }
}

void LoginThrottle::succeeded(const QString &userKey, const QString &address)
{
    QMutexLocker lock(&m_mutex);
    m_users.remove(userKey);
    m_addresses.remove(address);
}

// Looks the keys up without creating entries or reserving a slot, so asking does not alter the
// next wait.
qint64 LoginThrottle::nextDelay(const QString &userKey, const QString &address) const
{
    QMutexLocker lock(&m_mutex);
    const qint64 t = now();
    qint64 start = t;
    const auto a = m_addresses.constFind(address);
    if (a != m_addresses.constEnd())
        start = std::max(start, a->nextSlot);
    const auto u = m_users.constFind(userKey);
    if (u != m_users.constEnd())
        start = std::max(start, std::min(u->nextSlot, t + m_max));
    return start - t;
}

} // namespace module
