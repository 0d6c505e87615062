#pragma once

#include "client/data/remoteconnection.h"
#include "client/shell/datamodules.h"
#include "client/shell/loginstate.h"
#include "client/widgets/messagebox.h"

#include <cstdio>

// The client side of a bench over a real appserver: logged in as SYS to an account set (the demo
// one unless named), and any message box printed and answered instead of waiting for a user.
inline void benchLogIn(shell::DataModules &modules, quint16 port,
                       const QString &accountSet = QStringLiteral("demo"))
{
    widgets::MessageBox::setResponder([](const widgets::MessageBox::Shown &s) {
        std::fprintf(stderr, "message: %s\n", qPrintable(s.text));
        return true;
    });
    clientdata::RemoteConnection &cn = modules.data().cn();
    cn.setHost(QStringLiteral("127.0.0.1"));
    cn.setPort(port);
    cn.connectToServer();
    cn.connectAct(accountSet);
    const auto who = cn.login(QStringLiteral("SYS"), QString());
    shell::loginState().operatorCode = who.code;
    shell::loginState().operatorName = who.name;
}
