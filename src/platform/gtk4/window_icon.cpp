#include "platform/gtk4/window_icon.hpp"

namespace vorlix::platform::gtk4 {

using glib::GObjectPtr;

Result<GObjectPtr<GdkTexture>> icon_texture(std::string_view rgba, int width, int height) {
  if (width <= 0 || height <= 0 ||
      rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
    return fail("the icon's pixels do not match its size");
  GBytes* bytes = g_bytes_new(rgba.data(), rgba.size());
  auto texture = GObjectPtr<GdkTexture>::adopt(gdk_memory_texture_new(
      width, height, GDK_MEMORY_R8G8B8A8, bytes, static_cast<gsize>(width) * 4));
  g_bytes_unref(bytes);
  if (!texture) return fail("unable to make the icon");
  return texture;
}

IconImages initial_icon_images(GtkWindow* window, const std::optional<WindowIcon>& icon,
                               const std::string& icon_name) {
  IconImages images;
  int smallest_themed = 0;
  if (icon) {
    if (auto small = icon_texture(icon->rgba, icon->width, icon->height)) {
      smallest_themed = icon->width + 1;
      images.textures.push_back(std::move(*small));
    }
  }
  if (icon_name.empty()) return images;
  // A name alone would make GTK load the theme's sizes itself, but the
  // surface takes one list: so the theme's larger sizes join the image.
  GtkIconTheme* theme = gtk_icon_theme_get_for_display(gtk_widget_get_display(GTK_WIDGET(window)));
  if (!theme || !gtk_icon_theme_has_icon(theme, icon_name.c_str())) return images;
  int* sizes = gtk_icon_theme_get_icon_sizes(theme, icon_name.c_str());
  for (int* size = sizes; size && *size != 0; ++size) {
    // Skips what the image already covers, and -1: scalable, no fixed size.
    if (*size < smallest_themed) continue;
    auto paintable = GObjectPtr<GtkIconPaintable>::adopt(
        gtk_icon_theme_lookup_icon(theme, icon_name.c_str(), nullptr, *size, 1, GTK_TEXT_DIR_NONE,
                                   static_cast<GtkIconLookupFlags>(0)));
    GFile* file = paintable ? gtk_icon_paintable_get_file(paintable.get()) : nullptr;
    if (!file) continue;
    GdkTexture* texture = gdk_texture_new_from_file(file, nullptr);
    g_object_unref(file);
    // The theme may answer a size with its nearest file: only exact sizes.
    if (texture && gdk_texture_get_width(texture) == *size)
      images.textures.push_back(GObjectPtr<GdkTexture>::adopt(texture));
    else if (texture)
      g_object_unref(texture);
  }
  g_free(sizes);
  return images;
}

void apply_icon_images(GtkWindow* window, const IconImages& images) {
  GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window));
  if (!surface || !GDK_IS_TOPLEVEL(surface) || images.textures.empty()) return;
  GList* list = nullptr;
  for (const auto& texture : images.textures) list = g_list_append(list, texture.get());
  gdk_toplevel_set_icon_list(GDK_TOPLEVEL(surface), list);
  g_list_free(list);
}

}  // namespace vorlix::platform::gtk4
