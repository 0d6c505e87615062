#include "server/module/posting.h"

namespace module {

RowValues::RowValues(const QVariantMap &values)
{
    for (auto it = values.begin(); it != values.end(); ++it)
        m_values.insert(it.key().toLower(), it.value());
}

QVariant RowValues::value(const QString &name) const { return m_values.value(name.toLower()); }

bool RowValues::has(const QString &name) const { return m_values.contains(name.toLower()); }

void RowValues::set(const QString &name, const QVariant &v) { m_values.insert(name.toLower(), v); }

void PostingRegistry::add(const QString &provider, PostingHandler handler)
{
    m_handlers.insert(provider.toLower(), std::move(handler));
}

void PostingRegistry::addBefore(const QString &provider, PostingHandler handler)
{
    const QString key = provider.toLower();
    const auto it = m_handlers.find(key);
    if (it == m_handlers.end()) {
        m_handlers.insert(key, std::move(handler));
        return;
    }
    *it = [first = std::move(handler), then = std::move(*it)](PostingContext &ctx, const RowEvent &e) {
        first(ctx, e);
        then(ctx, e);
    };
}

void PostingRegistry::addCheck(const QStringList &providers, RequestCheck check)
{
    for (const QString &p : providers)
        m_checked.insert(p.toLower());
    m_checks.append(std::move(check));
}

const PostingHandler *PostingRegistry::find(const QString &provider) const
{
    auto it = m_handlers.constFind(provider.toLower());
    return it == m_handlers.constEnd() ? nullptr : &it.value();
}

QStringList PostingRegistry::providers() const { return m_handlers.keys(); }

const Operation *PostingRegistry::operation(const QString &name) const
{
    auto it = m_operations.constFind(name);
    return it == m_operations.constEnd() ? nullptr : &it.value();
}

} // namespace module
