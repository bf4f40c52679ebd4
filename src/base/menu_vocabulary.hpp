#pragma once
// The words the menu model and the platform's menus share: the standard
// action of an item, the modifier bits of its key, and what the About item
// shows. One definition for both sides, so the shell hands the model's values
// to the backend as they are.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorlix {

// What a standard item does. The backend carries these out itself; none of
// them reaches the shell or the page.
enum class MenuAction {
  none,               // no standard action: a separator, or an item of the
                      // shell's whose activation is reported
  about,              // the standard About dialog with the menu's AboutInfo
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

// Modifier bits of a key. `kPrimary` is the desktop's main modifier (Control
// on Linux, Command on macOS); `kControl` is the Control key besides it, which
// only macOS tells apart. A Linux backend binds both as Control.
namespace accel {
inline constexpr unsigned kPrimary = 1u << 0;
inline constexpr unsigned kShift = 1u << 1;
inline constexpr unsigned kAlt = 1u << 2;  // Option on macOS
inline constexpr unsigned kControl = 1u << 3;
}  // namespace accel

// 8-bit RGBA rows, top to bottom: width * height * 4 bytes.
struct MenuIcon {
  std::string rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const MenuIcon&) const = default;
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

}  // namespace vorlix
