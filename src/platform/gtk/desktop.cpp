/*
 * Reports the monitors and the pointer in physical pixels, where GDK gives logical units. Both
 * multiply by a monitor's integer scale factor, so a pointer position can be compared with the
 * monitor rectangles.
 */
#include "platform/gtk/desktop.hpp"

#include "platform/glib/gobject_ptr.hpp"

namespace vorlix::platform::gtk {

Monitor describe_monitor(GdkMonitor* monitor) {
  const int scale = gdk_monitor_get_scale_factor(monitor);
  GdkRectangle geometry;
  GdkRectangle work;
  gdk_monitor_get_geometry(monitor, &geometry);
  gdk_monitor_get_workarea(monitor, &work);
  auto physical = [scale](const GdkRectangle& r) {
    // Origin and size both scale: at factor 2, a 1920x1080 monitor at x 1920 becomes 3840x2160 at
    // x 3840.
    return PhysicalRect{{r.x * scale, r.y * scale}, {r.width * scale, r.height * scale}};
  };
  // May be null, which a std::string cannot be built from.
  const char* model = gdk_monitor_get_model(monitor);
  return Monitor{model ? model : "", physical(geometry), physical(work),
                 static_cast<double>(scale)};
}

std::vector<Monitor> all_monitors() {
  std::vector<Monitor> monitors;
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return monitors;
  const int count = gdk_display_get_n_monitors(display);
  for (int i = 0; i < count; ++i)
    if (GdkMonitor* monitor = gdk_display_get_monitor(display, i))
      monitors.push_back(describe_monitor(monitor));
  return monitors;
}

PhysicalPosition pointer_position() {
  GdkDisplay* display = gdk_display_get_default();
  GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (!pointer) return {};
  int x = 0;
  int y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  // The factor is that of the monitor under the pointer, or 1 when GDK names none.
  GdkMonitor* monitor = gdk_display_get_monitor_at_point(display, x, y);
  const int scale = monitor ? gdk_monitor_get_scale_factor(monitor) : 1;
  return {x * scale, y * scale};
}

}  // namespace vorlix::platform::gtk
