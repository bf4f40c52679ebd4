#include "platform/gtk/gtk_platform.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>

#include "base/main_thread_check.hpp"
#include "platform/glib/main_loop_tasks.hpp"
#include "platform/glib/process_setup.hpp"
#include "platform/glib/settings_portal.hpp"
#include "platform/gtk/desktop.hpp"
#include "platform/gtk/developer_tools.hpp"
#include "platform/gtk/download_controller.hpp"
#include "platform/gtk/gtk_menu.hpp"
#include "platform/gtk/gtk_window.hpp"
#include "platform/gtk/web_context.hpp"
#include "platform/toolkit/appearance.hpp"

namespace vorlix::platform::gtk {
namespace {

class GtkPlatform final : public Platform {
 public:
  // The desktop's dark preference is known before the first window exists.
  GtkPlatform()
      : desktop_scheme_(glib::ColorSchemeWatch::start([this](glib::ColorScheme scheme) {
          appearance_.set_desktop_prefers_dark(scheme == glib::ColorScheme::prefer_dark);
        })) {}

  int run(std::function<void()> on_ready) override {
    VORLIX_ASSERT_MAIN_THREAD();
    on_ready_ = std::move(on_ready);
    // The ready callback runs from inside the loop, so that anything it does
    // (creating windows, quitting) sees a running loop.
    g_idle_add_full(G_PRIORITY_HIGH_IDLE, &GtkPlatform::ready_cb, this, nullptr);
    running_ = true;
    gtk_main();
    running_ = false;
    // However the loop ended, no download is left half written.
    cancel_running_downloads();
    return exit_code_;
  }

  void quit(int exit_code) override {
    VORLIX_ASSERT_MAIN_THREAD();
    exit_code_ = exit_code;
    if (running_ && !quitting_) {
      quitting_ = true;
      gtk_main_quit();
    }
  }

  void post(std::function<void()> task) override { tasks_.post(std::move(task)); }
  void run_in_order(std::function<void()> task) override { tasks_.run_in_order(std::move(task)); }

  bool is_main_thread() const override { return on_main_thread(); }

  Result<std::unique_ptr<DelayedTask>> run_later(std::chrono::milliseconds delay,
                                                 std::function<void()> task) override {
    VORLIX_ASSERT_MAIN_THREAD();
    return glib::run_later_on_main_context(delay, std::move(task));
  }

  std::optional<Monitor> primary_monitor() const override {
    GdkDisplay* display = gdk_display_get_default();
    if (!display) return std::nullopt;
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    // Without a window manager no monitor is marked primary; the first one is
    // what the user sees as the main screen.
    if (!monitor && gdk_display_get_n_monitors(display) > 0)
      monitor = gdk_display_get_monitor(display, 0);
    if (!monitor) return std::nullopt;
    return describe_monitor(monitor);
  }

  // Desktop facts and appearance (desktop.cpp).
  std::vector<Monitor> monitors() const override { return all_monitors(); }
  PhysicalPosition cursor_position() const override { return pointer_position(); }
  Theme theme() const override { return appearance_.current(); }
  Result<void> set_theme(std::optional<Theme> theme) override {
    VORLIX_ASSERT_MAIN_THREAD();
    return appearance_.set(theme);
  }

  Result<std::unique_ptr<Window>> create_window(WindowOptions options,
                                                WindowCallbacks callbacks) override {
    VORLIX_ASSERT_MAIN_THREAD();
    return create_gtk_window(std::move(options), std::move(callbacks), &menus_);
  }

  Result<void> set_menu_bar(MenuBar menu, MenuActivationHandler on_activate) override {
    VORLIX_ASSERT_MAIN_THREAD();
    menus_.set_app_menu(std::move(menu), std::move(on_activate));
    return {};
  }

  bool hold_quit_for_downloads(std::function<void()> quit) override {
    VORLIX_ASSERT_MAIN_THREAD();
    return gtk::hold_quit_for_downloads(std::move(quit));
  }

 private:
  static gboolean ready_cb(gpointer self_ptr) {
    auto* self = static_cast<GtkPlatform*>(self_ptr);
    auto ready = std::move(self->on_ready_);
    if (ready) ready();
    return G_SOURCE_REMOVE;
  }

  std::function<void()> on_ready_;
  int exit_code_ = 0;
  bool running_ = false;
  bool quitting_ = false;
  glib::MainLoopTasks tasks_;
  toolkit::AppearanceOverride appearance_;
  std::unique_ptr<glib::ColorSchemeWatch> desktop_scheme_;  // after appearance_, which it feeds
  // The menu's Quit ends the loop with status 0 at once, unless a download
  // is running and the user keeps it.
  MenuEnvironment menus_{[this] {
    if (!hold_quit_for_downloads([this] { quit(0); })) quit(0);
  }};
};

}  // namespace

Result<std::unique_ptr<Platform>> create_platform_with(BackendOptions options) {
  if (!on_main_thread()) return fail("the event loop must be created on the main thread");
  if (options.developer_tools) enable_developer_tools();
  glib::set_program_name_before_init();
  glib::clear_inspector_environment();
  if (!gtk_init_check(nullptr, nullptr))
    return fail("unable to initialise GTK: cannot open display");
  VORLIX_TRY(setup_web_context());
  return std::make_unique<GtkPlatform>();
}

}  // namespace vorlix::platform::gtk
