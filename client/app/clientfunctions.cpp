#include "client/app/clientfunctions.h"

#include "client/basedata/basedatawindows.h"
#include "client/documents/lookups.h"
#include "client/shell/windowregistry.h"

void registerClientFunctions()
{
    // The shell registers its own functions (退出系统, 关于, 系统帮助) itself; each window of the
    // other libraries is registered here under the menu name it opens from.
    shell::WindowRegistry &r = shell::WindowRegistry::instance();
    basedata::registerListWindow(r, QStringLiteral("mnuDq"), QStringLiteral("TfrmArea"));
    basedata::registerListWindow(r, QStringLiteral("mnuKh"), QStringLiteral("TfrmCust"));
    basedata::registerListWindow(r, QStringLiteral("mnuGys"), QStringLiteral("TfrmVendCust"));
    basedata::registerListWindow(r, QStringLiteral("mnuCk"), QStringLiteral("TfrmStockCode"));
    basedata::registerListWindow(r, QStringLiteral("mnuZh"), QStringLiteral("TfrmArapZh"));
    basedata::registerListWindow(r, QStringLiteral("mnuSfkfs"), QStringLiteral("TfrmArapType"));
    basedata::registerListWindow(r, QStringLiteral("mnuSrzclb"), QStringLiteral("TfrmArapZcLb"));
    // The item picker is opened by the document forms; registered for `client --screenshot`.
    r.registerWindow(QStringLiteral("TfrmSelectItem"), QStringLiteral("TfrmSelectItem"),
                     documents::itemPickerFactory());
}
