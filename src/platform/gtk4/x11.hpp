#pragma once
// What GTK 4 leaves to the windowing system and this backend asks the X
// server for directly: the primary monitor and its work area, the pointer, a
// window's place on the screen and moving it. Every function answers
// "unknown" (null, nullopt, false) on a display that is not X11. Xlib's
// names (Window, Status, None...) stay inside x11.cpp.
#include <gtk/gtk.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.hpp"

namespace vorlix::platform::gtk4::x11 {

struct Point {
  int x = 0;
  int y = 0;
};

bool is_x11(GdkDisplay* display);
GdkMonitor* primary_monitor(GdkDisplay* display);
std::optional<GdkRectangle> work_area(GdkMonitor* monitor);
// The pointer on the screen, device pixels.
std::optional<Point> pointer(GdkDisplay* display);
// The top-left corner of the window's content and of its frame (the window
// manager's decoration, when there is one) on the screen, device pixels.
std::optional<Point> content_origin(GtkWindow* window);
std::optional<Point> frame_origin(GtkWindow* window);
// The frame's size, device pixels.
std::optional<Point> frame_size(GtkWindow* window);
// Moves the realized window's frame to `to` (device pixels).
bool move(GtkWindow* window, Point to);
// Writes `images` (straight-alpha RGBA) as the realized window's
// _NET_WM_ICON; none deletes it. False when the display is not X11.
bool set_icon(GtkWindow* window, const std::vector<WindowIcon>& images);
// Resizes the realized window's content to `size` (device pixels), past
// GTK 4's own limit (the monitor's work area) on the size it asks for; GDK
// takes the new size from the server's answer as from any resize.
bool resize(GtkWindow* window, Point size);

// Now, on the X server's clock, for a request the window manager weighs
// against the user's last action; nullopt when the display is not X11 or the
// window not realized.
std::optional<std::uint32_t> server_time(GtkWindow* window);

// Writes `id` as the realized window's _NET_STARTUP_ID, by which the window
// manager ties the window to a launch (GTK 4 writes it on its client leader
// only, at start). False when the display is not X11.
bool set_startup_id(GtkWindow* window, const std::string& id);

// What the window manager is asked for beyond GTK 4's API. GDK rewrites
// some of these properties on its own (at map, on a layout, on a change of
// decorations), so they are kept here and put back (keep_hints).
struct ManagerHints {
  bool keep_above = false;
  bool accepts_focus = true;
  bool maximizable = true;
  bool minimizable = true;
  bool skip_taskbar = false;
  std::optional<Point> max_size;  // of the window, device pixels
};

// Writes `hints` to the realized window: the size hints' maximum, the input
// hint, the Motif functions, keep-above (_NET_WM_STATE, as a property before
// the window manager takes the window and as a request after) and the
// taskbar hint. False when the display is not X11 or the window not realized.
bool apply_hints(GtkWindow* window, const ManagerHints& hints);
// Puts `*hints` back whenever GDK rewrites one of those properties; `hints`
// must outlive the watch. Returns the watch's id for unwatch; 0 when the
// display is not X11. Main thread only.
unsigned long keep_hints(GtkWindow* window, const ManagerHints* hints);

// Calls `moved` with the frame's new origin whenever the X server reports the
// window moved (ConfigureNotify). Returns the watch's id for unwatch; 0 when
// the display is not X11. Main thread only.
unsigned long watch_moves(GtkWindow* window, std::function<void(Point)> moved);
// Ends a watch of watch_moves or keep_hints.
void unwatch_moves(GtkWindow* window, unsigned long id);

}  // namespace vorlix::platform::gtk4::x11
