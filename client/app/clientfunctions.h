#pragma once

// Plugs the windows of the client's libraries into the main menu and the navigator: each
// library registers its windows in shell::WindowRegistry under the menu names they open from.
void registerClientFunctions();
