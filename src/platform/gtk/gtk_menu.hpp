#pragma once
// Menus on GTK. Linux has no global menu bar: each window shows its menu bar
// at the top of its content column, above the web view, and binds the
// accelerators on an accel group of its own. A key goes to the focused web
// view first; an accelerator fires only for a key the page left alone. The
// standard actions (quit, close, editing commands, ...) are carried out
// here; only the shell's own items are reported.
#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>

#include "base/error.hpp"
#include "platform/glib/gobject_ptr.hpp"
#include "platform/menu.hpp"
#include "platform/platform.hpp"

namespace vorlix::platform::gtk {

class WindowMenu;

// The backend's application-wide menu state: the application's menu bar,
// shown by every window without a menu of its own, and the way to quit.
// Owned by the platform; main thread only.
class MenuEnvironment {
 public:
  explicit MenuEnvironment(std::function<void()> quit) : quit_(std::move(quit)) {}
  void set_app_menu(MenuBar menu, MenuActivationHandler on_activate);
  const std::optional<MenuBar>& app_menu() const { return app_menu_; }
  const std::shared_ptr<MenuActivationHandler>& app_handler() const { return app_handler_; }
  void quit() const {
    if (quit_) quit_();
  }

 private:
  friend class WindowMenu;
  std::function<void()> quit_;
  std::optional<MenuBar> app_menu_;
  std::shared_ptr<MenuActivationHandler> app_handler_;
  std::set<WindowMenu*> windows_;
};

// The menu bar of one window. Created with the window; shows the window's own
// menu when it has one, else the application's.
class WindowMenu {
 public:
  WindowMenu(GtkWindow* window, GtkBox* content, MenuEnvironment* environment);
  ~WindowMenu();
  WindowMenu(const WindowMenu&) = delete;
  WindowMenu& operator=(const WindowMenu&) = delete;

  void set_own(std::optional<MenuBar> menu, MenuActivationHandler on_activate);
  // Builds the bar again from the menu in force.
  void refresh();
  Result<void> popup(MenuItem menu, std::optional<LogicalPosition> at,
                     MenuActivationHandler on_activate);

 private:
  static void on_window_destroy(GtkWidget*, gpointer self);
  static gboolean on_key_press(GtkWidget* window, GdkEventKey* event, gpointer self);
  void clear();

  GtkWindow* window_;
  GtkBox* content_;
  MenuEnvironment* environment_;
  bool window_gone_ = false;
  std::optional<MenuBar> own_;
  std::shared_ptr<MenuActivationHandler> own_handler_;
  glib::GObjectPtr<GtkWidget> bar_;
  glib::GObjectPtr<GtkAccelGroup> accels_;
};

}  // namespace vorlix::platform::gtk
