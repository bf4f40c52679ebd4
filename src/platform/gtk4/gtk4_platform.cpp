/*
 * Runs the application on a GLib main loop and answers the platform interface with GTK 4.
 * create_platform_with prepares the process, initialises GTK and the web session, then builds the
 * platform object. run() spins the loop, calls the ready callback from inside it and returns the
 * status that quit() stored. Windows get a pointer to the platform's menu environment, through
 * which the menu's Quit comes back here and ends the same loop, so the platform has to outlive
 * them.
 */
#include "platform/gtk4/gtk4_platform.hpp"

#include <gtk/gtk.h>

#include <chrono>

#include "base/main_thread_check.hpp"
#include "platform/glib/main_loop_tasks.hpp"
#include "platform/glib/process_setup.hpp"
#include "platform/glib/settings_portal.hpp"
#include "platform/gtk4/gtk4_desktop.hpp"
#include "platform/gtk4/gtk4_developer_tools.hpp"
#include "platform/gtk4/gtk4_download_controller.hpp"
#include "platform/gtk4/gtk4_menu.hpp"
#include "platform/gtk4/gtk4_window.hpp"
#include "platform/gtk4/web_session.hpp"
#include "platform/toolkit/appearance.hpp"

namespace vorlix::platform::gtk4 {
namespace {

class Gtk4Platform final : public Platform {
 public:
  // The desktop's dark preference is known before the first window exists.
  Gtk4Platform()
      : loop_(g_main_loop_new(nullptr, FALSE)),
        desktop_scheme_(glib::ColorSchemeWatch::start([this](glib::ColorScheme scheme) {
          // Writes to appearance_, so that member must exist before the watch starts and outlast
          // it; the declaration order gives both, since members are destroyed in reverse.
          appearance_.set_desktop_prefers_dark(scheme == glib::ColorScheme::prefer_dark);
        })) {}
  ~Gtk4Platform() override { g_main_loop_unref(loop_); }
  Gtk4Platform(const Gtk4Platform&) = delete;
  Gtk4Platform& operator=(const Gtk4Platform&) = delete;

  int run(std::function<void()> on_ready) override {
    VORLIX_ASSERT_MAIN_THREAD();
    on_ready_ = std::move(on_ready);
    // The ready callback runs from inside the loop, so that anything it does
    // (creating windows, quitting) sees a running loop.
    g_idle_add_full(G_PRIORITY_HIGH_IDLE, &Gtk4Platform::ready_cb, this, nullptr);
    // Set before the loop starts, because quit() stops only a loop it sees as running, and the
    // ready callback may already quit.
    running_ = true;
    g_main_loop_run(loop_);
    running_ = false;
    // However the loop ended, no download is left half written.
    cancel_running_downloads();
    return exit_code_;
  }

  void quit(int exit_code) override {
    VORLIX_ASSERT_MAIN_THREAD();
    exit_code_ = exit_code;
    // Once the loop is ending, a further call only replaces the status: quit(3) and then quit(0)
    // before run() returns gives 0.
    if (running_ && !quitting_) {
      quitting_ = true;
      g_main_loop_quit(loop_);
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

  std::optional<Monitor> primary_monitor() const override { return gtk4::primary_monitor(); }
  std::vector<Monitor> monitors() const override { return all_monitors(); }
  // Unknown outside X11: GTK 4 tells the pointer only over its own windows.
  PhysicalPosition cursor_position() const override {
    return pointer_position().value_or(PhysicalPosition{});
  }
  Theme theme() const override { return appearance_.current(); }
  Result<void> set_theme(std::optional<Theme> theme) override {
    VORLIX_ASSERT_MAIN_THREAD();
    return appearance_.set(theme);
  }

  Result<std::unique_ptr<Window>> create_window(WindowOptions options,
                                                WindowCallbacks callbacks) override {
    VORLIX_ASSERT_MAIN_THREAD();
    return create_gtk4_window(std::move(options), std::move(callbacks), &menus_);
  }

  Result<void> set_menu_bar(MenuBar menu, MenuActivationHandler on_activate) override {
    VORLIX_ASSERT_MAIN_THREAD();
    menus_.set_app_menu(std::move(menu), std::move(on_activate));
    return {};
  }

  bool hold_quit_for_downloads(std::function<void()> quit) override {
    VORLIX_ASSERT_MAIN_THREAD();
    return gtk4::hold_quit_for_downloads(std::move(quit));
  }

 private:
  static gboolean ready_cb(gpointer self_ptr) {
    auto* self = static_cast<Gtk4Platform*>(self_ptr);
    // Moved into a local so that the callback and whatever it captured are released when this
    // returns, not kept as long as the platform.
    auto ready = std::move(self->on_ready_);
    if (ready) ready();
    return G_SOURCE_REMOVE;
  }

  GMainLoop* loop_;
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
    // True means a download holds the quit, and the inner callback is then what ends the loop
    // later; on false the loop is ended here.
    if (!hold_quit_for_downloads([this] { quit(0); })) quit(0);
  }};
};

}  // namespace

// The order matters: program name and environment are settled before gtk_init_check, the web
// session follows it, and the loop is created last. A step that fails returns its error, so no
// half-prepared platform reaches the caller.
Result<std::unique_ptr<Platform>> create_platform_with(BackendOptions options) {
  if (!on_main_thread()) return fail("the event loop must be created on the main thread");
  if (options.developer_tools) enable_developer_tools();
  glib::set_program_name_before_init();
  glib::clear_inspector_environment();
  if (!gtk_init_check()) return fail("unable to initialise GTK: cannot open display");
  VORLIX_TRY(setup_web_session());
  return std::make_unique<Gtk4Platform>();
}

}  // namespace vorlix::platform::gtk4
