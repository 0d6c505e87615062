/*
 * Keeps two maps under one mutex for all connection threads: sessions by token, and bound
 * connections counted by lower-case account.
 */
#include "server/module/servercontext.h"

#include <QRandomGenerator>

namespace module {

QString SessionRegistry::add(const Entry &e)
{
    // 32 random bytes make a token of 64 hex characters.
    QByteArray raw(32, Qt::Uninitialized);
    QRandomGenerator::system()->generate(raw.begin(), raw.end());
    const QString token = QString::fromLatin1(raw.toHex());
    QMutexLocker lock(&m_mutex);
    m_entries.insert(token, e);
    return token;
}

void SessionRegistry::remove(const QString &token)
{
    QMutexLocker lock(&m_mutex);
    m_entries.remove(token);
}

std::optional<SessionRegistry::Entry> SessionRegistry::find(const QString &token) const
{
    QMutexLocker lock(&m_mutex);
    auto it = m_entries.constFind(token);
    if (it == m_entries.constEnd())
        return std::nullopt;
    return *it;
}

void SessionRegistry::use(const QString &account)
{
    QMutexLocker lock(&m_mutex);
    ++m_users[account.toLower()];
}

void SessionRegistry::release(const QString &account)
{
    QMutexLocker lock(&m_mutex);
    auto it = m_users.find(account.toLower());
    // The last release removes the entry; a release without a matching use is ignored.
    if (it != m_users.end() && --it.value() <= 0)
        m_users.erase(it);
}

bool SessionRegistry::runIfUnused(const QString &account, const std::function<void()> &work)
{
    QMutexLocker lock(&m_mutex);
    if (m_users.value(account.toLower()) > 0)
        return false;
    // Runs with the mutex held, which keeps use() waiting; work must not call this registry, or it
    // deadlocks.
    work();
    return true;
}

} // namespace module
