#include "platform/gtk4/gtk4_window_icon.hpp"

#include <algorithm>
#include <cstring>

#include "platform/glib/gobject_ptr.hpp"
#include "platform/gtk4/x11.hpp"

namespace vorlix::platform::gtk4 {
namespace {

using glib::GObjectPtr;

bool whole_image(const WindowIcon& icon) {
  return icon.width > 0 && icon.height > 0 &&
         icon.rgba.size() ==
             static_cast<std::size_t>(icon.width) * static_cast<std::size_t>(icon.height) * 4;
}

// A theme file's pixels as straight RGBA rows, or nullopt.
std::optional<WindowIcon> image_of_file(const char* path) {
  auto pixbuf = GObjectPtr<GdkPixbuf>::adopt(gdk_pixbuf_new_from_file(path, nullptr));
  if (!pixbuf || gdk_pixbuf_get_bits_per_sample(pixbuf.get()) != 8) return std::nullopt;
  const int channels = gdk_pixbuf_get_n_channels(pixbuf.get());
  if (channels != 3 && channels != 4) return std::nullopt;
  WindowIcon image;
  image.width = gdk_pixbuf_get_width(pixbuf.get());
  image.height = gdk_pixbuf_get_height(pixbuf.get());
  image.rgba.resize(static_cast<std::size_t>(image.width) * image.height * 4);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf.get());
  const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf.get());
  for (int y = 0; y < image.height; ++y) {
    const guchar* row = pixels + static_cast<std::size_t>(y) * stride;
    char* out = image.rgba.data() + static_cast<std::size_t>(y) * image.width * 4;
    for (int x = 0; x < image.width; ++x) {
      std::memcpy(out + x * 4, row + x * channels, 3);
      out[x * 4 + 3] = channels == 4 ? static_cast<char>(row[x * channels + 3]) : '\xff';
    }
  }
  return image;
}

}  // namespace

IconImages initial_icon_images(GtkWindow* window, const std::optional<WindowIcon>& icon,
                               const std::string& icon_name) {
  IconImages images;
  int smallest_themed = 0;
  if (icon && whole_image(*icon)) {
    smallest_themed = icon->width + 1;
    images.push_back(*icon);
  }
  if (icon_name.empty()) return images;
  // A name alone would make GTK load the theme's sizes itself, but the
  // surface takes one list: so the theme's larger sizes join the image.
  GtkIconTheme* theme = gtk_icon_theme_get_for_display(gtk_widget_get_display(GTK_WIDGET(window)));
  if (!theme || !gtk_icon_theme_has_icon(theme, icon_name.c_str())) return images;
  // GTK 4.8 lists only some of the theme's sizes (a 256 px icon of the
  // hicolor theme is missing there): the usual sizes are asked for as well.
  std::vector<int> wanted{16, 22, 24, 32, 48, 64, 96, 128, 192, 256, 512};
  int* sizes = gtk_icon_theme_get_icon_sizes(theme, icon_name.c_str());
  for (int* size = sizes; size && *size != 0; ++size) wanted.push_back(*size);
  g_free(sizes);
  std::sort(wanted.begin(), wanted.end());
  wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
  for (const int size : wanted) {
    // Skips what the image already covers, and -1: scalable, no fixed size.
    if (size < smallest_themed || size <= 0) continue;
    auto paintable = GObjectPtr<GtkIconPaintable>::adopt(
        gtk_icon_theme_lookup_icon(theme, icon_name.c_str(), nullptr, size, 1, GTK_TEXT_DIR_NONE,
                                   static_cast<GtkIconLookupFlags>(0)));
    GFile* file = paintable ? gtk_icon_paintable_get_file(paintable.get()) : nullptr;
    if (!file) continue;
    char* path = g_file_get_path(file);
    g_object_unref(file);
    auto image = path ? image_of_file(path) : std::nullopt;
    g_free(path);
    // The theme answers a size with its nearest file: only exact sizes.
    if (image && image->width == size) images.push_back(std::move(*image));
  }
  return images;
}

void apply_icon_images(GtkWindow* window, const IconImages& images) {
  GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window));
  if (!surface || !GDK_IS_TOPLEVEL(surface)) return;
  if (x11::set_icon(window, images)) return;
  GList* list = nullptr;
  for (const auto& image : images) {
    GBytes* bytes = g_bytes_new(image.rgba.data(), image.rgba.size());
    list =
        g_list_append(list, gdk_memory_texture_new(image.width, image.height, GDK_MEMORY_R8G8B8A8,
                                                   bytes, static_cast<gsize>(image.width) * 4));
    g_bytes_unref(bytes);
  }
  gdk_toplevel_set_icon_list(GDK_TOPLEVEL(surface), list);
  g_list_free_full(list, g_object_unref);
}

}  // namespace vorlix::platform::gtk4
