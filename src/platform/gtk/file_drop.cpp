#include "platform/gtk/file_drop.hpp"

#include <string>
#include <vector>

#include "platform/gtk/gobject_ptr.hpp"

namespace vorlix::platform::gtk {
namespace {

GdkAtom uri_list_atom() { return gdk_atom_intern_static_string("text/uri-list"); }

std::vector<std::string> paths_of(GtkSelectionData* data) {
  std::vector<std::string> paths;
  gchar** uris = gtk_selection_data_get_uris(data);
  if (!uris) return paths;
  for (gchar** uri = uris; *uri; ++uri) {
    // Only local files have a path; other URIs in the list are not files.
    if (GCharPtr path{g_filename_from_uri(*uri, nullptr, nullptr)}) paths.emplace_back(path.get());
  }
  g_strfreev(uris);
  return paths;
}

}  // namespace

FileDropTarget::FileDropTarget(GtkWidget* toplevel, std::function<void(const FileDrag&)> report)
    : toplevel_(toplevel), report_(std::move(report)) {
  static const GtkTargetEntry targets[] = {{const_cast<gchar*>("text/uri-list"), 0, 0}};
  // No default flags: we answer motion and drop ourselves, because "enter"
  // must carry the paths, which needs the data before the drop.
  gtk_drag_dest_set(toplevel_, static_cast<GtkDestDefaults>(0), targets, 1, GDK_ACTION_COPY);
  g_signal_connect(toplevel_, "drag-motion", G_CALLBACK(on_motion), this);
  g_signal_connect(toplevel_, "drag-leave", G_CALLBACK(on_leave), this);
  g_signal_connect(toplevel_, "drag-drop", G_CALLBACK(on_drop), this);
  g_signal_connect(toplevel_, "drag-data-received", G_CALLBACK(on_data), this);
}

FileDropTarget::~FileDropTarget() {
  if (leave_source_) g_source_remove(leave_source_);
  g_signal_handlers_disconnect_by_data(toplevel_, this);
}

PhysicalPosition FileDropTarget::physical(int x, int y) const {
  const int scale = gtk_widget_get_scale_factor(toplevel_);
  return {x * scale, y * scale};
}

gboolean FileDropTarget::on_motion(GtkWidget* widget, GdkDragContext* context, gint x, gint y,
                                   guint time, gpointer self_ptr) {
  auto* self = static_cast<FileDropTarget*>(self_ptr);
  if (self->leave_source_) {
    // Left and came back before the deferred leave was reported: still inside.
    g_source_remove(self->leave_source_);
    self->leave_source_ = 0;
  }
  self->last_ = self->physical(x, y);
  if (!self->inside_) {
    self->inside_ = true;
    self->awaiting_enter_data_ = true;
    gtk_drag_get_data(widget, context, uri_list_atom(), time);
  } else if (!self->awaiting_enter_data_) {
    self->report_(FileDrag{DragPhase::over, {}, self->last_});
  }
  gdk_drag_status(context, GDK_ACTION_COPY, time);
  return TRUE;
}

void FileDropTarget::on_leave(GtkWidget*, GdkDragContext*, guint, gpointer self_ptr) {
  auto* self = static_cast<FileDropTarget*>(self_ptr);
  // GTK sends drag-leave right before drag-drop, so a leave is reported only
  // if no drop follows in the same turn of the loop.
  if (self->inside_ && !self->leave_source_)
    self->leave_source_ = g_idle_add(&FileDropTarget::emit_leave_cb, self);
}

gboolean FileDropTarget::emit_leave_cb(gpointer self_ptr) {
  auto* self = static_cast<FileDropTarget*>(self_ptr);
  self->leave_source_ = 0;
  if (self->dropping_ || !self->inside_) return G_SOURCE_REMOVE;
  self->inside_ = false;
  self->awaiting_enter_data_ = false;
  self->report_(FileDrag{DragPhase::leave, {}, {}});
  return G_SOURCE_REMOVE;
}

gboolean FileDropTarget::on_drop(GtkWidget* widget, GdkDragContext* context, gint x, gint y,
                                 guint time, gpointer self_ptr) {
  auto* self = static_cast<FileDropTarget*>(self_ptr);
  if (self->leave_source_) {
    g_source_remove(self->leave_source_);
    self->leave_source_ = 0;
  }
  self->dropping_ = true;
  self->last_ = self->physical(x, y);
  gtk_drag_get_data(widget, context, uri_list_atom(), time);
  return TRUE;
}

void FileDropTarget::on_data(GtkWidget*, GdkDragContext* context, gint, gint,
                             GtkSelectionData* data, guint, guint time, gpointer self_ptr) {
  auto* self = static_cast<FileDropTarget*>(self_ptr);
  if (self->dropping_) {
    self->dropping_ = false;
    self->inside_ = false;
    self->awaiting_enter_data_ = false;
    gtk_drag_finish(context, TRUE, FALSE, time);
    self->report_(FileDrag{DragPhase::drop, paths_of(data), self->last_});
  } else if (self->awaiting_enter_data_) {
    self->awaiting_enter_data_ = false;
    self->report_(FileDrag{DragPhase::enter, paths_of(data), self->last_});
  }
}

}  // namespace vorlix::platform::gtk
