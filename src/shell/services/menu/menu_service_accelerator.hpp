#pragma once
// Accelerators the page gives its menu items, as text: modifiers and one key
// joined by "+", e.g. "CmdOrCtrl+Shift+N", "Alt+F4", "Ctrl+Plus".
#include <string_view>

#include "base/error.hpp"
#include "menu/linux_keys.hpp"

namespace vorlix::shell {

// Modifiers, any letter case: Ctrl, Control, Cmd, Command, CmdOrCtrl,
// CommandOrControl (all Control here), Shift, Alt, Option. The key: a letter
// or digit, F1 to F24, a named key (Enter, Tab, Space, Backspace, Delete,
// Escape, Up, Down, Left, Right, Home, End, PageUp, PageDown, Insert, Plus,
// Minus, Comma, Period, Slash, Equal, Semicolon) or one of - = , . / ;
// Error: "invalid accelerator `TEXT`: " + why.
Result<menu::LinuxKey> parse_accelerator(std::string_view text);

}  // namespace vorlix::shell
