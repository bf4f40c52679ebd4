#pragma once
// Sorts the drags that reach a web view on GTK 4: a drag from another program
// carrying files that exist is the shell's (reported as enter / over / drop /
// leave, and its drop kept from the page); every other drag, and every drag
// that began inside this process, is left to the engine, as in any browser.
//
// GTK 4 tells every drop controller of a widget of each drag that enters it,
// and whether a drag holds files is known only once its list has been read,
// so the engine's own controller hears of every drag too: the page may see a
// dragenter (and dragovers, until the list is read) and a dragleave for a
// file drag; it never gets its drop.
#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/glib/gobject_ptr.hpp"
#include "platform/platform.hpp"

namespace vorlix::platform::gtk4 {

class FileDropTarget {
 public:
  // Positions are reported in the coordinates of `web_view`'s window.
  FileDropTarget(GtkWidget* web_view, std::function<void(const FileDrag&)> report);
  ~FileDropTarget();
  FileDropTarget(const FileDropTarget&) = delete;
  FileDropTarget& operator=(const FileDropTarget&) = delete;

 private:
  // Who a drag belongs to. A drag offering a file list is `probing` until the
  // list arrives: only then can it be told whether it holds files.
  enum class Owner { none, probing, shell, engine };
  // A read of a drag's file list under way; `self` is cleared when the
  // target goes first.
  struct Read;

  static gboolean on_accept(GtkDropTargetAsync*, GdkDrop* drop, gpointer self);
  static GdkDragAction on_enter(GtkDropTargetAsync*, GdkDrop* drop, double x, double y,
                                gpointer self);
  static GdkDragAction on_motion(GtkDropTargetAsync*, GdkDrop* drop, double x, double y,
                                 gpointer self);
  static void on_leave(GtkDropTargetAsync*, GdkDrop* drop, gpointer self);
  static gboolean on_drop(GtkDropTargetAsync*, GdkDrop* drop, double x, double y, gpointer self);
  static void on_read(GObject* drop, GAsyncResult* result, gpointer read);

  void read_files(bool at_drop);
  void answer_probe(std::vector<std::string> paths);
  void answer_drop(std::vector<std::string> paths);
  void hand_to_engine();
  GtkDropTargetAsync* engine_target() const;
  void report_enter();
  void forget();
  PhysicalPosition physical() const;

  GtkWidget* web_view_;
  std::function<void(const FileDrag&)> report_;
  GtkEventController* target_ = nullptr;  // ours, owned by the web view
  std::shared_ptr<FileDropTarget*> alive_;
  // The drag being sorted; a reference is kept so that a later drag cannot
  // take its address.
  glib::GObjectPtr<GdkDrop> drop_;
  Owner owner_ = Owner::none;
  std::vector<std::string> paths_;  // of a shell drag, for its enter
  bool entered_ = false;            // the shell was told of the enter
  bool dropping_ = false;
  bool left_ = false;           // GTK has told the drag's leave (its controllers forgot it)
  bool have_position_ = false;  // a motion came (the enter's position reads 0,0)
  double x_ = 0, y_ = 0;        // last pointer position, web-view coordinates
};

}  // namespace vorlix::platform::gtk4
