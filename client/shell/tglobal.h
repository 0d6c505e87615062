#pragma once

#include "client/shell/tsystemfunctionright.h"

#include <memory>

namespace shell {

class LoginState;

// The process-wide objects that live as long as the main window: the operator's rights. The
// main window makes it when it is created and frees it with itself; current() is null before
// and after.
class TGlobal
{
public:
    explicit TGlobal(const LoginState &login);
    ~TGlobal();
    TGlobal(const TGlobal &) = delete;
    TGlobal &operator=(const TGlobal &) = delete;

    TSystemFunctionRight &systemFunctionRight() { return m_rights; }
    const TSystemFunctionRight &systemFunctionRight() const { return m_rights; }

    static TGlobal *current();

private:
    TSystemFunctionRight m_rights;
};

} // namespace shell
