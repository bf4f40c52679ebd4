/*
 * Builds a window's band of download rows and keeps it in step with what callers report by row id.
 * The strip object is stored as data on the window, so a widget inside that window is enough to
 * find it again. A row starts with add, takes progress updates, and ends as finished or failed,
 * which changes its text and the buttons it shows. Clicks go back through the id instead of a row
 * pointer, so they cope with a row that has gone. Once the strip widget is destroyed the map is
 * empty and later calls do nothing.
 */
#include "platform/gtk/download_strip.hpp"

#include <memory>

#include "platform/download_text.hpp"

namespace vorlix::platform::gtk {
namespace {

constexpr const char* kStripKey = "vorlix-download-strip";

void set_accessible_name(GtkWidget* widget, const char* name) {
  if (AtkObject* accessible = gtk_widget_get_accessible(widget))
    atk_object_set_name(accessible, name);
}

// The ellipsis goes in the middle so that a long file name keeps both its start and its extension
// in view.
GtkWidget* label(const std::string& text, bool dim) {
  GtkWidget* l = gtk_label_new(text.c_str());
  gtk_label_set_xalign(GTK_LABEL(l), 0);
  gtk_label_set_ellipsize(GTK_LABEL(l), PANGO_ELLIPSIZE_MIDDLE);
  if (dim) gtk_style_context_add_class(gtk_widget_get_style_context(l), "dim-label");
  return l;
}

// A button whose action runs the row's callback, looked up at click time:
// the row (and its callbacks) may be gone by then.
using Action = std::function<void()> DownloadRowActions::*;

struct Click {
  std::function<void()> run;
};

// The heap-allocated Click belongs to the signal connection: GTK runs the destroy notifier when
// the handler goes away with the button, and that frees it.
GtkWidget* button(const char* text, std::function<void()> run) {
  GtkWidget* b = gtk_button_new_with_mnemonic(text);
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

// Meant to run once per window, since the window holds one object under the key.
void DownloadStrip::attach(GtkWindow* window, GtkBox* content) {
  GtkWidget* strip = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  set_accessible_name(strip, "Downloads");
  gtk_box_pack_start(GTK_BOX(strip), gtk_separator_new(GTK_ORIENTATION_HORIZONTAL), FALSE, FALSE,
                     0);
  GtkWidget* rows = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_box_pack_start(GTK_BOX(strip), rows, FALSE, FALSE, 0);
  // The children must be made visible before no-show-all is set, because from then on show_all
  // skips the strip; later only the strip itself is shown or hidden.
  gtk_widget_show_all(strip);
  // Shown only while it has rows, whatever shows the window.
  gtk_widget_set_no_show_all(strip, TRUE);
  gtk_widget_hide(strip);
  gtk_box_pack_end(content, strip, FALSE, FALSE, 0);

  auto* self = new DownloadStrip(strip, rows);
  g_signal_connect(strip, "destroy", G_CALLBACK(on_strip_destroyed), self);
  g_object_set_data_full(G_OBJECT(window), kStripKey, self,
                         [](gpointer p) { delete static_cast<DownloadStrip*>(p); });
}

DownloadStrip* DownloadStrip::of(GtkWidget* widget) {
  if (!widget) return nullptr;
  GtkWidget* toplevel = gtk_widget_get_toplevel(widget);
  // For a widget that is not in a window, GTK returns its topmost ancestor, which need not be a
  // window, hence the second test.
  if (!toplevel || !gtk_widget_is_toplevel(toplevel)) return nullptr;
  return static_cast<DownloadStrip*>(g_object_get_data(G_OBJECT(toplevel), kStripKey));
}

void DownloadStrip::on_strip_destroyed(GtkWidget*, gpointer self_ptr) {
  auto* self = static_cast<DownloadStrip*>(self_ptr);
  // The widgets are going with the window: forget them, keep the object
  // (the window's data) until the window itself is freed.
  self->strip_ = nullptr;
  self->rows_ = nullptr;
  self->rows_by_id_.clear();
}

DownloadStrip::Row* DownloadStrip::find(RowId id) {
  auto it = rows_by_id_.find(id);
  return it == rows_by_id_.end() ? nullptr : &it->second;
}

// An id already in use is ignored: the first row stays, and the new name and actions are dropped.
void DownloadStrip::add(RowId id, const std::string& name, DownloadRowActions actions) {
  if (!strip_ || find(id)) return;
  Row row;
  row.actions = std::move(actions);
  row.box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
  set_accessible_name(row.box, name.c_str());
  g_object_set(row.box, "margin-start", 8, "margin-end", 8, "margin-top", 4, "margin-bottom", 4,
               nullptr);

  GtkWidget* words = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_box_pack_start(GTK_BOX(words), label(name, false), FALSE, FALSE, 0);
  row.status = label("Starting…", true);
  gtk_box_pack_start(GTK_BOX(words), row.status, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(row.box), words, TRUE, TRUE, 0);

  row.progress = gtk_progress_bar_new();
  gtk_widget_set_size_request(row.progress, 160, -1);
  gtk_widget_set_valign(row.progress, GTK_ALIGN_CENTER);
  gtk_box_pack_start(GTK_BOX(row.box), row.progress, FALSE, FALSE, 0);

  // Each button asks the strip for the row's action when clicked.
  auto action = [this, id](Action which) {
    // Capturing `this` holds because the strip object is freed with the window's data, after the
    // buttons have been destroyed.
    return [this, id, which] {
      if (Row* r = find(id); r && r->actions.*which) {
        // Copied because the action may call remove, which erases the row and the function stored
        // in it.
        auto run = r->actions.*which;
        run();
      }
    };
  };
  row.cancel = button("_Cancel", action(&DownloadRowActions::cancel));
  row.show = button("_Show in Folder", action(&DownloadRowActions::show_in_folder));
  row.open = button("_Open", action(&DownloadRowActions::open));
  row.dismiss = button("_Dismiss", action(&DownloadRowActions::dismiss));
  for (GtkWidget* b : {row.cancel, row.show, row.open, row.dismiss}) {
    gtk_widget_set_valign(b, GTK_ALIGN_CENTER);
    gtk_box_pack_start(GTK_BOX(row.box), b, FALSE, FALSE, 0);
  }
  gtk_widget_show_all(row.box);
  gtk_widget_hide(row.show);
  gtk_widget_hide(row.open);
  gtk_widget_hide(row.dismiss);
  gtk_box_pack_start(GTK_BOX(rows_), row.box, FALSE, FALSE, 0);
  rows_by_id_.emplace(id, std::move(row));
  update_visibility();
}

void DownloadStrip::show_progress(RowId id, std::uint64_t received, std::uint64_t total) {
  Row* row = find(id);
  if (!row) return;
  gtk_label_set_text(GTK_LABEL(row->status), download_progress_text(received, total).c_str());
  // With a known size, 50 of 200 bytes gives 0.25, and 250 of 200 is held at 1. With total 0 there
  // is nothing to divide by, so each call moves the pulsing block one step.
  if (total > 0) {
    const double fraction = static_cast<double>(received) / static_cast<double>(total);
    gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(row->progress), fraction > 1 ? 1 : fraction);
  } else {
    gtk_progress_bar_pulse(GTK_PROGRESS_BAR(row->progress));
  }
}

void DownloadStrip::show_finished(RowId id, const std::string& detail) {
  Row* row = find(id);
  if (!row) return;
  gtk_label_set_text(GTK_LABEL(row->status), detail.c_str());
  gtk_widget_hide(row->progress);
  gtk_widget_hide(row->cancel);
  gtk_widget_show(row->show);
  gtk_widget_show(row->open);
  gtk_widget_show(row->dismiss);
}

// Also hides the buttons that show_finished reveals, so a row already marked finished can still
// turn into a failed one.
void DownloadStrip::show_failed(RowId id, const std::string& why) {
  Row* row = find(id);
  if (!row) return;
  gtk_label_set_text(GTK_LABEL(row->status), why.c_str());
  gtk_style_context_add_class(gtk_widget_get_style_context(row->status), "error");
  gtk_widget_hide(row->progress);
  gtk_widget_hide(row->cancel);
  gtk_widget_hide(row->show);
  gtk_widget_hide(row->open);
  gtk_widget_show(row->dismiss);
}

void DownloadStrip::remove(RowId id) {
  auto it = rows_by_id_.find(id);
  if (it == rows_by_id_.end()) return;
  // The box pointer is taken before the erase, which invalidates the iterator. Erasing before
  // destroying means that code run by the destruction no longer finds the row.
  GtkWidget* box = it->second.box;
  rows_by_id_.erase(it);
  gtk_widget_destroy(box);
  update_visibility();
}

void DownloadStrip::update_visibility() {
  if (!strip_) return;
  if (rows_by_id_.empty())
    gtk_widget_hide(strip_);
  else
    gtk_widget_show(strip_);
}

}  // namespace vorlix::platform::gtk
