// Where a web view sits in its window, and the changes the page's web-view
// commands make to it.
#include <cmath>

#include "platform/gtk/gtk_web_view.hpp"

namespace vorlix::platform::gtk {

PhysicalRect GtkWebView::bounds() const {
  GtkWidget* view = widget();
  GtkWidget* toplevel = gtk_widget_get_toplevel(view);
  int x = 0;
  int y = 0;
  if (toplevel && toplevel != view) gtk_widget_translate_coordinates(view, toplevel, 0, 0, &x, &y);
  const int scale = gtk_widget_get_scale_factor(view);
  return {{x * scale, y * scale},
          {gtk_widget_get_allocated_width(view) * scale,
           gtk_widget_get_allocated_height(view) * scale}};
}

Result<void> GtkWebView::set_zoom(double factor) {
  if (!std::isfinite(factor) || factor <= 0) return fail("the zoom factor must be above 0");
  webkit_web_view_set_zoom_level(view_.get(), factor);
  return {};
}

Result<void> GtkWebView::set_visible(bool on) {
  gtk_widget_set_visible(widget(), on);
  return {};
}

Result<void> GtkWebView::focus() {
  gtk_widget_grab_focus(widget());
  return {};
}

}  // namespace vorlix::platform::gtk
