#include "client/reports/reportwindows.h"

#include "client/reports/tfrmcomdczb.h"

namespace reports {

void registerWindows(shell::WindowRegistry &registry)
{
    registry.registerFamily(
        catalogue::Family::Register,
        [](const catalogue::WindowKind &kind, QWidget *parent) { return new TfrmComDczb(kind, parent); });
}

} // namespace reports
