/*
 * Answers queries about a GtkWindow and applies changes to it, turning physical pixels into GTK's
 * logical ones by the window's scale factor on the way in. Most traits are read back from GTK or
 * from the GdkWindow's state bits; three come from the caller's RememberedTraits, which the setter
 * must therefore update along with the window. A successful Result means the request was accepted
 * here, not that the window manager has carried it out, so a query made straight afterwards may
 * still give the old state.
 */
#include "platform/gtk/window_state.hpp"

#include <cstring>

namespace vorlix::platform::gtk {
namespace {

int scale_of(GtkWindow* window) { return gtk_widget_get_scale_factor(GTK_WIDGET(window)); }
// Integer division drops the remainder towards zero: at scale 2, 801 becomes 400 and -101 becomes
// -50. A scale of zero or less leaves the value as it is, which also rules out dividing by zero.
int logical(int physical, int scale) { return scale > 0 ? physical / scale : physical; }

// A window that is not realized has no GdkWindow; it then reads as having no state bits, so it
// counts as neither fullscreen nor minimized.
GdkWindowState gdk_state(GtkWindow* window) {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
  return gdk ? gdk_window_get_state(gdk) : static_cast<GdkWindowState>(0);
}

// Asks the window manager to offer only the functions the page left on.
// Window managers that ignore the hint keep offering them; the remembered
// flags still answer the queries.
void apply_functions(GtkWindow* window, const RememberedTraits& remembered) {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
  if (!gdk) return;
  // Both flags are worked out afresh on each call because the hint replaces the whole earlier set.
  // With only maximizable off, the result is GDK_FUNC_ALL | GDK_FUNC_MAXIMIZE: everything except
  // maximizing.
  int disabled = 0;
  if (!remembered.maximizable) disabled |= GDK_FUNC_MAXIMIZE;
  if (!remembered.minimizable) disabled |= GDK_FUNC_MINIMIZE;
  // With GDK_FUNC_ALL set, the other bits name the functions taken away.
  gdk_window_set_functions(gdk, static_cast<GdkWMFunction>(GDK_FUNC_ALL | disabled));
}

}  // namespace

std::string window_title(GtkWindow* window) {
  const char* title = gtk_window_get_title(window);
  // GTK gives null for a window without a title, and a std::string must not be built from null.
  return title ? title : "";
}

bool window_trait(GtkWindow* window, const RememberedTraits& remembered, WindowTrait trait) {
  switch (trait) {
    case WindowTrait::focused:
      return gtk_window_is_active(window);
    case WindowTrait::fullscreen:
      return (gdk_state(window) & GDK_WINDOW_STATE_FULLSCREEN) != 0;
    case WindowTrait::maximized:
      return gtk_window_is_maximized(window);
    case WindowTrait::minimized:
      return (gdk_state(window) & GDK_WINDOW_STATE_ICONIFIED) != 0;
    case WindowTrait::visible:
      return gtk_widget_get_visible(GTK_WIDGET(window));
    case WindowTrait::decorated:
      return gtk_window_get_decorated(window);
    case WindowTrait::resizable:
      return gtk_window_get_resizable(window);
    case WindowTrait::maximizable:
      return remembered.maximizable;
    case WindowTrait::minimizable:
      return remembered.minimizable;
    case WindowTrait::closable:
      return gtk_window_get_deletable(window);
    case WindowTrait::enabled:
      return gtk_widget_get_sensitive(GTK_WIDGET(window));
    case WindowTrait::always_on_top:
      return remembered.always_on_top;
    case WindowTrait::focusable:
      return gtk_window_get_accept_focus(window);
    case WindowTrait::skip_taskbar:
      return gtk_window_get_skip_taskbar_hint(window);
  }
  // Reached only by a value outside the cases above; with no default label, the compiler can warn
  // when a new trait is not handled.
  return false;
}

Result<void> set_window_trait(GtkWindow* window, RememberedTraits& remembered, WindowTrait trait,
                              bool on) {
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
      return set_window_maximized(window, on);
    case WindowTrait::minimized:
      if (on)
        gtk_window_iconify(window);
      else
        gtk_window_deiconify(window);
      return {};
    case WindowTrait::visible:
      if (on)
        gtk_widget_show(GTK_WIDGET(window));
      else
        gtk_widget_hide(GTK_WIDGET(window));
      return {};
    case WindowTrait::decorated:
      gtk_window_set_decorated(window, on);
      return {};
    case WindowTrait::resizable:
      gtk_window_set_resizable(window, on);
      return {};
    case WindowTrait::maximizable:
      // Stored before the call, since apply_functions reads the flags rather than taking the new
      // value.
      remembered.maximizable = on;
      apply_functions(window, remembered);
      return {};
    case WindowTrait::minimizable:
      remembered.minimizable = on;
      apply_functions(window, remembered);
      return {};
    case WindowTrait::closable:
      gtk_window_set_deletable(window, on);
      return {};
    case WindowTrait::enabled:
      gtk_widget_set_sensitive(GTK_WIDGET(window), on);
      return {};
    case WindowTrait::always_on_top:
      remembered.always_on_top = on;
      gtk_window_set_keep_above(window, on);
      return {};
    case WindowTrait::focusable:
      gtk_window_set_accept_focus(window, on);
      return {};
    case WindowTrait::skip_taskbar:
      gtk_window_set_skip_taskbar_hint(window, on);
      return {};
  }
  return fail("unknown window property");
}

