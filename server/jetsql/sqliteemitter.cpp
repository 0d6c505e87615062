#include "server/jetsql/sqliteemitter.h"

#include "server/engine/chinesecollation.h"
#include "server/jetsql/jetfunctions.h"

namespace jetsql {

using namespace ast;

// Jet ordered text in the Chinese (PRC) collation: by pinyin, without regard to case.
SqliteEmitter::SqliteEmitter()
    : SqlEmitter({QLatin1Char('?'), "rowid", "REAL", QStringLiteral(" COLLATE NOCASE"),
                  QLatin1String(" COLLATE ") + QLatin1String(engine::kChineseCollation)})
{ }

QString SqliteEmitter::quote(const QString &name) const
{
    QString n = name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

QString SqliteEmitter::truth(const Expr &e) { return QStringLiteral("(%1 <> 0)").arg(raw(e)); }

QString SqliteEmitter::storedTruth(const Expr &e) { return truth(e); }

// A collation clause binds to the operand before it, which is always a whole term here.
QString SqliteEmitter::collated(const QString &sql, const QString &collation) const
{
    return sql + collation;
}

QString SqliteEmitter::direction(bool descending) const
{
    return descending ? QStringLiteral(" DESC") : QString();
}

// SQLite takes no LIMIT on one part of a compound select.
QString SqliteEmitter::limitedPart(const QString &select) const
{
    return QStringLiteral("SELECT * FROM (%1)").arg(select);
}

QString SqliteEmitter::unnamedDerived(const FromItem &) const { return {}; }

// SQLite's LIKE already ignores case.
QString SqliteEmitter::likePattern(const Expr &subject, const QString &negation, const QString &pattern)
{
    return QStringLiteral("(%1 %2LIKE %3)").arg(raw(subject), negation, pattern);
}

// With one min() in the query, SQLite takes the other values from that row: the first line of
// the other table (lowest rowid).
QString SqliteEmitter::pickedValue(const QString &value, const FromItem *) { return value; }

QString SqliteEmitter::pickColumn(const FromItem &other)
{
    return QStringLiteral("min(%1.rowid) AS \"__pick\"").arg(quote(other.exposedName()));
}

QString SqliteEmitter::function(const JetFunction &f, const Expr &e)
{
    SqliteCall c{e, {}, [this](const Expr &x) { return raw(x); }};
    for (const ExprPtr &x : e.args)
        c.args << raw(*x);
    return f.sqlite(c);
}

} // namespace jetsql
