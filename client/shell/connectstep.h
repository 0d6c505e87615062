#pragma once

class QWidget;

namespace clientdata {
class RemoteConnection;
}

namespace shell {

// The connect step of start-up: the host of SysConfig.ini (written with this computer's name
// when there is no file) becomes the host of cn, which is then connected. A failure shows
// "找不到服务器，请检查本软件包安装目录下面的SysConfig.ini配置文件！" (or "连接服务器错误！" when the
// call returns without a connection) and gives false.
bool ConnectStep(clientdata::RemoteConnection &cn, QWidget *parent = nullptr);

} // namespace shell
