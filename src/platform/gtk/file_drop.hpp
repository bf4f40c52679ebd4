#pragma once
// Sorts the drags that reach a web view: a drag from another program
// carrying files that exist is the shell's (reported as enter / over / drop /
// leave and kept from the page); every other drag, and every drag that began
// inside this process, is left to the engine, as in any browser.
#include <gtk/gtk.h>

#include <functional>

#include "platform/platform.hpp"

namespace vorlix::platform::gtk {

class FileDropTarget {
 public:
  // `web_view` stays the engine's drop target; positions are reported in
  // `toplevel`'s coordinates.
  FileDropTarget(GtkWidget* web_view, GtkWidget* toplevel,
                 std::function<void(const FileDrag&)> report);
  ~FileDropTarget();
  FileDropTarget(const FileDropTarget&) = delete;
  FileDropTarget& operator=(const FileDropTarget&) = delete;

 private:
  // Who a drag belongs to. A drag offering a URI list is `probing` until its
  // list arrives: only then can it be told whether it holds files.
  enum class Owner { none, probing, shell, engine };

  static gboolean on_motion(GtkWidget*, GdkDragContext*, gint x, gint y, guint time, gpointer);
  static void on_leave(GtkWidget*, GdkDragContext*, guint time, gpointer);
  static gboolean on_drop(GtkWidget*, GdkDragContext*, gint x, gint y, guint time, gpointer);
  static void on_data(GtkWidget*, GdkDragContext*, gint x, gint y, GtkSelectionData*, guint info,
                      guint time, gpointer);
  static gboolean emit_leave_cb(gpointer);
  void start(GdkDragContext* context, guint time);
  void hand_to_engine(GdkDragContext* context);
  void forget();
  PhysicalPosition physical(int x, int y) const;

  GtkWidget* web_view_;
  GtkWidget* toplevel_;
  std::function<void(const FileDrag&)> report_;
  // The drag being sorted, compared by address only (never dereferenced
  // after it ended): GTK hands the same context to every signal of a drag.
  GdkDragContext* context_ = nullptr;
  Owner owner_ = Owner::none;
  // A drag that left while its probe was under way; its answer is ours.
  GdkDragContext* stale_probe_ = nullptr;
  bool dropping_ = false;
  int x_ = 0, y_ = 0;  // last pointer position, web-view coordinates
  guint time_ = 0;
  guint leave_source_ = 0;
};

}  // namespace vorlix::platform::gtk
