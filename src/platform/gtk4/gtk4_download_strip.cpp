/*
 * Builds a window's band of download rows and keeps it up to date. The strip object is stored on
 * the window as object data, where attach puts it and from where callers get it back through any
 * widget inside. Rows are looked up by id: add must come first, since progress, outcome and
 * removal calls for an unknown id do nothing. A click goes back through the same map to the row's
 * stored action. The widgets can die before the object does, so a weak reference clears the
 * pointers to them.
 */
#include "platform/gtk4/gtk4_download_strip.hpp"

#include "platform/download_text.hpp"

namespace vorlix::platform::gtk4 {
namespace {

// Shared by attach and of; both must use the same key or the strip is not found.
constexpr const char* kStripKey = "vorlix-download-strip";

// What assistive technology calls the widget. GTK 4.8 names a button after
// nothing unless told, and a box never.
void set_accessible_name(GtkWidget* widget, const char* name) {
  // The -1 ends the variable argument list of properties.
  gtk_accessible_update_property(GTK_ACCESSIBLE(widget), GTK_ACCESSIBLE_PROPERTY_LABEL, name, -1);
}

GtkWidget* label(const std::string& text, bool dim) {
  GtkWidget* l = gtk_label_new(text.c_str());
  gtk_label_set_xalign(GTK_LABEL(l), 0);
  // Cutting in the middle keeps both the start of a long file name and its extension visible.
  gtk_label_set_ellipsize(GTK_LABEL(l), PANGO_ELLIPSIZE_MIDDLE);
  if (dim) gtk_widget_add_css_class(l, "dim-label");
  return l;
}

using Action = std::function<void()> DownloadRowActions::*;

// Carries the callback through the signal's single data pointer. The connection owns it and
// deletes it when the handler goes away.
struct Click {
  std::function<void()> run;
};

// `text` carries a mnemonic; `name` is the same words without it.
GtkWidget* button(const char* text, const char* name, std::function<void()> run) {
  GtkWidget* b = gtk_button_new_with_mnemonic(text);
  set_accessible_name(b, name);
  gtk_widget_set_valign(b, GTK_ALIGN_CENTER);
  auto* click = new Click{std::move(run)};
  g_signal_connect_data(
      b, "clicked", G_CALLBACK(+[](GtkButton*, gpointer data) {
        // Copied first: the callback may remove the row and this button.
        auto run = static_cast<Click*>(data)->run;
        if (run) run();
      }),
      click, [](gpointer data, GClosure*) { delete static_cast<Click*>(data); }, GConnectFlags(0));
  return b;
}

}  // namespace

DownloadStrip::DownloadStrip(GtkWidget* strip, GtkWidget* rows) : strip_(strip), rows_(rows) {
  // A weak reference does not keep the widget alive; it only reports its end.
  g_object_weak_ref(G_OBJECT(strip_), &DownloadStrip::on_strip_gone, this);
}

DownloadStrip::~DownloadStrip() {
  // Withdrawn so that the widget cannot later call back into a deleted object. Once strip_ is null
  // the reference has already fired and must not be removed again.
  if (strip_) g_object_weak_unref(G_OBJECT(strip_), &DownloadStrip::on_strip_gone, this);
}

void DownloadStrip::attach(GtkWindow* window, GtkBox* content) {
  // A second attach to the same window changes nothing.
  if (g_object_get_data(G_OBJECT(window), kStripKey)) return;
  GtkWidget* strip = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  set_accessible_name(strip, "Downloads");
  gtk_box_append(GTK_BOX(strip), gtk_separator_new(GTK_ORIENTATION_HORIZONTAL));
  GtkWidget* rows = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_box_append(GTK_BOX(strip), rows);
  gtk_widget_set_visible(strip, FALSE);
  gtk_box_append(content, strip);
  // The window now owns the object and deletes it together with its data.
  g_object_set_data_full(G_OBJECT(window), kStripKey, new DownloadStrip(strip, rows),
                         [](gpointer p) { delete static_cast<DownloadStrip*>(p); });
}

DownloadStrip* DownloadStrip::of(GtkWidget* widget) {
  if (!widget) return nullptr;
  GtkRoot* root = gtk_widget_get_root(widget);
  if (!root) root = GTK_IS_ROOT(widget) ? GTK_ROOT(widget) : nullptr;
  if (!root) return nullptr;
  return static_cast<DownloadStrip*>(g_object_get_data(G_OBJECT(root), kStripKey));
}

void DownloadStrip::on_strip_gone(gpointer self_ptr, GObject*) {
  auto* self = static_cast<DownloadStrip*>(self_ptr);
  // The widgets went with the window: forget them, keep the object (the
  // window's data) until the window itself is freed.
  self->strip_ = nullptr;
  self->rows_ = nullptr;
  // The rows hold plain pointers to widgets of the same tree, so they must go too; later updates
  // then find no row.
  self->rows_by_id_.clear();
}

// The pointer stays valid while other rows come and go, because map nodes do not move, but not
// past the removal of this row.
DownloadStrip::Row* DownloadStrip::find(RowId id) {
  auto it = rows_by_id_.find(id);
  return it == rows_by_id_.end() ? nullptr : &it->second;
}

void DownloadStrip::add(RowId id, const std::string& name, DownloadRowActions actions) {
  // A repeated id keeps the existing row and its first actions.
  if (!strip_ || find(id)) return;
  Row row;
  row.actions = std::move(actions);
  row.box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
  set_accessible_name(row.box, name.c_str());
  gtk_widget_set_margin_start(row.box, 8);
  gtk_widget_set_margin_end(row.box, 8);
  gtk_widget_set_margin_top(row.box, 4);
  gtk_widget_set_margin_bottom(row.box, 4);

  GtkWidget* words = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  // The text takes the spare width, which pushes the bar and buttons to the far end.
  gtk_widget_set_hexpand(words, TRUE);
  gtk_box_append(GTK_BOX(words), label(name, false));
  row.status = label("Starting…", true);
  gtk_box_append(GTK_BOX(words), row.status);
  gtk_box_append(GTK_BOX(row.box), words);

  row.progress = gtk_progress_bar_new();
  gtk_widget_set_size_request(row.progress, 160, -1);
  gtk_widget_set_valign(row.progress, GTK_ALIGN_CENTER);
  gtk_box_append(GTK_BOX(row.box), row.progress);

  // Each button asks the strip for the row's action when clicked.
  auto action = [this, id](Action which) {
    // Captures the id rather than the row, which is still a local here and moves into the map
    // below. The lookup at click time also copes with a row already removed.
    return [this, id, which] {
      if (Row* r = find(id); r && r->actions.*which) {
        // Copied because an action such as cancel may erase the row, and with it the function
        // being run.
        auto run = r->actions.*which;
        run();
      }
    };
  };
  row.cancel = button("_Cancel", "Cancel", action(&DownloadRowActions::cancel));
  row.show =
      button("_Show in Folder", "Show in Folder", action(&DownloadRowActions::show_in_folder));
  row.open = button("_Open", "Open", action(&DownloadRowActions::open));
  row.dismiss = button("_Dismiss", "Dismiss", action(&DownloadRowActions::dismiss));
  for (GtkWidget* b : {row.cancel, row.show, row.open, row.dismiss})
    gtk_box_append(GTK_BOX(row.box), b);
  // A new row starts as a running download: only the bar and Cancel show.
  gtk_widget_set_visible(row.show, FALSE);
  gtk_widget_set_visible(row.open, FALSE);
  gtk_widget_set_visible(row.dismiss, FALSE);
  gtk_box_append(GTK_BOX(rows_), row.box);
  rows_by_id_.emplace(id, std::move(row));
  update_visibility();
}

void DownloadStrip::show_progress(RowId id, std::uint64_t received, std::uint64_t total) {
  Row* row = find(id);
  if (!row) return;
  gtk_label_set_text(GTK_LABEL(row->status), download_progress_text(received, total).c_str());
  // The casts avoid integer division: 512 of 2048 bytes gives 0.25, not 0. More data than
  // announced is held at 1.
  if (total > 0) {
    const double fraction = static_cast<double>(received) / static_cast<double>(total);
    gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(row->progress), fraction > 1 ? 1 : fraction);
  } else {
    // With no known size each call moves the bar one step, so it advances only as reports arrive.
    gtk_progress_bar_pulse(GTK_PROGRESS_BAR(row->progress));
  }
}

