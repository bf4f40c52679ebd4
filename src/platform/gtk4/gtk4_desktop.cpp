/*
 * Turns GDK's monitors into Monitor records measured in device pixels, and reads the pointer
 * position. Both monitor queries go through describe_monitor, which takes the work area from the
 * X11 helper and falls back to the full geometry when that yields nothing. No state is kept
 * between calls, so each call asks the display again.
 */
#include "platform/gtk4/gtk4_desktop.hpp"

#include "platform/glib/gobject_ptr.hpp"
#include "platform/gtk4/x11.hpp"

namespace vorlix::platform::gtk4 {
namespace {

Monitor describe_monitor(GdkMonitor* monitor) {
  const int scale = gdk_monitor_get_scale_factor(monitor);
  GdkRectangle geometry;
  gdk_monitor_get_geometry(monitor, &geometry);
  const GdkRectangle work = x11::work_area(monitor).value_or(geometry);
  // GDK reports logical pixels, so position and size are both multiplied by the scale: at scale 2,
  // x 1920 and width 1280 become 3840 and 2560.
  auto physical = [scale](const GdkRectangle& r) {
    return PhysicalRect{{r.x * scale, r.y * scale}, {r.width * scale, r.height * scale}};
  };
  // GDK may know no model, and building a string from null is undefined, hence the empty text
  // below.
  const char* model = gdk_monitor_get_model(monitor);
  return Monitor{model ? model : "", physical(geometry), physical(work),
                 static_cast<double>(scale)};
}

}  // namespace

std::optional<Monitor> primary_monitor() {
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return std::nullopt;
  if (GdkMonitor* primary = x11::primary_monitor(display)) return describe_monitor(primary);
  // The first monitor is what the user sees as the main screen.
  GListModel* monitors = gdk_display_get_monitors(display);
  if (g_list_model_get_n_items(monitors) == 0) return std::nullopt;
  // g_list_model_get_item hands over a new reference; adopting it releases it on return.
  auto first = glib::GObjectPtr<GdkMonitor>::adopt(
      static_cast<GdkMonitor*>(g_list_model_get_item(monitors, 0)));
  return describe_monitor(first.get());
}

std::vector<Monitor> all_monitors() {
  std::vector<Monitor> out;
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return out;
  GListModel* monitors = gdk_display_get_monitors(display);
  for (guint i = 0; i < g_list_model_get_n_items(monitors); ++i) {
    auto monitor = glib::GObjectPtr<GdkMonitor>::adopt(
        static_cast<GdkMonitor*>(g_list_model_get_item(monitors, i)));
    out.push_back(describe_monitor(monitor.get()));
  }
  return out;
}

std::optional<PhysicalPosition> pointer_position() {
  // X counts device pixels already.
  if (auto at = x11::pointer(gdk_display_get_default())) return PhysicalPosition{at->x, at->y};
  return std::nullopt;
}

}  // namespace vorlix::platform::gtk4
