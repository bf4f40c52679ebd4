#include "platform/gtk4/x11.hpp"

#include <gdk/x11/gdkx.h>

#include <memory>

namespace vorlix::platform::gtk4::x11 {
namespace {

Display* xdisplay_of(GtkWindow* window) {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
  return display && GDK_IS_X11_DISPLAY(display) ? gdk_x11_display_get_xdisplay(display) : nullptr;
}

// The window's X window, once it is realized.
::Window xid_of(GtkWindow* window) {
  GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window));
  if (!surface || !GDK_IS_X11_SURFACE(surface)) return 0;
  return gdk_x11_surface_get_xid(surface);
}

// The outermost ancestor below the root: the window manager's frame, or the
// window itself without one.
::Window frame_of(Display* x, ::Window w) {
  for (;;) {
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(x, w, &root, &parent, &children, &count)) return w;
    if (children) XFree(children);
    if (parent == 0 || parent == root) return w;
    w = parent;
  }
}

std::optional<Point> origin_of(Display* x, ::Window w) {
  ::Window child = 0;
  int rx = 0;
  int ry = 0;
  if (!XTranslateCoordinates(x, w, DefaultRootWindow(x), 0, 0, &rx, &ry, &child))
    return std::nullopt;
  return Point{rx, ry};
}

struct MoveWatch {
  GtkWindow* window;
  std::function<void(Point)> moved;
  std::optional<Point> last;
};

gboolean on_xevent(GdkX11Display*, gpointer event_ptr, gpointer watch_ptr) {
  auto* event = static_cast<XEvent*>(event_ptr);
  auto* watch = static_cast<MoveWatch*>(watch_ptr);
  if (event->type != ConfigureNotify) return FALSE;
  const ::Window xid = xid_of(watch->window);
  if (xid == 0) return FALSE;
  Display* x = event->xany.display;
  const ::Window frame = frame_of(x, xid);
  if (event->xconfigure.window != xid && event->xconfigure.window != frame) return FALSE;
  auto now = origin_of(x, frame);
  if (now && (!watch->last || watch->last->x != now->x || watch->last->y != now->y)) {
    watch->last = now;
    watch->moved(*now);
  }
  return FALSE;  // GTK handles the event as usual
}

}  // namespace

bool is_x11(GdkDisplay* display) { return display && GDK_IS_X11_DISPLAY(display); }

GdkMonitor* primary_monitor(GdkDisplay* display) {
  return is_x11(display) ? gdk_x11_display_get_primary_monitor(display) : nullptr;
}

std::optional<GdkRectangle> work_area(GdkMonitor* monitor) {
  if (!monitor || !GDK_IS_X11_MONITOR(monitor)) return std::nullopt;
  GdkRectangle area{};
  gdk_x11_monitor_get_workarea(monitor, &area);
  return area;
}

std::optional<Point> pointer(GdkDisplay* display) {
  if (!is_x11(display)) return std::nullopt;
  Display* x = gdk_x11_display_get_xdisplay(display);
  ::Window root = 0;
  ::Window child = 0;
  int rx = 0;
  int ry = 0;
  int wx = 0;
  int wy = 0;
  unsigned int mask = 0;
  if (!XQueryPointer(x, DefaultRootWindow(x), &root, &child, &rx, &ry, &wx, &wy, &mask))
    return std::nullopt;
  return Point{rx, ry};
}

std::optional<Point> content_origin(GtkWindow* window) {
  Display* x = xdisplay_of(window);
  const ::Window xid = x ? xid_of(window) : 0;
  if (xid == 0) return std::nullopt;
  return origin_of(x, xid);
}

std::optional<Point> frame_origin(GtkWindow* window) {
  Display* x = xdisplay_of(window);
  const ::Window xid = x ? xid_of(window) : 0;
  if (xid == 0) return std::nullopt;
  return origin_of(x, frame_of(x, xid));
}

std::optional<Point> frame_size(GtkWindow* window) {
  Display* x = xdisplay_of(window);
  const ::Window xid = x ? xid_of(window) : 0;
  if (xid == 0) return std::nullopt;
  ::Window root = 0;
  int fx = 0;
  int fy = 0;
  unsigned int width = 0;
  unsigned int height = 0;
  unsigned int border = 0;
  unsigned int depth = 0;
  if (!XGetGeometry(x, frame_of(x, xid), &root, &fx, &fy, &width, &height, &border, &depth))
    return std::nullopt;
  return Point{static_cast<int>(width), static_cast<int>(height)};
}

bool move(GtkWindow* window, Point to) {
  Display* x = xdisplay_of(window);
  const ::Window xid = x ? xid_of(window) : 0;
  if (xid == 0) return false;
  // The program's own placement: a window manager honours it only with the
  // position flagged in the size hints.
  XSizeHints* hints = XAllocSizeHints();
  long supplied = 0;
  XGetWMNormalHints(x, xid, hints, &supplied);
  hints->flags |= PPosition | USPosition;
  hints->x = to.x;
  hints->y = to.y;
  XSetWMNormalHints(x, xid, hints);
  XFree(hints);
  XMoveWindow(x, xid, to.x, to.y);
  XFlush(x);
  return true;
}

unsigned long watch_moves(GtkWindow* window, std::function<void(Point)> moved) {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
  if (!is_x11(display)) return 0;
  auto* watch = new MoveWatch{window, std::move(moved), std::nullopt};
  return g_signal_connect_data(
      display, "xevent", G_CALLBACK(on_xevent), watch,
      [](gpointer data, GClosure*) { delete static_cast<MoveWatch*>(data); },
      static_cast<GConnectFlags>(0));
}

void unwatch_moves(GtkWindow* window, unsigned long id) {
  if (id == 0) return;
  g_signal_handler_disconnect(gtk_widget_get_display(GTK_WIDGET(window)), id);
}

}  // namespace vorlix::platform::gtk4::x11
