#include "client/reports/registerquery.h"

#include "client/shell/sqltext.h"

namespace reports {

QString registerStatement(const catalogue::WindowKind &kind, const RegisterQuery &query)
{
    QString where = query.dated && kind.byDate ? QStringLiteral("where Z.RQ between ")
            + shell::sqlDate(query.from) + QStringLiteral(" and ") + shell::sqlDate(query.to)
                                               : QStringLiteral(" where 1=1 ");
    // Documents only: the opening balances the server keeps as pseudo documents (negative IDs) are
    // none, and the bill numbers' index serves the order.
    where += QStringLiteral(" and Z.ID > 0") + query.statusWhere;
    if (!kind.kindCondition.isEmpty())
        where += kind.kindCondition + shell::sqlText(kind.mode);
    return kind.commandText + where + QStringLiteral(" order by ") + query.order
        + (query.descending ? QStringLiteral(" desc") : QString());
}

QString registerTotalsStatement(QString statement, const QStringList &fields)
{
    QStringList sums;
    for (const QString &f : fields)
        sums << QStringLiteral("sum(X.%1)").arg(f);
    statement.truncate(statement.lastIndexOf(QStringLiteral(" order by ")));
    return QStringLiteral("select ") + sums.join(u", ") + QStringLiteral(" from (") + statement
        + QStringLiteral(") X");
}

} // namespace reports
