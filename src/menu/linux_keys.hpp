#pragma once
// Key equivalents as the Linux backend binds them. Control stands in for the
// macOS Command key; macOS's full-screen chord has a Linux convention of its own.
#include <string>

#include "menu/menu_model.hpp"

namespace vorlix::menu {

struct LinuxKey {
  std::string key;         // a lower-case letter, or a key name such as "F11"
  unsigned modifiers = 0;  // accel::kControl, accel::kShift, accel::kAlt
  bool operator==(const LinuxKey&) const = default;
};

// Primary → Control, Shift → Shift, Alt/Option → Alt; Control-Command-F
// (Toggle Full Screen) → F11 with no modifier, since Linux desktops use F11
// for full screen and Ctrl+F belongs to the page (find).
LinuxKey linux_key(const KeyEquivalent& key);

// The accelerator in the text form that GTK parses ("<Shift><Control>z", "F11").
std::string gtk_accelerator(const LinuxKey& key);

// The chord as a menu shows it ("Shift+Ctrl+Z", "F11").
std::string display_text(const LinuxKey& key);

}  // namespace vorlix::menu
