#pragma once
// What serves the pages: the access check, the service registry, the bridge
// and the worker pool, with the main thread and script evaluation they lend
// to services. The shell builds one from its platform and its windows and
// wires each new web view through it.
#include <memory>
#include <set>
#include <string>

#include "acl/authority.hpp"
#include "base/url/url.hpp"
#include "bridge/bridge.hpp"
#include "bridge/main_thread.hpp"
#include "bridge/page_load.hpp"
#include "bridge/script_evaluator.hpp"
#include "bridge/service_registry.hpp"
#include "config/access_data.hpp"
#include "platform/platform.hpp"
#include "shell/thread_pool.hpp"
#include "shell/window_manager.hpp"

namespace vorlix::shell {

struct PageBridgeSetup {
  std::shared_ptr<bridge::ServiceRegistry> registry;
  std::string invocation_key;
  bridge::CommandHandler application_commands;
  AccessData access;
  // Callers are classified as local against this location.
  Url access_base;
  bool freeze_prototype = false;
};

class PageBridge {
 public:
  // `platform` and `windows` must outlive the host.
  PageBridge(platform::Platform& platform, const WindowManager& windows, PageBridgeSetup setup);
  PageBridge(const PageBridge&) = delete;
  PageBridge& operator=(const PageBridge&) = delete;

  // Registers `service` and sets it up at once. Main thread.
  Result<void> add_service(std::shared_ptr<bridge::Service> service);
  // Sets up every registered service not set up yet, in registry order;
  // stops at the first failure. Main thread.
  Result<void> set_up_services();

  // Fills the page scripts and both transport handlers of a new web view.
  void wire(platform::WebViewOptions& view, const std::string& window_label);

  // The current load of each open web view.
  bridge::PageLoads& loads() { return loads_; }

 private:
  bridge::ServiceContext context();

  // Services come first so they go last: each may keep the main thread and
  // script evaluation it was given but must not use them from its destructor.
  std::shared_ptr<bridge::ServiceRegistry> registry_;
  std::unique_ptr<bridge::MainThread> main_thread_;
  bridge::PageLoads loads_;  // before scripts_, which reads it
  std::unique_ptr<bridge::ScriptEvaluator> scripts_;
  acl::Authority authority_;
  bridge::Bridge bridge_;
  std::set<const bridge::Service*> set_up_;
  // Last, so it is joined first: a task still queued may use anything above.
  ThreadPool workers_;
};

}  // namespace vorlix::shell
