#pragma once
// Reading and changing a GtkWindow's properties for the page's window
// commands. Sizes and positions come in physical pixels and go to GTK in its
// logical ones. Main thread only.
#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "platform/platform.hpp"

namespace vorlix::platform::gtk {

// What GTK keeps no getter for: remembered as last set, so a query answers
// what the page asked for even when no window manager acts on it.
struct RememberedTraits {
  bool maximizable = true;
  bool minimizable = true;
  bool always_on_top = false;
};

std::string window_title(GtkWindow* window);
bool window_trait(GtkWindow* window, const RememberedTraits& remembered, WindowTrait trait);
Result<void> set_window_trait(GtkWindow* window, RememberedTraits& remembered, WindowTrait trait,
                              bool on);
Result<void> set_window_maximized(GtkWindow* window, bool on);
Result<void> move_window(GtkWindow* window, PhysicalPosition outer);
Result<void> resize_window(GtkWindow* window, PhysicalSize inner);
Result<void> set_window_size_limits(GtkWindow* window, std::optional<PhysicalSize> min,
                                    std::optional<PhysicalSize> max);
Result<void> begin_window_move_drag(GtkWindow* window);
Result<void> set_window_icon(GtkWindow* window, std::string_view rgba, int width, int height);

}  // namespace vorlix::platform::gtk
