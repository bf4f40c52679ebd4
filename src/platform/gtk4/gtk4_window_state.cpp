/*
 * Reads and changes a window's properties, with GTK as the store for whatever it keeps itself and
 * `WindowExtras` as the store for the rest. A query goes to the widget, to its surface's state or
 * to the kept hints, depending on the trait. A change either calls GTK directly or first records
 * the new hint and then has the whole hint set applied to the X11 window. Size calls convert
 * physical pixels to GTK's logical ones before GTK sees them. The caller owns the extras and must
 * pass the same ones for the same window each time, or queries stop matching earlier changes.
 */
#include "platform/gtk4/gtk4_window_state.hpp"

#include "base/not_available.hpp"

namespace vorlix::platform::gtk4 {
namespace {

int scale_of(GtkWindow* window) { return gtk_widget_get_scale_factor(GTK_WIDGET(window)); }
// Integer division rounds down: 801 physical pixels at scale 2 become 400 logical ones, and 1
// becomes 0. A scale of zero or less leaves the value as it is, which also avoids dividing by
// zero.
int logical(int physical, int scale) { return scale > 0 ? physical / scale : physical; }

bool on_x11(GtkWindow* window) { return x11::is_x11(gtk_widget_get_display(GTK_WIDGET(window))); }

// The surface exists only from realize on; before that the state is empty, so a window not yet
// realized reads as not minimized.
GdkToplevelState toplevel_state(GtkWindow* window) {
  GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window));
  return surface && GDK_IS_TOPLEVEL(surface) ? gdk_toplevel_get_state(GDK_TOPLEVEL(surface))
                                             : static_cast<GdkToplevelState>(0);
}

// A window not realized yet gets its hints at realize (the window's own
// handler); a realized one now.
void push_hints(GtkWindow* window, const WindowExtras& extras) {
  if (gtk_widget_get_realized(GTK_WIDGET(window))) x11::apply_hints(window, extras.hints);
}

}  // namespace

bool window_trait(GtkWindow* window, const WindowExtras& extras, WindowTrait trait) {
  switch (trait) {
    case WindowTrait::focused:
      return gtk_window_is_active(window);
    case WindowTrait::fullscreen:
      return gtk_window_is_fullscreen(window);
    case WindowTrait::maximized:
      return gtk_window_is_maximized(window);
    case WindowTrait::minimized:
      return (toplevel_state(window) & GDK_TOPLEVEL_STATE_MINIMIZED) != 0;
    case WindowTrait::visible:
      return gtk_widget_get_visible(GTK_WIDGET(window));
    case WindowTrait::decorated:
      return gtk_window_get_decorated(window);
    case WindowTrait::resizable:
      return gtk_window_get_resizable(window);
    case WindowTrait::maximizable:
      return extras.hints.maximizable;
    case WindowTrait::minimizable:
      return extras.hints.minimizable;
    case WindowTrait::closable:
      return gtk_window_get_deletable(window);
    case WindowTrait::enabled:
      return gtk_widget_get_sensitive(GTK_WIDGET(window));
    case WindowTrait::always_on_top:
      return extras.hints.keep_above;
    case WindowTrait::focusable:
      return extras.hints.accepts_focus;
    case WindowTrait::skip_taskbar:
      return extras.hints.skip_taskbar;
  }
  return false;
}

