/*
 * Builds the SQL condition and its parameters that find one row of a provider's table from the
 * values a client holds. Values are first lined up with the write columns, uses() then picks the
 * columns that count for the purpose, and where() turns each into a term and perhaps a parameter.
 * The text depends only on the list of terms, so sqlOf() runs again only when that list changes.
 */
#include "server/module/rowmatcher.h"

#include "common/error.h"

namespace module {

using schema::FieldType;
using schema::WriteFlag;

RowMatcher::RowMatcher(const Provider &provider, const QList<WriteColumn> &columns)
    : m_match(provider.dataset ? provider.dataset->match : schema::RowMatch::Default)
    , m_columns(columns)
{
    for (const WriteColumn &w : m_columns)
        m_hasKey = m_hasKey || w.flag == WriteFlag::WMK;
}

QVariantMap::const_iterator RowMatcher::findName(const QVariantMap &values, const QString &name)
{
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it;
    return values.constEnd();
}

// The result points into the given map, so the map must outlive it and stay unchanged.
RowMatcher::Values RowMatcher::align(const QVariantMap &values) const
{
    Values out(m_columns.size(), nullptr);
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        const auto it = findName(values, m_columns[i].column->qname());
        if (it != values.constEnd())
            out[i] = &it.value();
    }
    return out;
}

// Rereading goes by the key alone when there is one, because the other columns may have been
// stored differently from what was sent.
bool RowMatcher::uses(qsizetype i, Purpose purpose, const Values &changed) const
{
    const WriteColumn &w = m_columns[i];
    if (w.column->isLong() || w.column->secret())
        return false;
    const bool matching = w.flag == WriteFlag::WM || w.flag == WriteFlag::WMK;
    if (purpose == Purpose::Reread)
        return m_hasKey ? w.flag == WriteFlag::WMK : matching;
    switch (m_match) {
    case schema::RowMatch::Default: return matching;
    case schema::RowMatch::KeyAndChanged:
        // A changed column counts here whatever its flag. The size test allows for a caller that
        // passes no changed values.
        return w.flag == WriteFlag::WMK || (i < changed.size() && changed[i]);
    case schema::RowMatch::KeyOnly: return w.flag == WriteFlag::WMK;
    }
    return false;
}

RowMatcher::Condition RowMatcher::where(const QVariantMap &values, Purpose purpose,
                                        const QVariantMap &changed) const
{
    return where(align(values), purpose, align(changed));
}

// Values must have one entry per column. The method is const but updates m_cached, so threads must
// not share a matcher without a lock.
RowMatcher::Condition RowMatcher::where(const Values &values, Purpose purpose, const Values &changed) const
{
    Condition out;
    Terms terms; // which columns make a term, and how: the text is made once for each such list
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        // A missing value differs from a null one: a column the row does not name adds no term,
        // while a null is handled below.
        if (!values[i] || !uses(i, purpose, changed))
            continue;
        const schema::Column &c = *m_columns[i].column;
        const QVariant &given = *values[i];
        QVariant v;
        try {
            v = toStored(c, given);
        } catch (const common::Error &) {
            if (purpose == Purpose::Find)
                throw;
            v = given; // the row was written: whatever the client sent found its way in
        }
        if (v.isNull()) {
            // Column 0 becomes -1 and column 2 becomes -3; plain negation could not mark column 0.
            // Such a term takes no parameter.
            if (purpose == Purpose::Find)
                terms.append(-1 - int(i)); // is null
            continue;
        }
        // The parameter is rewritten in the same way as the column in sqlOf(), so the two must
        // change together: 2008-01-31 becomes 2008-01-31 00:00:00.
        if (c.type == FieldType::DateTime)
            v = QString(v.toString().replace(QLatin1Char('T'), QLatin1Char(' '))
                        + QStringLiteral(" 00:00:00"))
                    .left(19);
        terms.append(int(i));
        out.params << v;
    }
    // Each purpose has its own slot, so finding and rereading rows in turn does not push out the
    // other's text.
    Cached &cached = m_cached[purpose == Purpose::Find ? 0 : 1];
    if (cached.terms != terms || cached.sql.isNull()) {
        cached.terms = terms;
        cached.sql = sqlOf(terms);
    }
    out.sql = cached.sql;
    return out;
}

QString RowMatcher::sqlOf(const Terms &terms) const
{
    QStringList out;
    // Terms keep the order of the parameters: 0, -2, 2 gives two marks, with an "is null" for
    // column 1 between them.
    for (int t : terms) {
        const schema::Column &c = *m_columns[t < 0 ? -1 - t : t].column;
        const QString n = QLatin1Char('"') + c.qname() + QLatin1Char('"');
        if (t < 0) {
            out << n + QStringLiteral(" is null");
            continue;
        }
        // written in SQL that both engines read alike
        switch (c.type) {
        case FieldType::Boolean:
            // A stored 1 and -1 both become 1. A null column becomes 0, since its comparison is
            // not true and the else branch applies.
            out << QStringLiteral("(case when %1 <> 0 then 1 else 0 end) = ?").arg(n);
            break;
        case FieldType::Date: out << QStringLiteral("substr(%1, 1, 10) = ?").arg(n); break;
        case FieldType::DateTime:
            // '2008-01-31', '2008-01-31T08:00' and '2008-01-31 08:00:00' as one form
            out << QStringLiteral("substr(replace(%1, 'T', ' ') || ' 00:00:00', 1, 19) = ?").arg(n);
            break;
        default: out << n + QStringLiteral(" = ?"); break;
        }
    }
    return out.join(u" and ");
}

} // namespace module
