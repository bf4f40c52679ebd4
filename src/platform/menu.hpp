#pragma once
// A platform-neutral menu description: the menu bar of a window and context
// menus. The shell builds it (from the default menu model or from a panel's
// menu); the backend turns it into native menus, binds the accelerators on
// the window and carries out the standard actions itself. Thread tags as in
// platform.hpp.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/menu_vocabulary.hpp"

namespace vorlix::platform {

// [any thread] The menu model reads the same values: the shell passes them
// through as they are. accel::kPrimary and accel::kControl both mean the Control key here.
using vorlix::AboutInfo;
using vorlix::MenuAction;
using vorlix::MenuIcon;
namespace accel = vorlix::accel;

// [any thread]
struct Accelerator {
  std::string key;         // a lower-case letter or digit, or a key name ("F11", "Return", "plus")
  unsigned modifiers = 0;  // accel bits
  bool operator==(const Accelerator&) const = default;
};

// [any thread]
struct MenuItem {
  enum class Kind { item, check, separator, submenu };
  Kind kind = Kind::item;
  // Reported on activation of an item whose action is none; a submenu's
  // identifier names it (the window and help submenus carry theirs).
  std::string id;
  std::string label;  // "&" marks the mnemonic letter, "&&" is a literal ampersand
  std::optional<Accelerator> accelerator;
  bool enabled = true;
  bool checked = false;  // check items
  MenuAction action = MenuAction::none;
  std::optional<MenuIcon> icon;
  std::vector<MenuItem> items;  // submenu entries
  bool operator==(const MenuItem&) const = default;
};

// [any thread]
struct MenuBar {
  std::vector<MenuItem> menus;  // top-level submenus, in order
  AboutInfo about;
  bool operator==(const MenuBar&) const = default;
};

// [main thread] Called there with the id of an activated item whose action
// is none.
using MenuActivationHandler = std::function<void(const std::string& id)>;

}  // namespace vorlix::platform
