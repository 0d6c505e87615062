#include "client/shell/tsystemfunctionright.h"

#include "client/shell/loginstate.h"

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

bool TSystemFunctionRight::isEnabled(QStringView componentName) const
{
    if (!componentName.startsWith(u"mnu"))
        return true;
    return hasRight(componentName);
}

} // namespace shell
