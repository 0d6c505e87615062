/*
 * Works out which departments an operator sees and keeps the result as ready SQL texts in one
 * process-wide DeptScope. SetDeptScope looks up the group's department, GetDeptTree collects the
 * IDs at and below it, and the joined list goes into the queries that deptScope() hands out. Until
 * a narrower scope is installed, the default-constructed texts apply.
 */
#include "client/shell/deptscope.h"

#include "client/data/clientdataset.h"
#include "client/shell/sqlroutines.h"
#include "client/shell/sqltext.h"

#include <QHash>
#include <QSet>

namespace shell {

namespace {
DeptScope &scope()
{
    static DeptScope s;
    return s;
}
} // namespace

const DeptScope &deptScope() { return scope(); }
void setDeptScope(const DeptScope &s) { scope() = s; }

QStringList GetDeptTree(const QString &root, const QString &fieldName, const QString &query)
{
    const shell::PooledRows ds(query);
    const clientdata::Field *id = ds->field(u"ID");
    const clientdata::Field *parent = ds->field(u"ParentCode");
    const clientdata::Field *wanted = ds->field(fieldName);
    QHash<QString, QString> parentOf; // upper-cased ID → its ParentCode
    for (int pos = 0; pos < ds->recordCount(); ++pos)
        parentOf.insert(ds->valueAt(pos, id->index()).toString().toUpper(),
                        ds->valueAt(pos, parent->index()).toString());
    const QString rootKey = root.trimmed().toUpper();
    QStringList out;
    for (int pos = 0; pos < ds->recordCount(); ++pos) {
        QString code = ds->valueAt(pos, id->index()).toString().toUpper();
        QSet<QString> passed;
        bool inside = false;
        // With rows 1→0, 2→1, 3→2 and root 2, row 3 steps to 2 and belongs, while row 1 steps to 0
        // and does not. The root test comes before the stop tests, so a root that has no row of
        // its own still collects its children. The passed set ends a loop such as 4→5→4.
        while (true) {
            if (code == rootKey) {
                inside = true;
                break;
            }
            if (code.isEmpty() || code == u"0" || passed.contains(code) || !parentOf.contains(code))
                break;
            passed.insert(code);
            code = parentOf.value(code).trimmed().toUpper();
        }
        if (!inside)
            continue;
        const QVariant v = ds->valueAt(pos, wanted->index());
        // Text values go through sqlText so that the joined list can stand inside an in-list.
        out << (wanted->isText() ? shell::sqlText(v.toString()) : v.toString());
    }
    return out;
}

void SetDeptScope(const QString &operatorCode, const QString &group)
{
    DeptScope scoped;
    if (operatorCode.trimmed().compare(u"SYS", Qt::CaseInsensitive) == 0) {
        setDeptScope(scoped);
        return;
    }
    const QString root =
        GetSQLValue(QStringLiteral(" select top 1 bmid  from AppUserGroup where gName=") + sqlText(group))
            .toString()
            .trimmed();
    if (root.isEmpty() || root == u"0") {
        setDeptScope(scoped);
        return;
    }
    QString ids =
        GetDeptTree(root, QStringLiteral("id"), QStringLiteral(" select ID, ParentCode,MC  from bm"))
            .join(u',');
    // SQL does not accept an empty "in ()", so a placeholder ID keeps the queries valid when the
    // tree has no rows.
    if (ids.isEmpty())
        ids = QStringLiteral("-1");
    scoped.deptIds = ids;
    scoped.warehouseQuery = QStringLiteral("select * from CK where F1 in (") + ids + QLatin1Char(')');
    // The query is wrapped as a derived table with the alias C, the same alias the default source
    // uses, so a window's C.column references work with both.
    scoped.warehouseSource = QLatin1Char('(') + scoped.warehouseQuery + QStringLiteral(") C");
    scoped.deptQuery = QStringLiteral(" SELECT A.MC  AS ParentName, C.* FROM BM C LEFT JOIN  BM  A ON "
                                      "C.ParentCode=A.ID where C.ID in (")
        + ids + QLatin1Char(')');
    scoped.deptSource = QLatin1Char('(') + scoped.deptQuery + QStringLiteral(") C");
    setDeptScope(scoped);
}

} // namespace shell
