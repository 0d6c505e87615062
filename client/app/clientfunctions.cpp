#include "client/app/clientfunctions.h"

#include "client/basedata/basedatawindows.h"
#include "client/documents/documentwindows.h"
#include "client/hr/hrwindows.h"
#include "client/lookups/lookups.h"
#include "client/reports/reportwindows.h"
#include "client/shell/windowregistry.h"

void registerClientFunctions()
{
    // The shell registers its own functions (退出系统, 关于, 系统帮助) itself; each library of windows
    // registers its frameworks and subclasses. Which menu item opens which window is the catalogue's.
    shell::WindowRegistry &r = shell::WindowRegistry::instance();
    basedata::registerWindows(r);
    lookups::registerWindows(r);
    documents::registerWindows(r);
    reports::registerWindows(r);
    hr::registerWindows(r);
}
