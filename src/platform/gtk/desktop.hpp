#pragma once
// Facts about the desktop (monitors, the pointer) and the process-wide
// light or dark appearance, for the page's window commands. Main thread only.
#include <gtk/gtk.h>

#include <optional>
#include <vector>

#include "base/error.hpp"
#include "platform/platform.hpp"

namespace vorlix::platform::gtk {

Monitor describe_monitor(GdkMonitor* monitor);
std::vector<Monitor> all_monitors();
PhysicalPosition pointer_position();
// The appearance `settings` describe: a dark preference or a dark theme name.
Theme theme_of(GtkSettings* settings);

// The appearance GTK paints with; setting one overrides the system's until
// it is set back to nullopt.
class AppearanceOverride {
 public:
  Theme current() const;
  Result<void> set(std::optional<Theme> theme);

 private:
  std::optional<bool> system_prefers_dark_;  // saved at the first override
};

}  // namespace vorlix::platform::gtk
