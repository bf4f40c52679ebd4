#pragma once
// The downloads strip on GTK 4: a band at the bottom of a window, below the
// web view, with one row per download (its name, progress or outcome, and
// buttons). It takes room from the view instead of covering the page, and is
// hidden while it has no rows. Main thread only.
#include <gtk/gtk.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace vorlix::platform::gtk4 {

struct DownloadRowActions {
  std::function<void()> cancel;
  std::function<void()> show_in_folder;
  std::function<void()> open;
  std::function<void()> dismiss;
};

class DownloadStrip {
 public:
  using RowId = std::uint64_t;

  // [main thread] Appends a strip to `content`, the window's column: called
  // once the web view is in it, so that the strip stays below the page. The
  // strip belongs to `window` and goes with it.
  static void attach(GtkWindow* window, GtkBox* content);
  // [main thread] The strip of the window that holds `widget`, or null.
  static DownloadStrip* of(GtkWidget* widget);

  DownloadStrip(const DownloadStrip&) = delete;
  DownloadStrip& operator=(const DownloadStrip&) = delete;
  ~DownloadStrip();

  // A running download's row.
  void add(RowId id, const std::string& name, DownloadRowActions actions);
  // `total` 0: the size is not known.
  void show_progress(RowId id, std::uint64_t received, std::uint64_t total);
  void show_finished(RowId id, const std::string& detail);
  void show_failed(RowId id, const std::string& why);
  void remove(RowId id);

 private:
  struct Row {
    GtkWidget* box = nullptr;
    GtkWidget* status = nullptr;
    GtkWidget* progress = nullptr;
    GtkWidget* cancel = nullptr;
    GtkWidget* show = nullptr;
    GtkWidget* open = nullptr;
    GtkWidget* dismiss = nullptr;
    DownloadRowActions actions;
  };
  DownloadStrip(GtkWidget* strip, GtkWidget* rows);
  Row* find(RowId id);
  void update_visibility();
  static void on_strip_gone(gpointer self, GObject*);

  GtkWidget* strip_;  // owned by the window; null once gone
  GtkWidget* rows_;
  std::map<RowId, Row> rows_by_id_;
};

}  // namespace vorlix::platform::gtk4
