#pragma once
// The built application: the shell (event loop, windows, their lifecycle)
// around a bridge host that serves the pages, and the built-in services'
// shared parts. Built once from a Builder and the configuration record, then
// run.
#include <map>
#include <memory>
#include <string>

#include "base/error.hpp"
#include "base/url/url.hpp"
#include "bridge/channel_data_queue.hpp"
#include "bridge/event_service.hpp"
#include "config/config_record.hpp"
#include "platform/platform.hpp"
#include "shell/bridge_host.hpp"
#include "shell/builder.hpp"
#include "shell/crash_reload.hpp"
#include "shell/lifecycle_hooks.hpp"
#include "shell/services/menu_presenter_slot.hpp"
#include "shell/services/menu_service.hpp"
#include "shell/services/resource_table.hpp"
#include "shell/window_host_adapter.hpp"
#include "shell/window_manager.hpp"

namespace vorlix::shell {

class AppService;

// The state the built-in services share with each other and with the
// shell's hooks.
struct BuiltinParts {
  std::shared_ptr<bridge::ChannelDataQueue> channel_data =
      std::make_shared<bridge::ChannelDataQueue>();
  std::shared_ptr<ResourceTables> resources = std::make_shared<ResourceTables>();
  std::shared_ptr<MenuPresenterSlot> menu_presenter = std::make_shared<MenuPresenterSlot>();
  std::shared_ptr<WindowHostAdapter> window_host;
  std::shared_ptr<bridge::EventService> events;
  std::shared_ptr<MenuService> menus;
};

class App {
 public:
  // Builds the application step by step (see App::build in app.cpp). A
  // failure is returned; nothing has been shown.
  static Result<std::unique_ptr<App>> build(Builder builder, ConfigRecord record,
                                            const platform::PlatformFactory& make_platform);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Runs the event loop; when it ends, runs the exit clean-up and returns the
  // exit code. Main thread only.
  int run();
  // Ends the loop with status 0 and no close requests (the menu's Quit).
  void quit();
  // A fatal error inside the loop: the message on standard error, the loop
  // stops with status 101.
  void fatal(const std::string& message);

  platform::Platform& platform() { return *platform_; }
  WindowManager& windows() { return windows_; }
  const ConfigRecord& record() const { return record_; }
  LifecycleHooks& hooks() { return hooks_; }
  BridgeHost& bridge_host() { return *host_; }
  MenuService& menus() { return *parts_.menus; }
  // Plugs in the platform's presenter for page-made menus; until then showing
  // one fails with an error. Main thread.
  void set_menu_presenter(std::shared_ptr<MenuPresenter> presenter) {
    parts_.menu_presenter->set(std::move(presenter));
  }

 private:
  App(Builder builder, ConfigRecord record, std::unique_ptr<platform::Platform> platform);
  void start_bridge_host(Url access_base);
  Result<void> register_builtin_services();
  void connect_service_hooks(const std::shared_ptr<AppService>& app_service);
  Result<void> create_configured_windows();
  Result<void> create_window(const WindowRecord& record);
  void on_ready();
  bool on_close_requested(const std::string& label);
  void on_destroyed(const std::string& label);
  void start_load(const std::string& webview_label);
  void on_main_frame_commit(const std::string& webview_label);
  void on_web_process_terminated(const std::string& webview_label);
  void exit_cleanup();

  // Destroyed from the bottom up: the bridge host (its workers joined first)
  // before the parts, windows and platform it uses; the builder's services
  // last of all.
  Builder builder_;
  ConfigRecord record_;
  std::unique_ptr<platform::Platform> platform_;
  WindowManager windows_;
  LifecycleHooks hooks_;
  // Per web view: when to reload after its content process ended, and the
  // reload waiting for its time. Dropped with the web view, which cancels it.
  struct CrashReload {
    CrashReloadBackoff backoff;
    std::unique_ptr<platform::DelayedTask> pending;
  };
  std::map<std::string, CrashReload> crash_reloads_;
  BuiltinParts parts_;
  std::unique_ptr<BridgeHost> host_;
  bool exiting_ = false;
};

}  // namespace vorlix::shell
