#pragma once

namespace shell {
class WindowRegistry;
}

namespace hr {

// Registers the personnel record windows (the single-table family), the payroll windows, the staff
// chart and the birthday reminder.
void registerWindows(shell::WindowRegistry &registry);

} // namespace hr
