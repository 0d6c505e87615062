/*
 * Compares the old and new values of a row event, and builds rows from query results, for the
 * posting handlers.
 */
#include "server/posting/rowchanges.h"

#include "server/module/posting.h"
#include "server/posting/numbers.h"

#include <algorithm>

namespace posting {

namespace {

bool isText(const QVariant &v) { return v.typeId() == QMetaType::QString; }

} // namespace

bool fieldChanged(const module::RowEvent &e, const QString &name)
{
    const QVariant before = e.oldValues.value(name);
    const QVariant after = e.newValues.value(name);
    // One text side is enough to compare as text.
    if (isText(before) || isText(after))
        return before.toString() != after.toString(); // an empty text and a null are the same
    // Exact comparison, without the tolerance of sameAmount(), so even the smallest edit counts as
    // a change.
    return number(before) != number(after);
}

bool anyChanged(const module::RowEvent &e, const QStringList &names)
{
    return std::any_of(names.begin(), names.end(), [&](const QString &n) { return fieldChanged(e, n); });
}

module::RowValues rowValues(const QStringList &names, const QVariantList &values)
{
    module::RowValues row;
    // The shorter list sets the length; surplus names or values are dropped.
    for (qsizetype i = 0; i < names.size() && i < values.size(); ++i)
        row.set(names[i], values[i]);
    return row;
}

} // namespace posting
