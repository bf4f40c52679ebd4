#pragma once
// The process-wide light or dark appearance: what GTK paints with, and the
// web views, which follow GTK's settings. Main thread only.
#include <optional>

#include "base/error.hpp"
#include "platform/platform.hpp"
#include "platform/toolkit/toolkit_api.hpp"

namespace vorlix::platform::toolkit {

// The appearance `settings` describe: a dark preference or a dark theme name.
Theme theme_of(GtkSettings* settings);

// The appearance GTK paints with (and the web views, which follow GTK's
// settings): the desktop's dark preference, or a theme set by the page,
// which wins until it is set back to nullopt.
class AppearanceOverride {
 public:
  Theme current() const;
  Result<void> set(std::optional<Theme> theme);
  // The desktop's colour-scheme preference (the settings portal): true
  // prefers dark; false leaves the GTK theme's own reading.
  void set_desktop_prefers_dark(bool dark);

 private:
  Result<void> apply();

  std::optional<bool> system_prefers_dark_;  // GTK's own, saved before the first write
  std::optional<Theme> chosen_;
  bool desktop_prefers_dark_ = false;
};

}  // namespace vorlix::platform::toolkit
