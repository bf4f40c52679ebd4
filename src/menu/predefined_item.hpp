#pragma once
#include <string_view>

#include "menu/menu_model.hpp"

namespace vorlix::menu {

// A predefined item of `kind` with a fresh identifier; its label, key
// equivalent and action follow from the kind. `app_name` is the running
// application's name, used by the About, Hide and Quit labels only.
MenuItem predefined_item(ItemKind kind, std::string_view app_name);

// The name of the standard action message as the macOS responder chain knows
// it ("hide:", "performClose:"); empty for MenuAction::none. A Cocoa backend sends
// these; other backends use them only in diagnostics.
std::string_view standard_action_name(MenuAction action);

}  // namespace vorlix::menu
