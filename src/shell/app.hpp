#pragma once
// The built application: event loop, windows, services and the state they
// share. Built once from a Builder and the configuration record, then run.
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "acl/authority.hpp"
#include "acl/scope_store.hpp"
#include "base/error.hpp"
#include "bridge/bridge.hpp"
#include "bridge/channel_data_queue.hpp"
#include "bridge/event_service.hpp"
#include "bridge/runtime.hpp"
#include "bridge/service_registry.hpp"
#include "config/config_record.hpp"
#include "platform/platform.hpp"
#include "shell/builder.hpp"
#include "shell/lifecycle_hooks.hpp"
#include "shell/runtime.hpp"
#include "shell/services/menu_presenter_slot.hpp"
#include "shell/services/menu_service.hpp"
#include "shell/services/resource_table.hpp"
#include "shell/window_host_adapter.hpp"
#include "shell/window_manager.hpp"

namespace vorlix::shell {

class App {
 public:
  // Builds the shell in its fixed order: menu choice, event loop, menu,
  // built-in services, shared state, channel service, service set-up. A
  // failure is returned, nothing has been shown.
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
  bridge::ServiceRegistry& registry() { return *builder_.registry; }
  bridge::MainThread& main_thread() { return *main_thread_; }
  bridge::Runtime& runtime() { return runtime_; }
  bridge::ScriptEvaluator& scripts() { return *scripts_; }
  // The current load of each open web view.
  const bridge::PageLoads& page_loads() const { return loads_; }
  acl::ScopeStore& scopes() { return authority_->scopes(); }
  acl::Authority& authority() { return *authority_; }
  bridge::Bridge& bridge() { return *bridge_; }
  const ConfigRecord& record() const { return record_; }
  const std::string& invocation_key() const { return builder_.invocation_key; }
  const CommandHandler& command_handler() const { return builder_.command_handler; }
  LifecycleHooks& hooks() { return hooks_; }
  std::thread::id main_thread_id() const { return main_thread_id_; }

  // The built-in services' shared parts. The event service emits the shell's
  // own events ("vorlix://…") and answers whether a window's close request
  // has a listener; the menu service takes activations of page-made menus.
  bridge::EventService& events() { return *events_; }
  const std::shared_ptr<bridge::EventService>& event_service() const { return events_; }
  MenuService& menus() { return *menus_; }
  ResourceTables& resources() { return *resources_; }
  bridge::ChannelDataQueue& channel_data() { return *channel_data_; }
  WindowHostAdapter& window_host() { return *window_host_; }
  // Plugs in the platform's presenter for page-made menus; until then showing
  // one fails with an error. Main thread.
  void set_menu_presenter(std::shared_ptr<MenuPresenter> presenter) {
    menu_presenter_->set(std::move(presenter));
  }

  // Sets up every registered service not set up yet, in registry order;
  // stops at the first failure.
  Result<void> initialise_services();

 private:
  App(Builder builder, ConfigRecord record);
  Result<void> connect_bridge();
  Result<void> register_builtin_services();
  Result<void> register_and_set_up(std::shared_ptr<bridge::Service> service);
  Result<void> create_configured_windows();
  Result<void> create_window(const WindowRecord& record);
  void on_ready();
  bool on_close_requested(const std::string& label);
  void on_destroyed(const std::string& label);
  void start_load(const std::string& webview_label);
  void exit_cleanup();

  Builder builder_;
  ConfigRecord record_;
  std::unique_ptr<platform::Platform> platform_;
  std::unique_ptr<bridge::MainThread> main_thread_;
  bridge::PageLoads loads_;  // before scripts_, which reads it
  std::unique_ptr<bridge::ScriptEvaluator> scripts_;
  WorkerPool runtime_;
  std::unique_ptr<acl::Authority> authority_;
  std::unique_ptr<bridge::Bridge> bridge_;
  WindowManager windows_;
  LifecycleHooks hooks_;
  std::shared_ptr<bridge::ChannelDataQueue> channel_data_ =
      std::make_shared<bridge::ChannelDataQueue>();
  std::shared_ptr<ResourceTables> resources_ = std::make_shared<ResourceTables>();
  std::shared_ptr<MenuPresenterSlot> menu_presenter_ = std::make_shared<MenuPresenterSlot>();
  std::shared_ptr<WindowHostAdapter> window_host_;
  std::shared_ptr<bridge::EventService> events_;
  std::shared_ptr<MenuService> menus_;
  std::set<const bridge::Service*> set_up_;
  std::thread::id main_thread_id_;
  bool exiting_ = false;
};

}  // namespace vorlix::shell
