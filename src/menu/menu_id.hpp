#pragma once
#include <string>

namespace vorlix::menu {

// A fresh menu identifier in decimal. Draws from the one process-wide atomic
// counter of menu identifiers, so identifiers never repeat within a process,
// whichever thread builds a menu.
std::string next_menu_id();

}  // namespace vorlix::menu
