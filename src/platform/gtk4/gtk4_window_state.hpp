#pragma once
// Reading and changing a GTK 4 window's properties for the page's window
// commands. Sizes come in physical pixels and go to GTK in its logical ones.
// What GTK 4 has no API for (keep-above, focus, skip-taskbar, the window
// manager's functions, a maximum size) goes through X11 (x11.hpp) and is "not
// available" on other displays. Main thread only.
#include <gtk/gtk.h>

#include <optional>
#include <string_view>

#include "base/error.hpp"
#include "platform/gtk4/x11.hpp"
#include "platform/platform.hpp"

namespace vorlix::platform::gtk4 {

// A window's state beyond what GtkWindow keeps: the window manager's hints
// (kept as last set, so a query answers what the page asked for even when no
// window manager acts on it), and the window's content box, whose size
// request is the window's minimum.
struct WindowExtras {
  x11::ManagerHints hints;
  GtkWidget* content = nullptr;
};

bool window_trait(GtkWindow* window, const WindowExtras& extras, WindowTrait trait);
Result<void> set_window_trait(GtkWindow* window, WindowExtras& extras, WindowTrait trait, bool on);
Result<void> resize_window(GtkWindow* window, PhysicalSize inner);
Result<void> set_window_size_limits(GtkWindow* window, WindowExtras& extras,
                                    std::optional<PhysicalSize> min,
                                    std::optional<PhysicalSize> max);

}  // namespace vorlix::platform::gtk4
