#pragma once
// Bringing a GTK 4 window forward for another process's request (a later
// launch), with the launcher's token that lets the desktop allow it, and
// moving a window with the pointer. Main thread only.
#include <gtk/gtk.h>

#include <string_view>

#include "base/error.hpp"

namespace vorlix::platform::gtk4 {

// Shows, de-iconifies, raises and focuses `window` as far as the window
// manager or compositor allows. `token`: the later launch's startup id (X11)
// or activation token (Wayland); may be empty.
void present_window(GtkWindow* window, std::string_view token);

// Lets the window manager move `window` with the pointer while its first
// button is held; does nothing once the button is up.
Result<void> begin_window_move_drag(GtkWindow* window);

}  // namespace vorlix::platform::gtk4
