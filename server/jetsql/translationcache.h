#pragma once

#include "server/jetsql/translator.h"

#include <QHash>
#include <QMutex>

#include <list>
#include <optional>

namespace jetsql {

// Least-recently-used translations by statement text; safe to share between threads.
class TranslationCache
{
public:
    explicit TranslationCache(qsizetype capacity);

    std::optional<Translation> find(const QString &statement);
    void insert(const QString &statement, const Translation &translation);
    qsizetype size() const;

private:
    using Entry = std::pair<QString, Translation>;
    mutable QMutex m_mutex;
    qsizetype m_capacity;
    std::list<Entry> m_order; // most recently used first
    QHash<QString, std::list<Entry>::iterator> m_index;
};

} // namespace jetsql
