#pragma once
// A GtkWindow behind the platform's Window interface.
#include <memory>

#include "base/error.hpp"
#include "platform/platform.hpp"

namespace vorlix::platform::gtk {

Result<std::unique_ptr<Window>> create_gtk_window(WindowOptions options, WindowCallbacks callbacks);

}  // namespace vorlix::platform::gtk
