#pragma once
// A window's icons: its own small image, and the larger sizes the icon theme
// holds under the application's icon name. GTK 4 keeps only icon names on a
// window; images go to its surface, which exists from realize on, so the
// window hands them over there. Main thread only.
#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/platform.hpp"

namespace vorlix::platform::gtk4 {

// The images of a window's icon, smallest first; empty: none of its own.
using IconImages = std::vector<WindowIcon>;

// The start-up icon: `icon`'s image, then every larger size the icon theme of
// `window`'s display holds under `icon_name`.
IconImages initial_icon_images(GtkWindow* window, const std::optional<WindowIcon>& icon,
                               const std::string& icon_name);

// Gives the realized window `images` (empty: takes its icon away). Under X11
// the images are written as they are (straight alpha): GDK 4.8 writes its
// textures' premultiplied pixels, which the desktop shows darkened. Does
// nothing before realize.
void apply_icon_images(GtkWindow* window, const IconImages& images);

}  // namespace vorlix::platform::gtk4
