#pragma once

#include "schema/functionrights.h"
#include "server/jetsql/readscope.h"
#include "server/module/posting.h"

#include <QHash>
#include <QString>

#include <memory>

namespace module {

class AccountDb;

// The rights of a logged-in operator's group as the server enforces them: the rights rows of
// Sys_GroupFuncRight by object name, and the operator's department scope (the group's department
// and every department below it). The administrator "SYS" holds every right and sees every
// department. Read once at login; changes take effect at the next login, as in the client.
class GroupRights
{
public:
    static std::shared_ptr<const GroupRights> administrator();
    // Reads the rows of company code "QX" and the group, and the group's department tree.
    static std::shared_ptr<const GroupRights> load(AccountDb &db, const QString &group);

    bool isAdministrator() const { return m_administrator; }
    // Whether the group has a rights row for the object (the function may be used at all).
    bool holds(QStringView objectName) const;
    schema::FunctionItems items(QStringView objectName) const;

    // Each throws common::Error with a message for the user when the group lacks the right.
    // A write of one row of a table (insert, modify, delete).
    void checkWrite(const QString &table, Change change) const;
    // A document's audit level moving from `from` to `to` (each step up needs its audit step,
    // a step down the unaudit right).
    void checkLevel(const QString &table, qint64 from, qint64 to) const;
    // A function that is no table's (account-set management): its rights row.
    void checkFunction(const QString &objectName, const QString &caption) const;

    // Whether every right of the other group is one of these (a group this operator may hand out).
    bool covers(const GroupRights &other) const;

    // Whether reads are limited to the departments of deptIds() ("2,5"; never empty when scoped).
    bool scoped() const { return !m_deptIds.isEmpty(); }
    const QString &deptIds() const { return m_deptIds; }
    // The condition a scoped operator's reads of a table's own provider take (over the columns
    // of its rows), or empty when the table is not scoped: warehouses by their department (F1),
    // departments, staff, and the documents of a warehouse (CKID).
    QString scopeCondition(const QString &table) const;
    // Those conditions for every scoped table, as the translator applies them to the operator's
    // reads (every SELECT a client sends: windows, registers, reports, ledgers); null when the
    // operator sees every department.
    const jetsql::ReadScope *readScope() const { return scoped() ? &m_readScope : nullptr; }

private:
    bool m_administrator = false;
    QString m_group;
    QHash<QString, QString> m_items; // object name → FuncItems
    QString m_deptIds;
    jetsql::ReadScope m_readScope;
};

} // namespace module
