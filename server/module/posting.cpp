#include "server/module/posting.h"

namespace module {

QString lowerName(const QString &name)
{
    bool lower = true;
    for (const QChar c : name)
        if (c.unicode() >= 0x80 || (c.unicode() >= 'A' && c.unicode() <= 'Z')) {
            lower = false;
            break;
        }
    if (lower)
        return name;
    // the handlers ask by a few names, row after row: each is lowered once per thread
    thread_local QHash<QString, QString> lowered;
    if (const auto it = lowered.constFind(name); it != lowered.cend())
        return *it;
    // Starting over at 1024 names keeps the table from growing for as long as the thread lives.
    if (lowered.size() >= 1024)
        lowered.clear();
    return *lowered.insert(name, name.toLower());
}

RowValues::RowValues(const QVariantMap &values)
{
    for (auto it = values.begin(); it != values.end(); ++it)
        m_values.insert(lowerName(it.key()), it.value());
}

RowValues::RowValues(std::shared_ptr<const Layout> layout, QList<int> at, QList<QVariant> values,
                     QHash<QString, QVariant> others)
    : m_layout(std::move(layout))
    , m_at(std::move(at))
    , m_placed(std::move(values))
    , m_values(std::move(others))
{ }

// A layout can name more columns than m_at has entries. A place past the end counts as none, and
// the name is then sought in m_values.
qsizetype RowValues::placeOf(const QString &lowerName) const
{
    if (!m_layout)
        return -1;
    const auto it = m_layout->constFind(lowerName);
    return it == m_layout->cend() || *it >= m_at.size() ? -1 : *it;
}

QVariant RowValues::value(const QString &name) const
{
    const QString n = lowerName(name);
    // A place holding -1 settles the answer as null; m_values is not asked.
    if (const qsizetype i = placeOf(n); i >= 0)
        return m_at[i] >= 0 ? m_placed[m_at[i]] : QVariant();
    return m_values.value(n);
}

bool RowValues::has(const QString &name) const
{
    const QString n = lowerName(name);
    if (const qsizetype i = placeOf(n); i >= 0)
        return m_at[i] >= 0;
    return m_values.contains(n);
}

void RowValues::set(const QString &name, const QVariant &v)
{
    const QString n = lowerName(name);
    if (const qsizetype i = placeOf(n); i >= 0) {
        if (m_at[i] >= 0) {
            m_placed[m_at[i]] = v;
        } else {
            // The value goes to the end and m_at points to it: with two placed values the new
            // index is 2. The shared layout stays untouched.
            m_at[i] = int(m_placed.size());
            m_placed.append(v);
        }
        return;
    }
    m_values.insert(n, v);
}

// Replaces whatever is stored, including a chain built by addBefore(), so a provider's own handler
// has to be added first.
void PostingRegistry::add(const QString &provider, PostingHandler handler)
{
    m_handlers.insert(provider.toLower(), std::move(handler));
}

// The stored handler becomes the second half of a new one. When the first throws, the second does
// not run.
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

void PostingRegistry::addAfterDelta(const QString &provider, DeltaHandler handler)
{
    m_afterDelta.insert(provider.toLower(), std::move(handler));
}

const DeltaHandler *PostingRegistry::afterDelta(const QString &provider) const
{
    const auto it = m_afterDelta.constFind(provider.toLower());
    return it == m_afterDelta.constEnd() ? nullptr : &it.value();
}

const PostingHandler *PostingRegistry::find(const QString &provider) const
{
    auto it = m_handlers.constFind(provider.toLower());
    return it == m_handlers.constEnd() ? nullptr : &it.value();
}

QStringList PostingRegistry::providers() const { return m_handlers.keys(); }

// Operation names must match exactly, unlike provider names. The pointer holds only while the
// registry is not changed.
const Operation *PostingRegistry::operation(const QString &name) const
{
    auto it = m_operations.constFind(name);
    return it == m_operations.constEnd() ? nullptr : &it.value();
}

} // namespace module
