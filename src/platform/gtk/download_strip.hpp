#pragma once
// The downloads strip: a band at the bottom of a window, below the web view,
// with one row per download (its name, progress or outcome, and buttons).
// It takes room from the view instead of covering the page, and is hidden
// while it has no rows. Main thread only.
#include <gtk/gtk.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace vorlix::platform::gtk {

struct DownloadRowActions {
  std::function<void()> cancel;
  std::function<void()> show_in_folder;
  std::function<void()> open;
  std::function<void()> dismiss;
};

class DownloadStrip {
 public:
  using RowId = std::uint64_t;

  // Puts a strip at the end of `content`: packed with gtk_box_pack_end
  // before the web view is, it stays below it. The strip belongs to
  // `window` and goes with it.
  static void attach(GtkWindow* window, GtkBox* content);
  // The strip of the window that holds `widget`, or null.
  static DownloadStrip* of(GtkWidget* widget);

  DownloadStrip(const DownloadStrip&) = delete;
  DownloadStrip& operator=(const DownloadStrip&) = delete;
  ~DownloadStrip() = default;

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
  explicit DownloadStrip(GtkWidget* strip, GtkWidget* rows) : strip_(strip), rows_(rows) {}
  Row* find(RowId id);
  void update_visibility();
  static void on_strip_destroyed(GtkWidget*, gpointer self);

  GtkWidget* strip_;  // owned by the window; null once destroyed
  GtkWidget* rows_;
  std::map<RowId, Row> rows_by_id_;
};

}  // namespace vorlix::platform::gtk
