#include "platform/gtk/window_present.hpp"

#include <string>

#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif
#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif

#include "platform/glib/startup_id.hpp"

namespace vorlix::platform::gtk {
namespace {

#ifdef GDK_WINDOWING_X11
guint32 x11_request_time(GtkWindow* window, GdkWindow* gdk_window, const std::string& token) {
  if (!token.empty()) {
    // Sets the window's user time from the id and ends the launcher's startup
    // notification (the busy cursor) for that launch.
    gtk_window_set_startup_id(window, token.c_str());
    if (auto time = glib::time_in_startup_id(token)) return *time;
  }
  // No launcher time (a launch from a terminal): now, on the server's clock.
  // The window manager compares it with the user's last action; GTK's own
  // fallback, the last event this process saw, would be older than the
  // user's request and be refused as focus stealing. The round trip needs
  // property-change events on the window.
  gdk_window_set_events(gdk_window, static_cast<GdkEventMask>(gdk_window_get_events(gdk_window) |
                                                              GDK_PROPERTY_CHANGE_MASK));
  return gdk_x11_get_server_time(gdk_window);
}
#endif

}  // namespace

void present_window(GtkWindow* window, std::string_view token_view) {
  const std::string token =
      g_utf8_validate(token_view.data(), static_cast<gssize>(token_view.size()), nullptr)
          ? std::string(token_view)
          : std::string();
  guint32 time = GDK_CURRENT_TIME;
  GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window));
#ifdef GDK_WINDOWING_X11
  if (gdk_window && GDK_IS_X11_WINDOW(gdk_window)) {
    time = x11_request_time(window, gdk_window, token);
    if (gtk_widget_get_visible(GTK_WIDGET(window)) &&
        gdk_x11_screen_supports_net_wm_hint(gdk_window_get_screen(gdk_window),
                                            gdk_atom_intern_static_string("_NET_ACTIVE_WINDOW"))) {
      // The window manager de-iconifies, raises and focuses the window on
      // _NET_ACTIVE_WINDOW, which is all gdk_window_focus sends. Mapping it
      // again first, as gtk_window_present does, took an iconified window
      // through a passing place off the screen, which the page heard of as
      // two moves.
      gdk_window_focus(gdk_window, time);
      return;
    }
  }
#endif
#ifdef GDK_WINDOWING_WAYLAND
  // Presenting with no time makes GDK activate the surface with the display's
  // startup token (xdg-activation), which it then forgets; without one GDK
  // asks the compositor for a token of its own.
  if (GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
      GDK_IS_WAYLAND_DISPLAY(display) && !token.empty())
    gdk_wayland_display_set_startup_notification_id(display, token.c_str());
#endif
  (void)gdk_window;
  gtk_window_present_with_time(window, time);
}

}  // namespace vorlix::platform::gtk
