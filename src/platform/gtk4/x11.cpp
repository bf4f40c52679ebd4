#include "platform/gtk4/x11.hpp"

#include <X11/Xatom.h>
#include <gdk/x11/gdkx.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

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
  // The window's own ConfigureNotify, real or sent by the window manager
  // for a move of its frame (ICCCM), as GTK 3 reports a toplevel's moves.
  // The frame's are not read: a window manager's iconify animation moves
  // and shrinks the frame step by step, which no one asked for.
  if (event->xconfigure.window != xid) return FALSE;
  const ::Window frame = frame_of(x, xid);
  auto now = origin_of(x, frame);
  if (now && (!watch->last || watch->last->x != now->x || watch->last->y != now->y)) {
    watch->last = now;
    watch->moved(*now);
  }
  return FALSE;  // GTK handles the event as usual
}

// _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status.
constexpr long kMwmHintsFunctions = 1L << 0;
constexpr long kMwmFuncAll = 1L << 0;
constexpr long kMwmFuncMinimize = 1L << 3;
constexpr long kMwmFuncMaximize = 1L << 4;
constexpr int kMwmHintsLength = 5;

std::vector<long> long_property(Display* x, ::Window w, Atom name, Atom type) {
  Atom actual = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::vector<long> out;
  if (XGetWindowProperty(x, w, name, 0, 1024, False, type, &actual, &format, &count, &after,
                         &data) == Success &&
      data && format == 32)
    out.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
  if (data) XFree(data);
  return out;
}

void put_long_property(Display* x, ::Window w, Atom name, Atom type, const std::vector<long>& v) {
  XChangeProperty(x, w, name, type, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(v.data()), static_cast<int>(v.size()));
}

// The functions the window manager offers, the Motif way: with the "all"
// bit set, the other bits name the functions taken away. Leaves GDK's
// decorations field as it is. True when the property had to change.
bool apply_functions(Display* x, ::Window xid, const ManagerHints& hints) {
  const Atom name = XInternAtom(x, "_MOTIF_WM_HINTS", False);
  std::vector<long> mwm = long_property(x, xid, name, name);
  mwm.resize(kMwmHintsLength, 0);
  std::vector<long> want = mwm;
  long removed = 0;
  if (!hints.maximizable) removed |= kMwmFuncMaximize;
  if (!hints.minimizable) removed |= kMwmFuncMinimize;
  if (removed) {
    want[0] |= kMwmHintsFunctions;
    want[1] = kMwmFuncAll | removed;
  } else if ((mwm[0] & kMwmHintsFunctions) && mwm[1] & kMwmFuncAll) {
    // Ours to lift: an "all but" value is never GDK's own.
    want[0] &= ~kMwmHintsFunctions;
    want[1] = 0;
  }
  if (want == mwm) return false;
  put_long_property(x, xid, name, name, want);
  return true;
}

// `resizable`: GDK's own maximum (a fixed-size window's) is not lifted.
void apply_max_size(Display* x, ::Window xid, const ManagerHints& hints, bool resizable) {
  XSizeHints* size = XAllocSizeHints();
  long supplied = 0;
  XGetWMNormalHints(x, xid, size, &supplied);
  const bool has = (size->flags & PMaxSize) != 0;
  if (hints.max_size) {
    // Never below the minimum GDK asks for, which the window manager would
    // have to break one way or the other.
    const int width = std::max(hints.max_size->x, (size->flags & PMinSize) ? size->min_width : 1);
    const int height = std::max(hints.max_size->y, (size->flags & PMinSize) ? size->min_height : 1);
    if (!has || size->max_width != width || size->max_height != height) {
      size->flags |= PMaxSize;
      size->max_width = width;
      size->max_height = height;
      XSetWMNormalHints(x, xid, size);
    }
  } else if (has && resizable) {
    size->flags &= ~PMaxSize;
    XSetWMNormalHints(x, xid, size);
  }
  XFree(size);
}

void apply_input(Display* x, ::Window xid, const ManagerHints& hints) {
  XWMHints* wm = XGetWMHints(x, xid);
  XWMHints fresh{};
  XWMHints* now = wm ? wm : &fresh;
  const bool input = !(now->flags & InputHint) || now->input;
  if (input != hints.accepts_focus) {
    now->flags |= InputHint;
    now->input = hints.accepts_focus ? True : False;
    XSetWMHints(x, xid, now);
  }
  if (wm) XFree(wm);
}

// _NET_WM_STATE_ABOVE. Before the window manager has the window, the
// property is what it reads (GDK writes it at map, so this comes after); once
// it has it, only a request to the root window changes it. Both are sent: the
// request is ignored for a window not managed yet.
void apply_keep_above(Display* x, ::Window xid, bool on) {
  const Atom state = XInternAtom(x, "_NET_WM_STATE", False);
  const Atom above = XInternAtom(x, "_NET_WM_STATE_ABOVE", False);
  std::vector<long> atoms = long_property(x, xid, state, XA_ATOM);
  const auto at = std::find(atoms.begin(), atoms.end(), static_cast<long>(above));
  if (on != (at != atoms.end())) {
    if (on)
      atoms.push_back(static_cast<long>(above));
    else
      atoms.erase(at);
    put_long_property(x, xid, state, XA_ATOM, atoms);
  }
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = xid;
  event.xclient.message_type = state;
  event.xclient.format = 32;
  event.xclient.data.l[0] = on ? 1 : 0;  // _NET_WM_STATE_ADD or _REMOVE
  event.xclient.data.l[1] = static_cast<long>(above);
  event.xclient.data.l[3] = 1;  // a normal application asks
  XSendEvent(x, DefaultRootWindow(x), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &event);
}

