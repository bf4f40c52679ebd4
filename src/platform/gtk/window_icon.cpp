#include "platform/gtk/window_icon.hpp"

#include <cstring>

#include "platform/glib/gobject_ptr.hpp"

namespace vorlix::platform::gtk {
namespace {

constexpr const char* kIconNameKey = "vorlix-icon-name";

glib::GObjectPtr<GdkPixbuf> pixbuf_of(const WindowIcon& icon) {
  if (icon.width <= 0 || icon.height <= 0 ||
      icon.rgba.size() != static_cast<std::size_t>(icon.width) * icon.height * 4)
    return {};
  auto pixbuf = glib::GObjectPtr<GdkPixbuf>::adopt(
      gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, icon.width, icon.height));
  if (!pixbuf) return {};
  // The pixbuf's rows may be padded: copy row by row.
  const int stride = gdk_pixbuf_get_rowstride(pixbuf.get());
  guchar* pixels = gdk_pixbuf_get_pixels(pixbuf.get());
  const std::size_t row = static_cast<std::size_t>(icon.width) * 4;
  for (int y = 0; y < icon.height; ++y)
    std::memcpy(pixels + static_cast<std::size_t>(y) * stride,
                icon.rgba.data() + static_cast<std::size_t>(y) * row, row);
  return pixbuf;
}

}  // namespace

const char* window_icon_name(GtkWindow* window) {
  return static_cast<const char*>(g_object_get_data(G_OBJECT(window), kIconNameKey));
}

void set_initial_window_icons(GtkWindow* window, const std::optional<WindowIcon>& icon,
                              const std::string& icon_name) {
  GList* list = nullptr;
  int smallest_themed = 0;
  if (icon) {
    if (auto small = pixbuf_of(*icon)) {
      smallest_themed = icon->width + 1;
      list = g_list_append(list, g_object_ref(small.get()));
    }
  }
  // A name alone would make GTK load every theme size itself, but it drops
  // a pixel list set beside it: so the theme's larger sizes join the list.
  GtkIconTheme* theme = icon_name.empty() ? nullptr : gtk_icon_theme_get_default();
  if (theme && gtk_icon_theme_has_icon(theme, icon_name.c_str())) {
    gint* sizes = gtk_icon_theme_get_icon_sizes(theme, icon_name.c_str());
    for (gint* size = sizes; size && *size != 0; ++size) {
      // Skips what the pixels already cover, and -1: scalable, no fixed size.
      if (*size < smallest_themed) continue;
      GdkPixbuf* themed = gtk_icon_theme_load_icon(theme, icon_name.c_str(), *size,
                                                   GTK_ICON_LOOKUP_FORCE_SIZE, nullptr);
      if (themed) list = g_list_append(list, themed);
    }
    g_free(sizes);
  }
  // GTK forgets the name once a pixel list is set; the desktop's
  // notifications still want it.
  if (!icon_name.empty())
    g_object_set_data_full(G_OBJECT(window), kIconNameKey, g_strdup(icon_name.c_str()), g_free);
  if (list) {
    gtk_window_set_icon_list(window, list);
    g_list_free_full(list, g_object_unref);
  } else if (!icon_name.empty()) {
    // Nothing to show now; a theme installed later can still serve the name.
    gtk_window_set_icon_name(window, icon_name.c_str());
  }
}

}  // namespace vorlix::platform::gtk
