#pragma once
// A GTK 4 toplevel behind the platform's Window interface.
#include <memory>

#include "base/error.hpp"
#include "platform/gtk4/gtk4_menu.hpp"
#include "platform/platform.hpp"

namespace vorlix::platform::gtk4 {

Result<std::unique_ptr<Window>> create_gtk4_window(WindowOptions options, WindowCallbacks callbacks,
                                                   MenuEnvironment* menus);

}  // namespace vorlix::platform::gtk4
