#include "server/posting/referencechecks.h"

#include "common/error.h"
#include "schema/references.h"
#include "server/module/posting.h"
#include "server/posting/numbers.h"

namespace posting {

using module::Change;
using module::PostingContext;
using module::RowEvent;

void ReferenceChecks::install(module::PostingRegistry &registry)
{
    for (const schema::ReferenceKind &kind : schema::referenceKinds()) {
        // warehouses and items are checked by their stock postings, which look at every table
        // that names them and say first when stock is still held (StockBaseData)
        if (qstrcmp(kind.provider, "pCk") == 0 || qstrcmp(kind.provider, "pHp") == 0)
            continue;
        const schema::ReferenceKind *k = &kind;
        registry.addBefore(QLatin1String(k->provider), [k](PostingContext &ctx, const RowEvent &e) {
            if (e.change != Change::Delete)
                return;
            const QVariant key = e.oldValues.value(QLatin1String(k->keyColumn));
            if (key.isNull())
                return;
            for (const schema::ReferenceQuery &q : k->queries) {
                const QString value = q.quoted ? textLiteral(key.toString()) : numberText(identifier(key));
                if (number(ctx.value(QString::fromUtf8(q.sql) + value)) > 0)
                    throw common::Error(QString::fromUtf8(k->message));
            }
        });
    }
}

} // namespace posting
