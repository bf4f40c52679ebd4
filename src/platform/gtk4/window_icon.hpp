#pragma once
// A window's icons: its own small image, and the larger sizes the icon theme
// holds under the application's icon name. GTK 4 keeps only icon names on a
// window; images go to its surface (gdk_toplevel_set_icon_list), which
// exists from realize on, so the window sets them there. Main thread only.
#include <gtk/gtk.h>

#include <string>
#include <string_view>

#include "base/error.hpp"
#include "platform/glib/gobject_ptr.hpp"
#include "platform/platform.hpp"

namespace vorlix::platform::gtk4 {

// The images of a window's icon, smallest first; empty: none of its own.
struct IconImages {
  std::vector<glib::GObjectPtr<GdkTexture>> textures;
};

// A texture of 8-bit RGBA rows; fails when the pixels do not match the size.
Result<glib::GObjectPtr<GdkTexture>> icon_texture(std::string_view rgba, int width, int height);

// The start-up icon: `icon`'s image, then every larger size the icon theme of
// `window`'s display holds under `icon_name`.
IconImages initial_icon_images(GtkWindow* window, const std::optional<WindowIcon>& icon,
                               const std::string& icon_name);

// Gives the realized window's surface `images` (none: GTK's own from the
// icon name). Does nothing before realize.
void apply_icon_images(GtkWindow* window, const IconImages& images);

}  // namespace vorlix::platform::gtk4
