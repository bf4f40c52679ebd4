#pragma once
// A menu service over the support doubles, with the default menu of
// "Vorlix" 1.0.0 and a presenter of the caller's type; and the request the
// bridge hands it for a command from the web view "main" in the window
// "main". Free of any test framework, so the fuzzers use it too.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "acl/scope_store.hpp"
#include "base/json.hpp"
#include "bridge/channel_data_queue.hpp"
#include "bridge/command_request.hpp"
#include "menu/default_menu.hpp"
#include "shell/services/menu/menu_service.hpp"
#include "unit/support/main_thread_doubles.hpp"
#include "unit/support/recording_scripts.hpp"
#include "unit/support/worker_pool_doubles.hpp"

namespace vorlix::test {

inline bridge::CommandRequest menu_request(std::string_view command, json::Document payload) {
  bridge::CommandRequest request;
  request.command = std::string(command);
  request.key = "plugin:menu|" + request.command;
  request.window_label = "main";
  request.webview_label = "main";
  request.payload = std::move(payload);
  return request;
}

template <class Presenter>
struct MenuServiceRig {
  // The service's set-up, which the rig leaves to its user.
  Result<void> set_up() {
    return service.setup(bridge::ServiceContext{main_thread, runtime, scripts, scopes});
  }

  InlineMainThread main_thread;
  InlineWorkerPool runtime;
  RecordingScripts scripts;
  acl::ScopeStore scopes;
  std::shared_ptr<shell::ResourceTables> tables = std::make_shared<shell::ResourceTables>();
  std::shared_ptr<bridge::ChannelDataQueue> queue = std::make_shared<bridge::ChannelDataQueue>();
  std::shared_ptr<Presenter> presenter = std::make_shared<Presenter>();
  shell::MenuService service{
      shell::MenuServiceSetup{tables, queue, presenter, "Vorlix", [] {
                                return menu::build_default_menu(menu::DefaultMenuInputs{
                                    "Vorlix", "1.0.0", "Vorlix", std::nullopt, std::nullopt});
                              }}};
};

}  // namespace vorlix::test
