#include "common/error.h"
#include "server/engine/postgresschema.h"
#include "server/jetsql/translator.h"

#include <QFile>

// The script lives in a resource of this static library, which must be registered by hand.
static void initPostgresSupportResource() { Q_INIT_RESOURCE(postgressupport); }

namespace jetsql {

QString postgresSupportScript()
{
    static const QString script = [] {
        initPostgresSupportResource();
        QFile f(QStringLiteral(":/jetsql/postgressupport.sql"));
        if (!f.open(QIODevice::ReadOnly))
            throw common::Error(QStringLiteral("missing built-in script postgressupport.sql"));
        return QString::fromUtf8(f.readAll());
    }();
    return script;
}

} // namespace jetsql
