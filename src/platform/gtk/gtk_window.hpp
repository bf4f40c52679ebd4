#pragma once
// A GtkWindow behind the platform's Window interface.
#include <memory>

#include "base/error.hpp"
#include "platform/gtk/gtk_menu.hpp"
#include "platform/platform.hpp"

namespace vorlix::platform::gtk {

// `menus`, when given, gives the window the application's menu bar.
Result<std::unique_ptr<Window>> create_gtk_window(WindowOptions options, WindowCallbacks callbacks,
                                                  MenuEnvironment* menus = nullptr);

}  // namespace vorlix::platform::gtk
