#pragma once
// Facts about the desktop (monitors, the pointer) on GTK 4. GTK 4 names no primary monitor, no work
// area and no pointer position on the desktop; under X11 they come from the X server, elsewhere the
// first monitor and its whole area stand in and the pointer is unknown. Main thread only.
#include <gtk/gtk.h>

#include <optional>
#include <vector>

#include "base/error.hpp"
#include "platform/platform.hpp"

namespace vorlix::platform::gtk4 {

std::optional<Monitor> primary_monitor();
std::vector<Monitor> all_monitors();
// Nullopt where the display cannot say (not X11).
std::optional<PhysicalPosition> pointer_position();

}  // namespace vorlix::platform::gtk4
