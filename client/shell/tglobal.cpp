#include "client/shell/tglobal.h"

#include "client/shell/deptscope.h"
#include "client/shell/loginstate.h"

namespace shell {

namespace {
TGlobal *g_current = nullptr;
}

TGlobal::TGlobal(const LoginState &login)
    : m_rights(login.operatorCode, login.operatorGroup)
{
    g_current = this;
    // the departments the operator works for, when a session is there to ask
    if (!m_rights.isAdministrator() && TSystemFunctionRight::groupRightsSource())
        SetDeptScope(login.operatorCode, login.operatorGroup);
}

TGlobal::~TGlobal()
{
    if (g_current == this)
        g_current = nullptr;
}

TGlobal *TGlobal::current() { return g_current; }

} // namespace shell
