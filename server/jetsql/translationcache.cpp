#include "server/jetsql/translationcache.h"

namespace jetsql {

TranslationCache::TranslationCache(qsizetype capacity)
    : m_capacity(std::max<qsizetype>(1, capacity))
{ }

std::optional<Translation> TranslationCache::find(const QString &statement)
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_index.constFind(statement);
    if (it == m_index.constEnd())
        return std::nullopt;
    m_order.splice(m_order.begin(), m_order, *it);
    return m_order.front().second;
}

void TranslationCache::insert(const QString &statement, const Translation &translation)
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_index.constFind(statement);
    if (it != m_index.constEnd()) {
        m_order.splice(m_order.begin(), m_order, *it);
        m_order.front().second = translation;
        return;
    }
    m_order.emplace_front(statement, translation);
    m_index.insert(statement, m_order.begin());
    while (m_order.size() > size_t(m_capacity)) {
        m_index.remove(m_order.back().first);
        m_order.pop_back();
    }
}

qsizetype TranslationCache::size() const
{
    QMutexLocker lock(&m_mutex);
    return m_index.size();
}

} // namespace jetsql