struct HintsWatch {
  GtkWindow* window;
  const ManagerHints* hints;
};

// GDK rewrites the size hints on a layout, the input hint with the other WM
// hints and the Motif hints with the decorations: what it drops is put back.
// Each write here only happens when the value differs, so it ends there.
gboolean on_hints_event(GdkX11Display*, gpointer event_ptr, gpointer watch_ptr) {
  auto* event = static_cast<XEvent*>(event_ptr);
  auto* watch = static_cast<HintsWatch*>(watch_ptr);
  if (event->type != PropertyNotify) return FALSE;
  const ::Window xid = xid_of(watch->window);
  if (xid == 0 || event->xproperty.window != xid) return FALSE;
  Display* x = event->xany.display;
  const Atom atom = event->xproperty.atom;
  if (atom == XA_WM_NORMAL_HINTS)
    apply_max_size(x, xid, *watch->hints, gtk_window_get_resizable(watch->window));
  else if (atom == XA_WM_HINTS)
    apply_input(x, xid, *watch->hints);
  else if (atom == XInternAtom(x, "_MOTIF_WM_HINTS", False))
    apply_functions(x, xid, *watch->hints);
  return FALSE;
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

bool apply_hints(GtkWindow* window, const ManagerHints& hints) {
  Display* x = xdisplay_of(window);
  const ::Window xid = x ? xid_of(window) : 0;
  if (xid == 0) return false;
  apply_max_size(x, xid, hints, gtk_window_get_resizable(window));
  apply_input(x, xid, hints);
  apply_functions(x, xid, hints);
  apply_keep_above(x, xid, hints.keep_above);
  gdk_x11_surface_set_skip_taskbar_hint(gtk_native_get_surface(GTK_NATIVE(window)),
                                        hints.skip_taskbar);
  XFlush(x);
  return true;
}

unsigned long keep_hints(GtkWindow* window, const ManagerHints* hints) {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
  if (!is_x11(display)) return 0;
  auto* watch = new HintsWatch{window, hints};
  return g_signal_connect_data(
      display, "xevent", G_CALLBACK(on_hints_event), watch,
      [](gpointer data, GClosure*) { delete static_cast<HintsWatch*>(data); },
      static_cast<GConnectFlags>(0));
}

std::optional<std::uint32_t> server_time(GtkWindow* window) {
  Display* x = xdisplay_of(window);
  const ::Window xid = xid_of(window);
  if (!x || !xid) return std::nullopt;
  // GDK's round trip waits for a PropertyNotify of the window: make sure the
  // window selects them, keeping every event GDK asked for.
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(x, xid, &attributes)) return std::nullopt;
  if ((attributes.your_event_mask & PropertyChangeMask) == 0)
    XSelectInput(x, xid, attributes.your_event_mask | PropertyChangeMask);
  return gdk_x11_get_server_time(gtk_native_get_surface(GTK_NATIVE(window)));
}

bool set_startup_id(GtkWindow* window, const std::string& id) {
  Display* x = xdisplay_of(window);
  const ::Window xid = xid_of(window);
  if (!x || !xid) return false;
  XChangeProperty(x, xid, XInternAtom(x, "_NET_STARTUP_ID", False),
                  XInternAtom(x, "UTF8_STRING", False), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(id.data()), static_cast<int>(id.size()));
  return true;
}

bool set_icon(GtkWindow* window, const std::vector<WindowIcon>& images) {
  Display* x = xdisplay_of(window);
  const ::Window xid = x ? xid_of(window) : 0;
  if (xid == 0) return false;
  const Atom name = XInternAtom(x, "_NET_WM_ICON", False);
  // Width, height, then one ARGB cardinal per pixel, for each image.
  std::vector<long> cardinals;
  for (const auto& image : images) {
    cardinals.push_back(image.width);
    cardinals.push_back(image.height);
    const auto* p = reinterpret_cast<const unsigned char*>(image.rgba.data());
    for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4)
      cardinals.push_back(static_cast<long>(static_cast<unsigned long>(p[i + 3]) << 24 |
                                            static_cast<unsigned long>(p[i]) << 16 |
                                            static_cast<unsigned long>(p[i + 1]) << 8 | p[i + 2]));
  }
  if (cardinals.empty())
    XDeleteProperty(x, xid, name);
  else
    put_long_property(x, xid, name, XA_CARDINAL, cardinals);
  XFlush(x);
  return true;
}

bool resize(GtkWindow* window, Point size) {
  Display* x = xdisplay_of(window);
  const ::Window xid = x ? xid_of(window) : 0;
  if (xid == 0 || size.x < 1 || size.y < 1) return false;
  XResizeWindow(x, xid, static_cast<unsigned int>(size.x), static_cast<unsigned int>(size.y));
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
