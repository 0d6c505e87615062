#pragma once

#include "client/shell/windowregistry.h"

namespace reports {

// Registers the register framework for the registers of the catalogue.
void registerWindows(shell::WindowRegistry &registry);

} // namespace reports
