#include "server/module/servercontext.h"

#include <QRandomGenerator>

namespace module {

QString SessionRegistry::add(const Entry &e)
{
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

} // namespace module
