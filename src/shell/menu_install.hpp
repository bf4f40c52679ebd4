#pragma once
// The shell's menus on the platform: the default menu bar installed at
// start-up, and page-made menus shown through the menu service.
#include "base/error.hpp"

namespace vorlix::shell {

class App;

// Builds the default menu and installs it as the application's menu bar
// before the loop runs, so every window has it from its creation. Its items
// are standard ones that the platform carries out: none is forwarded.
Result<void> install_default_menu(App& app);

// Lets the menu service show page-made menus in the application's windows;
// activations of their items go back to the service.
void plug_menu_presenter(App& app);

}  // namespace vorlix::shell
