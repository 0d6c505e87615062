#include "clientfunctions.h"

#include "windowregistry.h"

void registerClientFunctions()
{
    // The shell registers its own functions (退出系统, 关于, 系统帮助) itself. Each further window
    // library adds one call here, for example basedata::registerWindows(shell::WindowRegistry::instance()).
    (void)shell::WindowRegistry::instance();
}
