#pragma once
// What GTK 4 leaves to the windowing system and this backend asks the X
// server for directly: the primary monitor and its work area, the pointer, a
// window's place on the screen and moving it. Every function answers
// "unknown" (null, nullopt, false) on a display that is not X11. Xlib's
// names (Window, Status, None...) stay inside x11.cpp.
#include <gtk/gtk.h>

#include <functional>
#include <optional>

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

// Calls `moved` with the frame's new origin whenever the X server reports the
// window moved (ConfigureNotify). Returns the watch's id for unwatch; 0 when
// the display is not X11. Main thread only.
unsigned long watch_moves(GtkWindow* window, std::function<void(Point)> moved);
void unwatch_moves(GtkWindow* window, unsigned long id);

}  // namespace vorlix::platform::gtk4::x11
