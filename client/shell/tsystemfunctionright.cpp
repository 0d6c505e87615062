/*
 * Answers what an operator may do from a table of object names filled once in the constructor. The
 * table comes from one source shared by the process, so the source must be installed before the
 * object is made. For the administrator the table stays empty and each question is answered before
 * it is looked at.
 */
#include "client/shell/tsystemfunctionright.h"

#include "client/data/clientdataset.h"
#include "client/shell/loginstate.h"
#include "client/shell/sqlroutines.h"
#include "client/shell/sqltext.h"

namespace shell {

namespace {
TSystemFunctionRight::GroupRightsSource &source()
{
    static TSystemFunctionRight::GroupRightsSource s;
    return s;
}
} // namespace

void TSystemFunctionRight::setGroupRightsSource(GroupRightsSource s) { source() = std::move(s); }

const TSystemFunctionRight::GroupRightsSource &TSystemFunctionRight::groupRightsSource() { return source(); }

TSystemFunctionRight::TSystemFunctionRight(const QString &operatorCode, const QString &group)
    : m_operatorCode(operatorCode)
    , m_group(group)
    , m_administrator(LoginState::isAdministratorCode(operatorCode))
{
    if (!m_administrator && source())
        m_granted = source()(group);
}

bool TSystemFunctionRight::hasRight(QStringView objectName) const
{
    return m_administrator || m_granted.contains(objectName.toString());
}

schema::FunctionItems TSystemFunctionRight::LoadRights(QStringView objectName) const
{
    if (m_administrator) {
        schema::FunctionItems all =
            schema::FunctionItems::parse(QStringLiteral("Insert,Delete,UnAudit,Print"));
        // Set apart from the parsed list, which names UnAudit but not the audit right itself.
        all.audit = true;
        return all;
    }
    return schema::FunctionItems::parse(m_granted.value(objectName.toString()));
}

bool TSystemFunctionRight::CanAuditStep(QStringView objectName, int step) const
{
    return m_administrator || LoadRights(objectName).mayAuditStep(step);
}

QHash<QString, QString> TSystemFunctionRight::readFromServer(const QString &group)
{
    QHash<QString, QString> rows;
    const shell::PooledRows ds(
        QStringLiteral("select ObjectName, FuncItems & '' as aItems from Sys_GroupFuncRight where "
                       "CompanyCode='QX' and UserGroupNo=")
        + sqlText(group));
    // Columns are read by position, so 0 and 1 must match the order of the select list. If a name
    // comes twice, the later row replaces the earlier one.
    for (int pos = 0; pos < ds->recordCount(); ++pos) {
        const QString name = ds->valueAt(pos, 0).toString();
        if (!name.isEmpty())
            rows.insert(name, ds->valueAt(pos, 1).toString());
    }
    return rows;
}

bool TSystemFunctionRight::isEnabled(QStringView componentName) const
{
    // The prefix is compared with case: "mnuBackup" needs a right, while "Exit_mnu" does not begin
    // with it and stays enabled.
    if (!componentName.startsWith(u"mnu"))
        return true;
    return hasRight(componentName);
}

} // namespace shell
