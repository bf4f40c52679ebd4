#pragma once
// Facts about the desktop (monitors, the pointer), for the page's window
// commands. Main thread only.
#include <gtk/gtk.h>

#include <optional>
#include <vector>

#include "base/error.hpp"
#include "platform/platform.hpp"

namespace vorlix::platform::gtk {

Monitor describe_monitor(GdkMonitor* monitor);
std::vector<Monitor> all_monitors();
PhysicalPosition pointer_position();

}  // namespace vorlix::platform::gtk
