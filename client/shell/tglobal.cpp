#include "client/shell/tglobal.h"

#include "client/shell/loginstate.h"

namespace shell {

namespace {
TGlobal *g_current = nullptr;
}

TGlobal::TGlobal(const LoginState &login)
    : m_rights(login.operatorCode, login.operatorGroup)
{
    g_current = this;
}

TGlobal::~TGlobal()
{
    if (g_current == this)
        g_current = nullptr;
}

TGlobal *TGlobal::current() { return g_current; }

} // namespace shell
