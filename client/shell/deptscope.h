#pragma once

#include <QString>
#include <QStringList>

namespace shell {

// The operator's department scope as the staff and warehouse windows use it: complete
// sub-queries, so a window can put the department IDs into an in-list or the department source
// after a from whether or not the operator is scoped. Until the rights object computes a scope
// from the operator's group these are the texts of an operator who sees every department.
struct DeptScope {
    QString deptIds = QStringLiteral(" select id from bm ");
    QString warehouseQuery = QStringLiteral(" select * from CK ");
    QString warehouseSource = QStringLiteral(" CK C ");
    QString deptQuery =
        QStringLiteral(" SELECT A.MC  AS ParentName, C.* FROM BM C LEFT JOIN  BM  A ON C.ParentCode=A.ID");
    QString deptSource = QStringLiteral(" BM C ");
};

// The scope of the logged-in operator.
const DeptScope &deptScope();
void setDeptScope(const DeptScope &scope);

// The values of one field (`id` or `mc`; names come quoted) of the department `root` and of every
// department below it, in the order of the query's rows. A row belongs when its ID is the root or
// when walking up its ParentCode reaches the root; the walk stops at "0", an empty code, a code
// no row has, or a department already passed.
QStringList GetDeptTree(const QString &root, const QString &fieldName, const QString &query);

} // namespace shell

namespace shell {

// Computes the scope of an operator from the department of the group (AppUserGroup.bmid) and
// installs it; SYS (in any case) and a group without a department keep the full view. The server
// limits the same providers by the same departments whatever the client asks.
void SetDeptScope(const QString &operatorCode, const QString &group);

} // namespace shell
