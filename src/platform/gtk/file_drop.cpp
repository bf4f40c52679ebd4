#include "platform/gtk/file_drop.hpp"

#include <string>
#include <vector>

#include "platform/glib/dropped_files.hpp"

namespace vorlix::platform::gtk {
namespace {

GdkAtom uri_list_atom() { return gdk_atom_intern_static_string("text/uri-list"); }

bool offers_uri_list(GdkDragContext* context) {
  for (GList* t = gdk_drag_context_list_targets(context); t; t = t->next)
    if (GDK_POINTER_TO_ATOM(t->data) == uri_list_atom()) return true;
  return false;
}

// The files a URI list names (see glib/dropped_files.hpp).
std::vector<std::string> paths_of(GtkSelectionData* data) {
  std::vector<std::string> uris;
  if (gchar** list = gtk_selection_data_get_uris(data)) {
    for (gchar** uri = list; *uri; ++uri) uris.emplace_back(*uri);
    g_strfreev(list);
  }
  return glib::existing_local_paths(uris);
}

}  // namespace

FileDropTarget::FileDropTarget(GtkWidget* web_view, GtkWidget* toplevel,
                               std::function<void(const FileDrag&)> report)
    : web_view_(web_view), toplevel_(toplevel), report_(std::move(report)) {
  // Handlers connected here run before the view's own (class) handlers, so a
  // drag we keep never reaches the engine: returning TRUE from motion and
  // drop ends those signals, and leave and data are stopped by name.
  g_signal_connect(web_view_, "drag-motion", G_CALLBACK(on_motion), this);
  g_signal_connect(web_view_, "drag-leave", G_CALLBACK(on_leave), this);
  g_signal_connect(web_view_, "drag-drop", G_CALLBACK(on_drop), this);
  g_signal_connect(web_view_, "drag-data-received", G_CALLBACK(on_data), this);
}

FileDropTarget::~FileDropTarget() {
  if (leave_source_) g_source_remove(leave_source_);
  g_signal_handlers_disconnect_by_data(web_view_, this);
}

PhysicalPosition FileDropTarget::physical(int x, int y) const {
  // The page sees positions in the window, menu bar included, as the
  // platforms that draw their menu outside the window would not; the window
  // is what the event names.
  int wx = x, wy = y;
  if (!gtk_widget_translate_coordinates(web_view_, toplevel_, x, y, &wx, &wy)) {
    wx = x;
    wy = y;
  }
  const int scale = gtk_widget_get_scale_factor(toplevel_);
  return {wx * scale, wy * scale};
}

void FileDropTarget::forget() {
  context_ = nullptr;
  owner_ = Owner::none;
  dropping_ = false;
}

void FileDropTarget::start(GdkDragContext* context, guint time) {
  context_ = context;
  dropping_ = false;
  // A drag that began in this process (an element of the page or of one of
  // its frames) is the engine's whatever it carries: page script writes its
  // own drag data, file URIs included, and must not pass them off as files
  // the user brought from outside.
  if (gtk_drag_get_source_widget(context) || !offers_uri_list(context)) {
    owner_ = Owner::engine;
    return;
  }
  owner_ = Owner::probing;
  gtk_drag_get_data(web_view_, context, uri_list_atom(), time);
}

void FileDropTarget::hand_to_engine(GdkDragContext* context) {
  owner_ = Owner::engine;
  const bool dropping = dropping_;
  dropping_ = false;
  // The engine has not seen this drag yet: give it the position now rather
  // than at the next motion, which may never come if the pointer rests.
  gboolean handled = FALSE;
  g_signal_emit_by_name(web_view_, "drag-motion", context, x_, y_, time_, &handled);
  if (dropping) {
    forget();
    g_signal_emit_by_name(web_view_, "drag-drop", context, x_, y_, time_, &handled);
    if (!handled) gtk_drag_finish(context, FALSE, FALSE, time_);
  }
}

gboolean FileDropTarget::on_motion(GtkWidget*, GdkDragContext* context, gint x, gint y, guint time,
                                   gpointer self_ptr) {
  auto* self = static_cast<FileDropTarget*>(self_ptr);
  if (self->leave_source_) {
    // Left and came back before the deferred leave ran: the same drag goes on.
    g_source_remove(self->leave_source_);
    self->leave_source_ = 0;
  }
  self->x_ = x;
  self->y_ = y;
  self->time_ = time;
  if (context != self->context_) self->start(context, time);
  switch (self->owner_) {
    case Owner::engine:
    case Owner::none:
      return FALSE;
    case Owner::probing:
      break;
    case Owner::shell:
      self->report_(FileDrag{DragPhase::over, {}, self->physical(x, y)});
      break;
  }
  gdk_drag_status(context, GDK_ACTION_COPY, time);
  return TRUE;
}

void FileDropTarget::on_leave(GtkWidget* widget, GdkDragContext* context, guint,
                              gpointer self_ptr) {
  auto* self = static_cast<FileDropTarget*>(self_ptr);
  if (context != self->context_) return;
  if (self->owner_ == Owner::probing || self->owner_ == Owner::shell)
    g_signal_stop_emission_by_name(widget, "drag-leave");
  // GTK sends drag-leave right before drag-drop, so the drag ends here only
  // if no drop follows in the same turn of the loop.
  if (!self->leave_source_) self->leave_source_ = g_idle_add(&FileDropTarget::emit_leave_cb, self);
}

gboolean FileDropTarget::emit_leave_cb(gpointer self_ptr) {
  auto* self = static_cast<FileDropTarget*>(self_ptr);
  self->leave_source_ = 0;
  if (self->dropping_) return G_SOURCE_REMOVE;
  const bool reported_enter = self->owner_ == Owner::shell;
  // A probe still under way is answered later; nobody else asked for that
  // answer, so it is dropped when it comes.
  if (self->owner_ == Owner::probing) self->stale_probe_ = self->context_;
  self->forget();
  if (reported_enter) self->report_(FileDrag{DragPhase::leave, {}, {}});
  return G_SOURCE_REMOVE;
}

gboolean FileDropTarget::on_drop(GtkWidget* widget, GdkDragContext* context, gint x, gint y,
                                 guint time, gpointer self_ptr) {
  auto* self = static_cast<FileDropTarget*>(self_ptr);
  if (self->leave_source_) {
    g_source_remove(self->leave_source_);
    self->leave_source_ = 0;
  }
  if (context != self->context_ || self->owner_ == Owner::engine || self->owner_ == Owner::none) {
    self->forget();
    return FALSE;
  }
  self->x_ = x;
  self->y_ = y;
  self->time_ = time;
  self->dropping_ = true;
  // A probe under way brings the list and decides there; a file drag asks
  // again, since the source may hand over different data at the drop.
  if (self->owner_ == Owner::shell) gtk_drag_get_data(widget, context, uri_list_atom(), time);
  return TRUE;
}

void FileDropTarget::on_data(GtkWidget* widget, GdkDragContext* context, gint, gint,
                             GtkSelectionData* data, guint, guint time, gpointer self_ptr) {
  auto* self = static_cast<FileDropTarget*>(self_ptr);
  if (context != self->context_) {
    if (context == self->stale_probe_) {
      self->stale_probe_ = nullptr;
      g_signal_stop_emission_by_name(widget, "drag-data-received");
    }
    return;  // the engine's own request
  }
  switch (self->owner_) {
    case Owner::none:
    case Owner::engine:
      return;
    case Owner::probing: {
      g_signal_stop_emission_by_name(widget, "drag-data-received");
      auto paths = paths_of(data);
      if (paths.empty()) {
        self->hand_to_engine(context);
        return;
      }
      self->owner_ = Owner::shell;
      const PhysicalPosition at = self->physical(self->x_, self->y_);
      self->report_(FileDrag{DragPhase::enter, paths, at});
      if (self->dropping_) {
        self->forget();
        gtk_drag_finish(context, TRUE, FALSE, time);
        self->report_(FileDrag{DragPhase::drop, std::move(paths), at});
      }
      return;
    }
    case Owner::shell: {
      g_signal_stop_emission_by_name(widget, "drag-data-received");
      if (!self->dropping_) return;
      const PhysicalPosition at = self->physical(self->x_, self->y_);
      self->forget();
      auto paths = paths_of(data);
      // Every file went away during the drag: nothing is dropped, and the
      // panel, told of the enter, is told the drag ended.
      if (paths.empty()) {
        gtk_drag_finish(context, FALSE, FALSE, time);
        self->report_(FileDrag{DragPhase::leave, {}, {}});
        return;
      }
      gtk_drag_finish(context, TRUE, FALSE, time);
      self->report_(FileDrag{DragPhase::drop, std::move(paths), at});
      return;
    }
  }
}

}  // namespace vorlix::platform::gtk
