/*
 * Reads one value through the virtual query, so engines need not implement it themselves.
 */
#include "server/engine/connection.h"

namespace engine {

QVariant Connection::scalar(const QString &sql, const QVariantList &params)
{
    auto c = query(sql, params);
    if (c->next() && c->columnCount() > 0)
        return c->value(0);
    return {};
}

} // namespace engine
