#pragma once

#include "schema/functionrights.h"

#include <QHash>
#include <QString>

#include <functional>

namespace shell {

// The rights of the logged-in operator's group. Every menu item and navigator item asks
// isEnabled() with its component name; nothing else decides whether a function can be reached.
//
// A group holds a right for each object name (mnuCgsh, …) it has a row for in
// Sys_GroupFuncRight, with the operations of the row's FuncItems. The rows come from the
// group-rights source; until one is installed a group holds none. The built-in administrator
// "SYS" (in any case) holds every right. The server checks the same rights on every write; this
// object only greys out what the server would refuse.
class TSystemFunctionRight
{
public:
    // The rights rows of a group: object name (exact, case counts) → FuncItems.
    using GroupRightsSource = std::function<QHash<QString, QString>(const QString &group)>;
    static void setGroupRightsSource(GroupRightsSource source);
    static const GroupRightsSource &groupRightsSource();
    // The source that reads the logged-in session's rows from the server (Sys_GroupFuncRight of
    // company code "QX").
    static QHash<QString, QString> readFromServer(const QString &group);

    // Reads the group's rights once; later changes take effect at the next login.
    TSystemFunctionRight(const QString &operatorCode, const QString &group);

    const QString &operatorCode() const { return m_operatorCode; }
    const QString &group() const { return m_group; }
    bool isAdministrator() const { return m_administrator; }

    // Whether the group holds a right for the object name (exact, case-sensitive); always for SYS.
    bool hasRight(QStringView objectName) const;
    // Menu and navigator gating: an item whose name begins with "mnu" is enabled exactly when the
    // operator holds its right; other items (the top menus, 更换密码, 退出系统, 关于, …) always are.
    bool isEnabled(QStringView componentName) const;

    // The operations the group may perform on an object (LoadRights): everything for SYS,
    // nothing without a row.
    schema::FunctionItems LoadRights(QStringView objectName) const;
    // Whether the operator may perform an audit step of the object (CanAuditStep).
    bool CanAuditStep(QStringView objectName, int step) const;

    const QHash<QString, QString> &grantedObjects() const { return m_granted; }

private:
    QString m_operatorCode, m_group;
    bool m_administrator = false;
    QHash<QString, QString> m_granted;
};

} // namespace shell
