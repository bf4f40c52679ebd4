#pragma once
// Menus on GTK 4: a GMenu model with actions, shown by a GtkPopoverMenuBar at
// the top of each window's content column, and context menus as popovers.
// Accelerators are shortcuts of a controller on the window in the bubble
// phase and local scope: a key reaches the focused web view (and the page)
// first, and a shortcut fires only for a key the page left alone. GTK's
// application-wide accelerators would run before the page and are not used.
// The standard actions (quit, close, editing commands, ...) are carried out
// here; only the shell's own items are reported. Main thread only.
#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "base/error.hpp"
#include "platform/menu.hpp"
#include "platform/platform.hpp"

namespace vorlix::platform::gtk4 {

class WindowMenu;

// The application's menu bar, shown by every window without a menu of its
// own, and the way to quit. Owned by the platform.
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

// The menu bar of one window; shows the window's own menu when it has one,
// else the application's. `content` is the window's content column.
class WindowMenu {
 public:
  WindowMenu(GtkWindow* window, GtkBox* content, MenuEnvironment* environment);
  ~WindowMenu();
  WindowMenu(const WindowMenu&) = delete;
  WindowMenu& operator=(const WindowMenu&) = delete;

  void set_own(std::optional<MenuBar> menu, MenuActivationHandler on_activate);
  void refresh();
  Result<void> popup(MenuItem menu, std::optional<LogicalPosition> at,
                     MenuActivationHandler on_activate);

 private:
  void clear();

  GtkWindow* window_;
  GtkBox* content_;
  MenuEnvironment* environment_;
  bool window_gone_ = false;
  std::optional<MenuBar> own_;
  std::shared_ptr<MenuActivationHandler> own_handler_;
  GtkWidget* bar_ = nullptr;                 // a child of content_
  GtkEventController* shortcuts_ = nullptr;  // the window's
};

}  // namespace vorlix::platform::gtk4