Result<void> set_window_maximized(GtkWindow* window, bool on) {
  if (on)
    gtk_window_maximize(window);
  else
    gtk_window_unmaximize(window);
  return {};
}

Result<void> move_window(GtkWindow* window, PhysicalPosition outer) {
  const int scale = scale_of(window);
  gtk_window_move(window, logical(outer.x, scale), logical(outer.y, scale));
  return {};
}

Result<void> resize_window(GtkWindow* window, PhysicalSize inner) {
  const int scale = scale_of(window);
  // The check below works on the converted size: a width of 1 physical pixel at scale 2 becomes 0
  // and is refused.
  const int width = logical(inner.width, scale);
  const int height = logical(inner.height, scale);
  // GTK treats sizes below one pixel as a programming error.
  if (width < 1 || height < 1) return fail("a window size must be at least 1x1");
  gtk_window_resize(window, width, height);
  return {};
}

Result<void> set_window_size_limits(GtkWindow* window, std::optional<PhysicalSize> min,
                                    std::optional<PhysicalSize> max) {
  const int scale = scale_of(window);
  GdkGeometry hints{};
  int flags = 0;
  if (min) {
    hints.min_width = logical(min->width, scale);
    hints.min_height = logical(min->height, scale);
    flags |= GDK_HINT_MIN_SIZE;
  }
  if (max) {
    hints.max_width = logical(max->width, scale);
    hints.max_height = logical(max->height, scale);
    flags |= GDK_HINT_MAX_SIZE;
  }
  // Compared after conversion, as GTK will see them: at scale 2 a minimum of 801 and a maximum of
  // 800 both become 400 and pass.
  if (min && max && (hints.min_width > hints.max_width || hints.min_height > hints.max_height))
    return fail("the minimum size is larger than the maximum size");
  // Each call replaces the limits set before, so giving only a maximum drops an earlier minimum,
  // and giving neither clears both.
  gtk_window_set_geometry_hints(window, nullptr, flags ? &hints : nullptr,
                                static_cast<GdkWindowHints>(flags));
  return {};
}

Result<void> begin_window_move_drag(GtkWindow* window) {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
  if (!gdk) return fail("the window is not shown");
  GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(gdk));
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (!pointer) return fail("there is no pointer to drag with");
  int x = 0;
  int y = 0;
  GdkModifierType mask{};
  // Asked of the root window because the drag call below takes root coordinates; the same query
  // fills in the buttons held.
  gdk_window_get_device_position(gdk_get_default_root_window(), pointer, &x, &y, &mask);
  // Only a press that is still held can move the window; starting a drag
  // without one would leave GDK's emulated move holding the pointer.
  if ((mask & GDK_BUTTON1_MASK) == 0) return {};
  gdk_window_begin_move_drag_for_device(gdk, pointer, 1, x, y, GDK_CURRENT_TIME);
  return {};
}

Result<void> set_window_icon(GtkWindow* window, std::string_view rgba, int width, int height) {
  // Empty pixels remove the window's own icon, and the width and height are then ignored.
  if (rgba.empty()) {
    gtk_window_set_icon(window, nullptr);
    return {};
  }
  // The signs are checked first, as a negative int would turn into a huge size_t. Four bytes a
  // pixel: a 32x32 icon must have exactly 4096.
  if (width <= 0 || height <= 0 ||
      rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
    return fail("the icon's pixels do not match its size");
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, width, height);
  if (!pixbuf) return fail("unable to make the icon");
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
  // The pixbuf's stride may be larger than a row's pixel bytes, while the source is tightly
  // packed, so each side advances by its own step.
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  for (int y = 0; y < height; ++y)
    std::memcpy(pixels + static_cast<std::size_t>(y) * stride,
                rgba.data() + static_cast<std::size_t>(y) * row, row);
  gtk_window_set_icon(window, pixbuf);
  // The window keeps its own reference to the icon; this drops the one from gdk_pixbuf_new.
  g_object_unref(pixbuf);
  return {};
}

}  // namespace vorlix::platform::gtk
