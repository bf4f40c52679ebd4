#pragma once
// A platform-neutral menu description: the menu bar of a window and context
// menus. The shell builds it (from the default menu model or from a panel's
// menu); the backend turns it into native menus, binds the accelerators on
// the window and carries out the standard actions itself.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vorlix::platform {

// What a standard item does. The backend carries these out itself; none of
// them reaches the shell or the page.
enum class MenuAction {
  none,               // an item of the shell's: its activation is reported
  about,              // the toolkit's standard About dialog with MenuBar::about
  hide,               // every window of the application iconified
  hide_others,        // no Linux meaning
  services,           // no Linux meaning
  quit,               // ends the loop with status 0 at once, no close requests
  close_window,       // the window's close request, as its close button
  minimize,           // iconify
  zoom,               // maximise on and off
  toggle_fullscreen,  // full screen on and off
  undo,
  redo,
  cut,
  copy,
  paste,
  select_all,  // editing commands on the window's web view
};

// Modifier bits of an accelerator. Control is the main modifier on Linux.
namespace accel {
inline constexpr unsigned control = 1u << 0;
inline constexpr unsigned shift = 1u << 1;
inline constexpr unsigned alt = 1u << 2;
}  // namespace accel

struct Accelerator {
  std::string key;  // a lower-case letter or digit, or a key name ("F11", "Return", "plus")
  unsigned modifiers = 0;
  bool operator==(const Accelerator&) const = default;
};

struct MenuIcon {
  std::string rgba;  // width * height * 4 bytes, rows top to bottom
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const MenuIcon&) const = default;
};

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

// What the About item shows; only the fields that are set.
struct AboutInfo {
  std::string name;
  std::optional<std::string> version;
  std::optional<std::string> copyright;
  std::vector<std::string> authors;
  std::optional<MenuIcon> icon;
  bool operator==(const AboutInfo&) const = default;
};

struct MenuBar {
  std::vector<MenuItem> menus;  // top-level submenus, in order
  AboutInfo about;
  bool operator==(const MenuBar&) const = default;
};

// Called on the main thread with the id of an activated item whose action
// is none.
using MenuActivationHandler = std::function<void(const std::string& id)>;

}  // namespace vorlix::platform
