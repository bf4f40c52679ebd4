#pragma once
// File drags on a toplevel window, reported as enter / over / drop / leave.
#include <gtk/gtk.h>

#include <functional>

#include "platform/platform.hpp"

namespace vorlix::platform::gtk {

class FileDropTarget {
 public:
  FileDropTarget(GtkWidget* toplevel, std::function<void(const FileDrag&)> report);
  ~FileDropTarget();
  FileDropTarget(const FileDropTarget&) = delete;
  FileDropTarget& operator=(const FileDropTarget&) = delete;

 private:
  static gboolean on_motion(GtkWidget*, GdkDragContext*, gint x, gint y, guint time, gpointer);
  static void on_leave(GtkWidget*, GdkDragContext*, guint time, gpointer);
  static gboolean on_drop(GtkWidget*, GdkDragContext*, gint x, gint y, guint time, gpointer);
  static void on_data(GtkWidget*, GdkDragContext*, gint x, gint y, GtkSelectionData*, guint info,
                      guint time, gpointer);
  static gboolean emit_leave_cb(gpointer);
  PhysicalPosition physical(int x, int y) const;

  GtkWidget* toplevel_;
  std::function<void(const FileDrag&)> report_;
  bool inside_ = false;
  bool awaiting_enter_data_ = false;
  bool dropping_ = false;
  PhysicalPosition last_;
  guint leave_source_ = 0;
};

}  // namespace vorlix::platform::gtk
