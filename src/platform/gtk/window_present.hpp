#pragma once
// Bringing a window forward for another process's request (a later launch),
// with the launcher's token that lets the desktop allow it.
#include <gtk/gtk.h>

#include <string_view>

namespace vorlix::platform::gtk {

// Shows, de-iconifies, raises and focuses `window` as far as the window
// manager or compositor allows. `token`: the later launch's startup id (X11)
// or activation token (Wayland); may be empty.
void present_window(GtkWindow* window, std::string_view token);

}  // namespace vorlix::platform::gtk
