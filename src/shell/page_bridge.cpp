/*
 * Owns the parts the bridge runs on, joins them together and sets up the registered services. The
 * bridge gets pointers and references to those parts, so they must live as long as it does.
 * Services can be added one at a time or set up together; a shared set records which are done, so
 * the two ways can be mixed. Both belong on the main thread.
 */
#include "shell/page_bridge.hpp"

#include <utility>

#include "base/main_thread_check.hpp"
#include "shell/bridge_wiring.hpp"
#include "shell/loop_thread.hpp"
#include "shell/web_view_scripts.hpp"

namespace vorlix::shell {
namespace {

bridge::BridgeSetup bridge_setup(const PageBridgeSetup& page, bridge::ServiceRegistry& registry,
                                 const acl::Authority& authority, bridge::MainThread& main_thread,
                                 const bridge::PageLoads& loads, const WindowManager& windows) {
  bridge::BridgeSetup setup;
  setup.invoke_key = page.invocation_key;
  setup.registry = &registry;
  setup.access = bridge::authority_check(authority);
  setup.application_commands = page.application_commands;
  setup.main_thread = &main_thread;
  // Looks the window up at each call, so the answer follows the windows open at that moment.
  setup.webview_window = [&windows](std::string_view webview_label) {
    return windows.window_of_web_view(webview_label);
  };
  setup.loads = &loads;
  setup.freeze_prototype = page.freeze_prototype;
  return setup;
}

}  // namespace

// The registry and access rules are moved out of the setup, and the bridge then reads only the
// fields left in it. Members are initialised in the order the class declares them, so the bridge
// must be declared after the parts it is given.
PageBridge::PageBridge(platform::Platform& platform, const WindowManager& windows,
                       PageBridgeSetup setup)
    : registry_(std::move(setup.registry)),
      main_thread_(make_main_thread(platform)),
      scripts_(make_script_evaluator(platform, windows, loads_)),
      authority_(std::move(setup.access), std::move(setup.access_base)),
      bridge_(bridge_setup(setup, *registry_, authority_, *main_thread_, loads_, windows)) {}

bridge::ServiceContext PageBridge::context() {
  return {*main_thread_, workers_, *scripts_, authority_.scopes()};
}

Result<void> PageBridge::add_service(std::shared_ptr<bridge::Service> service) {
  VORLIX_ASSERT_MAIN_THREAD();
  VORLIX_TRY(registry_->add(service));
  VORLIX_TRY(service->setup(context()));
  // Recorded only after setup succeeded, so set_up_services tries a failed service again.
  set_up_.insert(service.get());
  return {};
}

Result<void> PageBridge::set_up_services() {
  VORLIX_ASSERT_MAIN_THREAD();
  for (const auto& service : registry_->services()) {
    // Skips what add_service or an earlier call has set up. After a failure, a repeated call
    // resumes with the service that failed.
    if (set_up_.contains(service.get())) continue;
    VORLIX_TRY(service->setup(context()));
    set_up_.insert(service.get());
  }
  return {};
}

void PageBridge::wire(platform::WebViewOptions& view, const std::string& window_label) {
  wire_bridge(view, window_label, bridge_, *scripts_, loads_);
}

}  // namespace vorlix::shell
