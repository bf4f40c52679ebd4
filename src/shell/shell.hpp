#pragma once
// The built application: the shell (event loop, windows, their lifecycle)
// around a page bridge that serves the pages, and the built-in services'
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
#include "shell/builder.hpp"
#include "shell/lifecycle.hpp"
#include "shell/page_bridge.hpp"
#include "shell/platform_window_access.hpp"
#include "shell/services/menu/menu_presenter_slot.hpp"
#include "shell/services/menu/menu_service.hpp"
#include "shell/services/resource_table.hpp"
#include "shell/window_manager.hpp"

namespace vorlix::shell {

// The state the built-in services share with each other and with the
// shell's lifecycle.
struct BuiltinParts {
  std::shared_ptr<bridge::ChannelDataQueue> channel_data =
      std::make_shared<bridge::ChannelDataQueue>();
  std::shared_ptr<ResourceTables> resources = std::make_shared<ResourceTables>();
  std::shared_ptr<MenuPresenterSlot> menu_presenter = std::make_shared<MenuPresenterSlot>();
  std::shared_ptr<PlatformWindowAccess> window_access;
  std::shared_ptr<bridge::EventService> events;
  std::shared_ptr<MenuService> menus;
};

class Shell {
 public:
  // Builds the application step by step (see Shell::build in shell.cpp). A
  // failure is returned; nothing has been shown.
  static Result<std::unique_ptr<Shell>> build(Builder builder, ConfigRecord record,
                                              const platform::PlatformFactory& make_platform);
  ~Shell();
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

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
  PageBridge& page_bridge() { return *page_bridge_; }

 private:
  Shell(Builder builder, ConfigRecord record, std::unique_ptr<platform::Platform> platform);
  void start_page_bridge(Url access_base);
  Result<void> register_builtin_services();
  void on_ready();

  // Destroyed from the bottom up: the lifecycle (its waiting reloads
  // cancelled), then the page bridge (its workers joined first) before the
  // parts, windows and platform they use; the builder's services last of all.
  Builder builder_;
  ConfigRecord record_;
  std::unique_ptr<platform::Platform> platform_;
  WindowManager windows_;
  BuiltinParts parts_;
  std::unique_ptr<PageBridge> page_bridge_;
  std::unique_ptr<Lifecycle> lifecycle_;
};

}  // namespace vorlix::shell
