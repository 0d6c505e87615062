#pragma once

#include <QSet>
#include <QString>

#include <functional>

namespace shell {

// The rights of the logged-in operator's group. Every menu item and navigator item asks
// isEnabled() with its component name; nothing else decides whether a function can be reached.
//
// A group holds a right for each object name (mnuCgsh, …) it has a row for in
// Sys_GroupFuncRight. Those names come from the group-rights source; until one is installed a
// group holds none. The built-in administrator "SYS" (in any case) holds every right.
class TSystemFunctionRight
{
public:
    // The object names a group holds rights rows for (exact names, case counts).
    using GroupRightsSource = std::function<QSet<QString>(const QString &group)>;
    static void setGroupRightsSource(GroupRightsSource source);
    static const GroupRightsSource &groupRightsSource();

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

    const QSet<QString> &grantedObjects() const { return m_granted; }

private:
    QString m_operatorCode, m_group;
    bool m_administrator = false;
    QSet<QString> m_granted;
};

} // namespace shell
