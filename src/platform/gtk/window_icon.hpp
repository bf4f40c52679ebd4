#pragma once
// A window's icons at creation: its own small image, and the larger sizes
// the icon theme holds under the application's icon name. Main thread only.
#include <gtk/gtk.h>

#include <optional>
#include <string>

#include "platform/platform.hpp"

namespace vorlix::platform::gtk {

// The icon-theme name the window was given at creation, or null.
const char* window_icon_name(GtkWindow* window);

void set_initial_window_icons(GtkWindow* window, const std::optional<WindowIcon>& icon,
                              const std::string& icon_name);

}  // namespace vorlix::platform::gtk
