#pragma once
// Facts about the desktop (monitors, the pointer) and the process-wide light
// or dark appearance, on GTK 4. GTK 4 names no primary monitor, no work area
// and no pointer position on the desktop; under X11 they come from the X
// server, elsewhere the first monitor and its whole area stand in and the
// pointer is unknown. Main thread only.
#include <gtk/gtk.h>

#include <optional>
#include <vector>

#include "base/error.hpp"
#include "platform/platform.hpp"

namespace vorlix::platform::gtk4 {

std::optional<Monitor> primary_monitor();
std::vector<Monitor> all_monitors();
// Nullopt where the display cannot say (not X11).
std::optional<PhysicalPosition> pointer_position();
// The appearance `settings` describe: a dark preference or a dark theme name.
Theme theme_of(GtkSettings* settings);

// The appearance GTK paints with (and the web views, which follow GTK's
// settings): the desktop's dark preference, or a theme set by the page,
// which wins until it is set back to nullopt.
class AppearanceOverride {
 public:
  Theme current() const;
  Result<void> set(std::optional<Theme> theme);
  void set_desktop_prefers_dark(bool dark);

 private:
  Result<void> apply();

  std::optional<bool> system_prefers_dark_;  // GTK's own, saved before the first write
  std::optional<Theme> chosen_;
  bool desktop_prefers_dark_ = false;
};

}  // namespace vorlix::platform::gtk4
