#pragma once
// The application menu as plain data. Nothing here knows a toolkit: a backend
// walks this model and builds its own menu objects from it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlix::menu {

// Identifiers of the two submenus the system takes over (window list, help
// search); the installation step looks them up by these texts.
inline constexpr std::string_view window_menu_id = "__vorlix_window_menu__";
inline constexpr std::string_view help_menu_id = "__vorlix_help_menu__";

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

// The standard action each item sends. Every item's action is carried out by
// the platform (responder chain, window manager, web view editing commands);
// none of them reaches application code or the page.
enum class Action {
  none,  // separators
  show_about_panel,
  services_menu,
  hide_application,
  hide_other_applications,
  terminate,
  perform_close,
  undo,
  redo,
  cut,
  copy,
  paste,
  select_all,
  toggle_full_screen,
  perform_miniaturize,
  perform_zoom,
};

// Modifier bits of a key equivalent. `primary` is the platform's main
// modifier (Command on macOS, Control on Linux); `control` is the Control key
// in addition to it, which only macOS tells apart from the main modifier.
namespace modifier {
inline constexpr unsigned primary = 1u << 0;
inline constexpr unsigned shift = 1u << 1;
inline constexpr unsigned alt = 1u << 2;  // Option on macOS
inline constexpr unsigned control = 1u << 3;
}  // namespace modifier

// A key equivalent: one lower-case letter plus modifier bits.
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
  Action action = Action::none;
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

// What the About item shows. Only the fields that are set are handed to the
// platform's About panel.
struct AboutInfo {
  std::string name;
  std::optional<std::string> version;
  std::optional<std::string> short_version;
  std::optional<std::string> copyright;
  std::vector<std::string> authors;
  std::optional<std::string> comments;
  std::optional<std::string> license;
  std::optional<std::string> website;
  std::optional<std::string> website_label;
  std::optional<std::string> credits;
};

struct Menu {
  AboutInfo about;
  std::vector<Submenu> submenus;
};

}  // namespace vorlix::menu
