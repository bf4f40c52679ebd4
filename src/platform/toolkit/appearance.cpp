/*
 * Turns a page's theme choice and the desktop's preference into GTK's one process-wide dark
 * setting. Both setters store their input, then share one step that recomputes and writes the
 * result. Reading asks the live settings, not the stored inputs.
 */
#include "platform/toolkit/appearance.hpp"

#include "platform/glib/gobject_ptr.hpp"

namespace vorlix::platform::toolkit {

Theme theme_of(GtkSettings* settings) {
  gboolean prefer_dark = FALSE;
  gchar* name = nullptr;
  g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name", &name,
               nullptr);
  // g_object_get returns a new copy of the string, freed here on return.
  glib::GCharPtr owned(name);
  const bool dark_name =
      name && (g_str_has_suffix(name, "-dark") || g_str_has_suffix(name, ":dark"));
  return prefer_dark || dark_name ? Theme::dark : Theme::light;
}

Theme AppearanceOverride::current() const {
  GtkSettings* settings = gtk_settings_get_default();
  return settings ? theme_of(settings) : Theme::light;
}

Result<void> AppearanceOverride::set(std::optional<Theme> theme) {
  chosen_ = theme;
  return apply();
}

void AppearanceOverride::set_desktop_prefers_dark(bool dark) {
  desktop_prefers_dark_ = dark;
  (void)apply();  // no display: nothing to paint either
}

Result<void> AppearanceOverride::apply() {
  GtkSettings* settings = gtk_settings_get_default();
  if (!settings) return fail("there is no display to set the theme on");
  // Saved once: after the first write the property holds this class's own value, not GTK's.
  if (!system_prefers_dark_) {
    gboolean prefer_dark = FALSE;
    g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, nullptr);
    system_prefers_dark_ = prefer_dark != FALSE;
  }
  // Light chosen on a dark desktop gives false; with nullopt, that desktop gives true.
  const bool dark =
      chosen_ ? *chosen_ == Theme::dark : desktop_prefers_dark_ || *system_prefers_dark_;
  gboolean now = FALSE;
  g_object_get(settings, "gtk-application-prefer-dark-theme", &now, nullptr);
  // Windows and views hear of every write, changed or not.
  if ((now != FALSE) != dark)
    g_object_set(settings, "gtk-application-prefer-dark-theme", dark ? TRUE : FALSE, nullptr);
  return {};
}

}  // namespace vorlix::platform::toolkit
