/*
 * Keeps finished translations in a list ordered by use, with a hash from statement text to list
 * node. find() and insert() move what they touch to the front, and insert() drops entries from the
 * back.
 */
#include "server/jetsql/translationcache.h"

namespace jetsql {

// With maxBytes 0 nothing is ever stored, since bytesOf() is at least 128.
TranslationCache::TranslationCache(qsizetype capacity, qint64 maxBytes)
    : m_capacity(std::max<qsizetype>(1, capacity))
    , m_maxBytes(std::max<qint64>(0, maxBytes))
{ }

qint64 TranslationCache::bytesOf(const QString &statement, const Translation &t)
{
    return 2 * (qint64(statement.size()) * 2 + t.sql.size() + t.firstTable.size()) + 128;
}

std::optional<Translation> TranslationCache::find(const QString &statement)
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_index.constFind(statement);
    if (it == m_index.constEnd())
        return std::nullopt;
    // Moving a node by splice() keeps its iterator valid, so the index needs no update.
    m_order.splice(m_order.begin(), m_order, *it);
    return m_order.front().second;
}

void TranslationCache::insert(const QString &statement, const Translation &translation)
{
    const qint64 bytes = bytesOf(statement, translation);
    if (bytes > m_maxBytes / 8)
        return; // a statement carrying a huge value is not worth keeping
    QMutexLocker lock(&m_mutex);
    const auto it = m_index.constFind(statement);
    if (it != m_index.constEnd()) {
        m_order.splice(m_order.begin(), m_order, *it);
        m_bytes += bytes - bytesOf(statement, m_order.front().second);
        m_order.front().second = translation;
        return;
    }
    m_order.emplace_front(statement, translation);
    m_index.insert(statement, m_order.begin());
    m_bytes += bytes;
    // The new entry survives this loop: it takes at most an eighth of the budget and the capacity
    // is at least one.
    while (m_order.size() > size_t(m_capacity) || m_bytes > m_maxBytes) {
        m_bytes -= bytesOf(m_order.back().first, m_order.back().second);
        // The index entry goes first, as its key is read from the node about to be freed.
        m_index.remove(m_order.back().first);
        m_order.pop_back();
    }
}

qint64 TranslationCache::bytes() const
{
    QMutexLocker lock(&m_mutex);
    return m_bytes;
}

qsizetype TranslationCache::size() const
{
    QMutexLocker lock(&m_mutex);
    return m_index.size();
}

} // namespace jetsql
