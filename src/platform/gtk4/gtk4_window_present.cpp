#include "platform/gtk4/gtk4_window_present.hpp"

#include <string>

#ifdef GDK_WINDOWING_X11
#include <gdk/x11/gdkx.h>
#endif
#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/wayland/gdkwayland.h>
#endif

#include "platform/glib/startup_id.hpp"
#include "platform/gtk4/x11.hpp"

namespace vorlix::platform::gtk4 {

void present_window(GtkWindow* window, std::string_view token_view) {
  const std::string token =
      g_utf8_validate(token_view.data(), static_cast<gssize>(token_view.size()), nullptr)
          ? std::string(token_view)
          : std::string();
  GtkWidget* widget = GTK_WIDGET(window);
  GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window));
#ifdef GDK_WINDOWING_X11
  if (surface && GDK_IS_X11_SURFACE(surface) && gtk_widget_get_visible(widget)) {
    guint32 time = GDK_CURRENT_TIME;
    if (!token.empty()) {
      // Ends the launcher's startup notification (the busy cursor) for that
      // launch and takes the window's user time from the id; the id itself
      // goes on the window (_NET_STARTUP_ID), where GTK 4 does not put it.
      gtk_window_set_startup_id(window, token.c_str());
      x11::set_startup_id(window, token);
      if (auto launched = glib::time_in_startup_id(token)) time = *launched;
    }
    // No launcher time (a launch from a terminal): now, on the server's
    // clock. The window manager compares it with the user's last action;
    // GTK's own fallback (no time at all) is refused as focus stealing, which
    // left an iconified window where it was.
    if (time == GDK_CURRENT_TIME) time = x11::server_time(window).value_or(GDK_CURRENT_TIME);
    // _NET_ACTIVE_WINDOW: the window manager de-iconifies, raises and
    // focuses the window. Mapping it again first, as presenting does,
    // would take the window through a passing place (see the GTK 3 backend).
    gdk_toplevel_focus(GDK_TOPLEVEL(surface), time);
    return;
  }
#endif
#ifdef GDK_WINDOWING_WAYLAND
  // Presenting with no time makes GDK activate the surface with the
  // display's startup token (xdg-activation), which it then forgets; without
  // one GDK asks the compositor for a token of its own.
  if (GdkDisplay* display = gtk_widget_get_display(widget);
      GDK_IS_WAYLAND_DISPLAY(display) && !token.empty())
    gdk_wayland_display_set_startup_notification_id(display, token.c_str());
#endif
  (void)surface;
  gtk_window_present(window);
}

Result<void> begin_window_move_drag(GtkWindow* window) {
  GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window));
  if (!surface || !gtk_widget_get_visible(GTK_WIDGET(window)))
    return fail("the window is not shown");
  GdkSeat* seat = gdk_display_get_default_seat(gdk_surface_get_display(surface));
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (!pointer) return fail("there is no pointer to drag with");
  double x = 0;
  double y = 0;
  GdkModifierType mask{};
  gdk_surface_get_device_position(surface, pointer, &x, &y, &mask);
  // Only a press that is still held can move the window; starting a move
  // without one would leave the window manager's move holding the pointer.
  if ((mask & GDK_BUTTON1_MASK) == 0) return {};
  gdk_toplevel_begin_move(GDK_TOPLEVEL(surface), pointer, 1, x, y, GDK_CURRENT_TIME);
  return {};
}

}  // namespace vorlix::platform::gtk4
