#include "platform/gtk4/gtk4_file_drop.hpp"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/glib/dropped_files.hpp"

namespace vorlix::platform::gtk4 {
namespace {

using glib::GCharPtr;
using glib::GErrorPtr;
using glib::GObjectPtr;

// A drag offers files when GTK can make a file list of one of its formats
// (a URI list, or the portal's files of a sandboxed program).
bool offers_files(GdkDrop* drop) {
  GdkContentFormats* formats = gdk_content_formats_union_deserialize_gtypes(
      gdk_content_formats_ref(gdk_drop_get_formats(drop)));
  const bool files = gdk_content_formats_contain_gtype(formats, GDK_TYPE_FILE_LIST);
  gdk_content_formats_unref(formats);
  return files;
}

std::vector<std::string> uris_of(const GValue* value) {
  std::vector<std::string> uris;
  if (!value || !G_VALUE_HOLDS(value, GDK_TYPE_FILE_LIST)) return uris;
  for (auto* f = static_cast<GSList*>(g_value_get_boxed(value)); f; f = f->next) {
    GCharPtr uri{g_file_get_uri(G_FILE(f->data))};
    if (uri) uris.emplace_back(uri.get());
  }
  return uris;
}

}  // namespace

struct FileDropTarget::Read {
  std::shared_ptr<FileDropTarget*> self;
  GObjectPtr<GdkDrop> drop;
  bool at_drop = false;
};

FileDropTarget::FileDropTarget(GtkWidget* web_view, std::function<void(const FileDrag&)> report)
    : web_view_(web_view),
      report_(std::move(report)),
      alive_(std::make_shared<FileDropTarget*>(this)) {
  // Capture phase: motions and the drop reach this controller before the
  // engine's (a bubble-phase controller of the same view), and a drop it
  // takes goes no further. No formats: the accept handler decides.
  target_ = GTK_EVENT_CONTROLLER(gtk_drop_target_async_new(nullptr, GDK_ACTION_COPY));
  gtk_event_controller_set_propagation_phase(target_, GTK_PHASE_CAPTURE);
  g_signal_connect(target_, "accept", G_CALLBACK(on_accept), this);
  g_signal_connect(target_, "drag-enter", G_CALLBACK(on_enter), this);
  g_signal_connect(target_, "drag-motion", G_CALLBACK(on_motion), this);
  g_signal_connect(target_, "drag-leave", G_CALLBACK(on_leave), this);
  g_signal_connect(target_, "drop", G_CALLBACK(on_drop), this);
  gtk_widget_add_controller(web_view_, target_);  // the view owns it
}

FileDropTarget::~FileDropTarget() {
  *alive_ = nullptr;  // reads under way find no target
  g_signal_handlers_disconnect_by_data(target_, this);
  gtk_widget_remove_controller(web_view_, target_);
}

PhysicalPosition FileDropTarget::physical() const {
  // The page sees positions in the window, menu bar included: the X window's
  // (the surface's) coordinates.
  double x = x_;
  double y = y_;
  if (GtkNative* native = gtk_widget_get_native(web_view_)) {
    double nx = x_;
    double ny = y_;
    if (gtk_widget_translate_coordinates(web_view_, GTK_WIDGET(native), x_, y_, &nx, &ny)) {
      double sx = 0;
      double sy = 0;
      gtk_native_get_surface_transform(native, &sx, &sy);
      x = nx + sx;
      y = ny + sy;
    }
  }
  const int scale = gtk_widget_get_scale_factor(web_view_);
  return {static_cast<int>(std::lround(x)) * scale, static_cast<int>(std::lround(y)) * scale};
}

void FileDropTarget::forget() {
  drop_.reset();
  owner_ = Owner::none;
  paths_.clear();
  entered_ = false;
  dropping_ = false;
  have_position_ = false;
  left_ = false;
}

GtkDropTargetAsync* FileDropTarget::engine_target() const {
  GtkDropTargetAsync* found = nullptr;
  GListModel* controllers = gtk_widget_observe_controllers(web_view_);
  for (guint i = 0; !found && i < g_list_model_get_n_items(controllers); ++i) {
    auto c =
        GObjectPtr<GObject>::adopt(static_cast<GObject*>(g_list_model_get_item(controllers, i)));
    if (GTK_IS_DROP_TARGET_ASYNC(c.get()) && c.get() != G_OBJECT(target_))
      found = GTK_DROP_TARGET_ASYNC(c.get());  // the view keeps it
  }
  g_object_unref(controllers);
  return found;
}

void FileDropTarget::report_enter() {
  entered_ = true;
  report_(FileDrag{DragPhase::enter, paths_, physical()});
}

void FileDropTarget::read_files(bool at_drop) {
  auto* read = new Read{alive_, drop_, at_drop};
  gdk_drop_read_value_async(drop_.get(), GDK_TYPE_FILE_LIST, G_PRIORITY_DEFAULT, nullptr, on_read,
                            read);
}

void FileDropTarget::on_read(GObject* source, GAsyncResult* result, gpointer read_ptr) {
  std::unique_ptr<Read> read(static_cast<Read*>(read_ptr));
  GError* error = nullptr;
  const GValue* value = gdk_drop_read_value_finish(GDK_DROP(source), result, &error);
  GErrorPtr failed{error};
  FileDropTarget* self = *read->self;
  // The target is gone, or the drag this read was for has ended.
  if (!self || self->drop_.get() != read->drop.get()) return;
  // A list that cannot be read names no file.
  auto paths = glib::existing_local_paths(uris_of(failed ? nullptr : value));
  if (read->at_drop)
    self->answer_drop(std::move(paths));
  else
    self->answer_probe(std::move(paths));
}

void FileDropTarget::hand_to_engine() {
  owner_ = Owner::engine;
  GObjectPtr<GdkDrop> drop = drop_;
  // From here this controller lets the drag by; the engine's has had every
  // event of it all along.
  if (!left_) gtk_drop_target_async_reject_drop(GTK_DROP_TARGET_ASYNC(target_), drop.get());
  if (!dropping_) return;
  // The drop came while the list was read and was held here: it is the
  // engine's now.
  const double x = x_;
  const double y = y_;
  forget();
  gboolean handled = FALSE;
  if (GtkDropTargetAsync* engine = engine_target())
    g_signal_emit_by_name(engine, "drop", drop.get(), x, y, &handled);
  if (!handled) gdk_drop_finish(drop.get(), static_cast<GdkDragAction>(0));
}

void FileDropTarget::answer_probe(std::vector<std::string> paths) {
  if (owner_ != Owner::probing) return;
  if (paths.empty()) {
    hand_to_engine();
    return;
  }
  owner_ = Owner::shell;
  paths_ = std::move(paths);
  // The engine's controller hears no more of this drag: no motion, no drop.
  // It has told the page of the drag's enter, so it is told the drag left
  // now: a page that lit up a drop zone puts it out.
  if (!left_)
    if (GtkDropTargetAsync* engine = engine_target()) {
      gtk_drop_target_async_reject_drop(engine, drop_.get());
      g_signal_emit_by_name(engine, "drag-leave", drop_.get());
    }
  if (dropping_) {
    GObjectPtr<GdkDrop> drop = drop_;
    const FileDrag enter{DragPhase::enter, paths_, physical()};
    FileDrag dropped{DragPhase::drop, std::move(paths_), enter.position};
    forget();
    gdk_drop_finish(drop.get(), GDK_ACTION_COPY);
    report_(enter);
    report_(dropped);
    return;
  }
  // The enter's own position reads (0, 0) in GTK 4.8: the enter is told at
  // the first motion if none has come yet.
  if (have_position_) report_enter();
}

void FileDropTarget::answer_drop(std::vector<std::string> paths) {
  if (owner_ != Owner::shell || !dropping_) return;
  GObjectPtr<GdkDrop> drop = drop_;
  const bool entered = entered_;
  const PhysicalPosition at = physical();
  forget();
  // Every file went away during the drag: nothing is dropped, and the panel,
  // if told of the enter, is told the drag ended.
  if (paths.empty()) {
    gdk_drop_finish(drop.get(), static_cast<GdkDragAction>(0));
    if (entered) report_(FileDrag{DragPhase::leave, {}, {}});
    return;
  }
  gdk_drop_finish(drop.get(), GDK_ACTION_COPY);
  if (!entered) report_(FileDrag{DragPhase::enter, paths, at});
  report_(FileDrag{DragPhase::drop, std::move(paths), at});
}

gboolean FileDropTarget::on_accept(GtkDropTargetAsync*, GdkDrop* drop, gpointer self_ptr) {
  auto* self = static_cast<FileDropTarget*>(self_ptr);
  // A new drag: an older one still waiting for its list at its drop is not
  // coming back.
  if (self->drop_ && self->dropping_) {
    gdk_drop_finish(self->drop_.get(), static_cast<GdkDragAction>(0));
    if (self->entered_) self->report_(FileDrag{DragPhase::leave, {}, {}});
  }
  self->forget();
  // A drag that began in this process (an element of the page or of one of
  // its frames) is the engine's whatever it carries: page script writes its
  // own drag data, file URIs included, and must not pass them off as files
  // the user brought from outside.
  if (gdk_drop_get_drag(drop) || !offers_files(drop)) return FALSE;
  self->drop_ = GObjectPtr<GdkDrop>::ref(drop);
  self->owner_ = Owner::probing;
  self->read_files(false);
  return TRUE;
}

GdkDragAction FileDropTarget::on_enter(GtkDropTargetAsync*, GdkDrop*, double, double, gpointer) {
  return GDK_ACTION_COPY;  // accepted: being probed
}

GdkDragAction FileDropTarget::on_motion(GtkDropTargetAsync*, GdkDrop* drop, double x, double y,
                                        gpointer self_ptr) {
  auto* self = static_cast<FileDropTarget*>(self_ptr);
  if (drop != self->drop_.get()) return static_cast<GdkDragAction>(0);
  self->x_ = x;
  self->y_ = y;
  self->have_position_ = true;
  if (self->owner_ == Owner::shell) {
    if (!self->entered_)
      self->report_enter();
    else
      self->report_(FileDrag{DragPhase::over, {}, self->physical()});
  }
  return GDK_ACTION_COPY;
}

void FileDropTarget::on_leave(GtkDropTargetAsync*, GdkDrop* drop, gpointer self_ptr) {
  auto* self = static_cast<FileDropTarget*>(self_ptr);
  if (drop != self->drop_.get()) return;
  self->left_ = true;
  // GTK leaves the view right after the drop: the drop's answer ends it.
  if (self->dropping_) return;
  const bool entered = self->entered_;
  self->forget();  // a probe under way is answered to nobody
  if (entered) self->report_(FileDrag{DragPhase::leave, {}, {}});
}

gboolean FileDropTarget::on_drop(GtkDropTargetAsync*, GdkDrop* drop, double x, double y,
                                 gpointer self_ptr) {
  auto* self = static_cast<FileDropTarget*>(self_ptr);
  if (drop != self->drop_.get() || (self->owner_ != Owner::probing && self->owner_ != Owner::shell))
    return FALSE;
  self->x_ = x;
  self->y_ = y;
  self->have_position_ = true;
  self->dropping_ = true;
  // A probe under way brings the list and decides there; a file drag asks
  // again, since the source may hand over different data at the drop.
  if (self->owner_ == Owner::shell) self->read_files(true);
  return TRUE;
}

}  // namespace vorlix::platform::gtk4