// The switch has no default, so a compiler can warn when a new trait is left out. Success for
// focus, fullscreen, maximize and minimize means the request was made: the window manager may act
// later or not at all, so a query right afterwards can still give the old state.
Result<void> set_window_trait(GtkWindow* window, WindowExtras& extras, WindowTrait trait, bool on) {
  switch (trait) {
    case WindowTrait::focused:
      // The window manager gives focus; nothing takes it away on request.
      if (!on) return fail("a window's focus can only be given");
      gtk_window_present(window);
      return {};
    case WindowTrait::fullscreen:
      if (on)
        gtk_window_fullscreen(window);
      else
        gtk_window_unfullscreen(window);
      return {};
    case WindowTrait::maximized:
      if (on)
        gtk_window_maximize(window);
      else
        gtk_window_unmaximize(window);
      return {};
    case WindowTrait::minimized:
      if (on)
        gtk_window_minimize(window);
      else
        gtk_window_unminimize(window);
      return {};
    case WindowTrait::visible:
      gtk_widget_set_visible(GTK_WIDGET(window), on);
      return {};
    case WindowTrait::decorated:
      gtk_window_set_decorated(window, on);
      return {};
    case WindowTrait::resizable:
      gtk_window_set_resizable(window, on);
      return {};
    case WindowTrait::closable:
      gtk_window_set_deletable(window, on);
      return {};
    case WindowTrait::enabled:
      gtk_widget_set_sensitive(GTK_WIDGET(window), on);
      return {};
    // Hints to the window manager: a window manager that ignores them keeps
    // offering the function; the kept value still answers the query.
    case WindowTrait::maximizable:
      extras.hints.maximizable = on;
      push_hints(window, extras);
      return {};
    case WindowTrait::minimizable:
      extras.hints.minimizable = on;
      push_hints(window, extras);
      return {};
    case WindowTrait::always_on_top:
      // Checked before the hint is stored, here and in the next two cases: a refused change leaves
      // the extras untouched, and a query doesn't report it as set.
      if (!on_x11(window)) return not_available("keeping a window on top");
      extras.hints.keep_above = on;
      push_hints(window, extras);
      return {};
    case WindowTrait::focusable:
      if (!on_x11(window)) return not_available("windows that take no focus");
      extras.hints.accepts_focus = on;
      push_hints(window, extras);
      return {};
    case WindowTrait::skip_taskbar:
      if (!on_x11(window)) return not_available("leaving a window out of the taskbar");
      extras.hints.skip_taskbar = on;
      push_hints(window, extras);
      return {};
  }
  return fail("unknown window property");
}

// At scale 2, 1600x1200 physical pixels become a default size of 800x600, while 1x1 becomes 0x0
// and is refused. The limit is therefore checked after the conversion.
Result<void> resize_window(GtkWindow* window, PhysicalSize inner) {
  const int scale = scale_of(window);
  const int width = logical(inner.width, scale);
  const int height = logical(inner.height, scale);
  // GTK treats sizes below one pixel as a programming error.
  if (width < 1 || height < 1) return fail("a window size must be at least 1x1");
  // GTK 4 has no resize call: the default size is the size it asks for, at
  // the first show and (not maximized, not fullscreen) at any later one.
  gtk_window_set_default_size(window, width, height);
  return {};
}

// Each call replaces both limits: one that is absent is removed, not kept. Both refusals come
// before the first change, so a failed call leaves the old limits in place. Equal minimum and
// maximum are allowed.
Result<void> set_window_size_limits(GtkWindow* window, WindowExtras& extras,
                                    std::optional<PhysicalSize> min,
                                    std::optional<PhysicalSize> max) {
  if (min && max && (min->width > max->width || min->height > max->height))
    return fail("the minimum size is larger than the maximum size");
  if (max && !on_x11(window)) return not_available("a maximum window size");
  const int scale = scale_of(window);
  // The minimum is the content's size request: GTK 4 has no size hints.
  if (extras.content) {
    // A size request of -1 means none, so the content falls back to its natural minimum.
    if (min)
      gtk_widget_set_size_request(extras.content, logical(min->width, scale),
                                  logical(min->height, scale));
    else
      gtk_widget_set_size_request(extras.content, -1, -1);
  }
  // The maximum stays in physical pixels, unlike the minimum, because it goes to X11 and not
  // through GTK's logical sizes.
  if (max)
    extras.hints.max_size = x11::Point{max->width, max->height};
  else
    extras.hints.max_size.reset();
  push_hints(window, extras);
  return {};
}

}  // namespace vorlix::platform::gtk4
