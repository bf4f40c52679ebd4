#pragma once
// The built application: the shell (event loop, windows, their lifecycle)
// around a bridge host that serves the pages, and the built-in services'
// shared parts. Built once from a Builder and the configuration record, then
// run.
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
#include "shell/lifecycle.hpp"
#include "shell/services/menu_presenter_slot.hpp"
#include "shell/services/menu_service.hpp"
#include "shell/services/resource_table.hpp"
#include "shell/window_host_adapter.hpp"
#include "shell/window_manager.hpp"

namespace vorlix::shell {

// The state the built-in services share with each other and with the
// shell's lifecycle.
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
  Lifecycle& lifecycle() { return *lifecycle_; }
  BridgeHost& bridge_host() { return *host_; }

 private:
  App(Builder builder, ConfigRecord record, std::unique_ptr<platform::Platform> platform);
  void start_bridge_host(Url access_base);
  Result<void> register_builtin_services();
  void on_ready();

  // Destroyed from the bottom up: the lifecycle (its waiting reloads
  // cancelled), then the bridge host (its workers joined first) before the
  // parts, windows and platform they use; the builder's services last of all.
  Builder builder_;
  ConfigRecord record_;
  std::unique_ptr<platform::Platform> platform_;
  WindowManager windows_;
  BuiltinParts parts_;
  std::unique_ptr<BridgeHost> host_;
  std::unique_ptr<Lifecycle> lifecycle_;
};

}  // namespace vorlix::shell