void DownloadStrip::show_finished(RowId id, const std::string& detail) {
  Row* row = find(id);
  if (!row) return;
  gtk_label_set_text(GTK_LABEL(row->status), detail.c_str());
  gtk_widget_set_visible(row->progress, FALSE);
  gtk_widget_set_visible(row->cancel, FALSE);
  gtk_widget_set_visible(row->show, TRUE);
  gtk_widget_set_visible(row->open, TRUE);
  gtk_widget_set_visible(row->dismiss, TRUE);
}

void DownloadStrip::show_failed(RowId id, const std::string& why) {
  Row* row = find(id);
  if (!row) return;
  gtk_label_set_text(GTK_LABEL(row->status), why.c_str());
  gtk_widget_add_css_class(row->status, "error");
  gtk_widget_set_visible(row->progress, FALSE);
  gtk_widget_set_visible(row->cancel, FALSE);
  // Hidden whatever the row showed before, leaving Dismiss as the only button.
  gtk_widget_set_visible(row->show, FALSE);
  gtk_widget_set_visible(row->open, FALSE);
  gtk_widget_set_visible(row->dismiss, TRUE);
}

void DownloadStrip::remove(RowId id) {
  auto it = rows_by_id_.find(id);
  if (it == rows_by_id_.end()) return;
  // Read before the erase, which invalidates the iterator.
  GtkWidget* box = it->second.box;
  rows_by_id_.erase(it);
  // The box held the row's widget, so this normally destroys it along with its buttons, possibly
  // during a click on one of them.
  if (rows_) gtk_box_remove(GTK_BOX(rows_), box);
  update_visibility();
}

// Runs after each change to the map, so the band and its separator take no room without rows.
void DownloadStrip::update_visibility() {
  if (strip_) gtk_widget_set_visible(strip_, !rows_by_id_.empty());
}

}  // namespace vorlix::platform::gtk4
