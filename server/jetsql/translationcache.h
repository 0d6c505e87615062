#pragma once

#include "server/jetsql/translator.h"

#include <QHash>
#include <QMutex>

#include <list>
#include <optional>

namespace jetsql {

// Least-recently-used translations by statement text; safe to share between threads. It holds
// at most `capacity` entries and about `maxBytes` of text; a statement too big for an eighth of
// that is translated each time instead.
class TranslationCache
{
public:
    explicit TranslationCache(qsizetype capacity, qint64 maxBytes = 32 * 1024 * 1024);

    std::optional<Translation> find(const QString &statement);
    void insert(const QString &statement, const Translation &translation);
    qsizetype size() const;
    qint64 bytes() const;

private:
    using Entry = std::pair<QString, Translation>;
    static qint64 bytesOf(const QString &statement, const Translation &t);

    mutable QMutex m_mutex;
    qsizetype m_capacity;
    qint64 m_maxBytes;
    qint64 m_bytes = 0;
    std::list<Entry> m_order; // most recently used first
    QHash<QString, std::list<Entry>::iterator> m_index;
};

} // namespace jetsql
