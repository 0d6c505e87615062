/*
 * Connects to the server named in the settings file and turns a failure into a message and a false
 * result.
 */
#include "client/shell/connectstep.h"

#include "client/data/remoteconnection.h"
#include "client/shell/shellmessages.h"
#include "client/shell/sysconfig.h"
#include "client/shell/valueroutines.h"
#include "common/error.h"

namespace shell {

bool ConnectStep(clientdata::RemoteConnection &cn, QWidget *parent)
{
    try {
        SysConfig config;
        if (!config.exists())
            config.writeHostName(GetComputerNameText());
        const ServerAddress address = config.serverAddress();
        cn.setHost(address.host);
        cn.setPort(address.port);
        // Closes any connection still open, so that the connect below uses the host and port just
        // set.
        cn.disconnectFromServer();
        cn.connectToServer();
        if (cn.isConnected())
            return true;
        cn.disconnectFromServer();
        showMessage(parent, QStringLiteral("连接服务器错误！"));
        return false;
    } catch (const std::exception &) {
        // Reached by any standard exception above, from reading the settings as well as from
        // connecting.
        showMessage(parent,
                    QStringLiteral("找不到服务器，请检查本软件包安装目录下面的SysConfig.ini配置文件！"));
        return false;
    }
}

} // namespace shell
