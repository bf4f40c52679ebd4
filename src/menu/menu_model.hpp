#pragma once
// The application menu as plain data. Nothing here knows a toolkit: a backend
// walks this model and builds its own menu objects from it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/menu_vocabulary.hpp"

namespace vorlix::menu {

// Identifiers of the two submenus the system takes over (window list, help
// search); the installation step looks them up by these texts.
inline constexpr std::string_view kWindowMenuId = "__vorlix_window_menu__";
inline constexpr std::string_view kHelpMenuId = "__vorlix_help_menu__";

enum class ItemKind {
  about,
  services,
  hide,
  hide_others,
  quit,
  close_window,
  undo,
  redo,
  cut,
  copy,
  paste,
  select_all,
  toggle_full_screen,
  minimize,
  zoom,
  separator,
};

// A key equivalent: one lower-case letter plus accel bits.
struct KeyEquivalent {
  char key = 0;
  unsigned modifiers = 0;
  bool operator==(const KeyEquivalent&) const = default;
};

struct MenuItem {
  std::string id;
  ItemKind kind = ItemKind::separator;
  std::string label;  // with its mnemonic mark ("&"); empty for separators
  std::optional<KeyEquivalent> key;
  MenuAction action = MenuAction::none;  // carried out by the platform
  bool enabled = true;
  // False for items whose action has no counterpart on Linux (Services, Hide
  // Others): they stay in the model, and the Linux backend shows them disabled.
  bool has_linux_meaning = true;
};

struct Submenu {
  std::string id;
  std::string title;
  bool enabled = true;
  std::vector<MenuItem> items;
};

struct Menu {
  AboutInfo about;  // name and version; the shell adds the icon
  std::vector<Submenu> submenus;
};

}  // namespace vorlix::menu
