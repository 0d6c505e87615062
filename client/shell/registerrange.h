#pragma once

#include <QDate>

namespace shell {

// The date range a register opens with: the register default of the settings file
// (System/SystemSet.ini, [CurrentWork] ItemIndex, Day, DateA, DateB): 0 today, 1 this month, 2 the
// last Day days, 3 DateA to DateB, 4 every date (both dates today, the date filter off).
struct RegisterRange {
    QDate from, to;
    bool filtered = true;
};
RegisterRange defaultRegisterRange(const QDate &today);

} // namespace shell
