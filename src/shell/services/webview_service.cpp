#include "shell/services/webview_service.hpp"

#include <array>

#include "shell/services/host_change_args.hpp"
#include "shell/services/physical_json.hpp"
#include "shell/services/service_reply.hpp"

namespace vorlix::shell {
namespace {

#if defined(__APPLE__)
// The macOS web view ignores window.print, so printing goes through the
// bridge there and the grant decides.
constexpr std::string_view kPrintScript = R"js(
  window.print = function () {
    return window.__VORLIX_BRIDGE__.invoke('plugin:webview|print');
  };
)js";
#endif

struct ChangeCommand {
  std::string_view command;
  ChangeArg arg;
  std::string_view key;
};
constexpr std::array kChanges{
    ChangeCommand{"print", ChangeArg::none, ""},
    ChangeCommand{"set_webview_zoom", ChangeArg::number, "value"},
    ChangeCommand{"webview_close", ChangeArg::none, ""},
    ChangeCommand{"webview_hide", ChangeArg::none, ""},
    ChangeCommand{"webview_show", ChangeArg::none, ""},
    ChangeCommand{"set_webview_focus", ChangeArg::none, ""},
    ChangeCommand{"set_webview_size", ChangeArg::size, "value"},
    ChangeCommand{"set_webview_position", ChangeArg::position, "value"},
    ChangeCommand{"set_webview_background_color", ChangeArg::json, "color"},
    ChangeCommand{"set_webview_auto_resize", ChangeArg::flag, "value"},
    ChangeCommand{"clear_all_browsing_data", ChangeArg::none, ""},
    ChangeCommand{"reparent", ChangeArg::text, "window"},
    ChangeCommand{"create_webview", ChangeArg::json, "options"},
    ChangeCommand{"create_webview_window", ChangeArg::json, "options"},
};

}  // namespace

WebviewService::WebviewService(std::shared_ptr<WindowHost> host,
                               std::shared_ptr<ResourceTables> tables)
    : host_(std::move(host)), tables_(std::move(tables)) {}

std::optional<std::string> WebviewService::page_script() const {
#if defined(__APPLE__)
  return std::string(kPrintScript);
#else
  // WebKitGTK prints by itself: window.print opens the toolkit's print
  // dialog, so the page keeps the engine's own function.
  return std::nullopt;
#endif
}

bool WebviewService::handle(bridge::CommandRequest& request, bridge::ReplyChannel& reply) {
  const std::string& command = request.command;
  const bridge::Args args(request);

  if (command == "get_all_webviews") {
    nlohmann::json list = nlohmann::json::array();
    for (const std::string& label : host_->webview_labels()) {
      if (HostWebview* view = host_->webview(label)) {
        list.push_back({{"label", label}, {"windowLabel", view->window_label()}});
      }
    }
    send_result(reply, list);
    return true;
  }

  const ChangeCommand* change = nullptr;
  for (const auto& c : kChanges) {
    if (c.command == command) change = &c;
  }
  if (change == nullptr && command != "webview_position" && command != "webview_size") {
    return false;
  }

  auto label = args.optional_string("label");
  if (!label) {
    send_result(reply, std::unexpected(label.error()));
    return true;
  }
  const std::string target = label->value_or(request.webview_label);
  HostWebview* view = host_->webview(target);
  if (view == nullptr) {
    send_result(reply, fail("webview not found: " + target));
    return true;
  }
  if (command == "webview_position") {
    send_result(reply, to_json(view->position()));
  } else if (command == "webview_size") {
    send_result(reply, to_json(view->size()));
  } else {
    auto value = read_change_arg(args, change->arg, change->key, *tables_);
    if (!value) {
      send_result(reply, std::unexpected(value.error()));
      return true;
    }
    auto done = view->apply(HostChange{std::string(change->command), std::move(*value)});
    send_result(reply, done ? Result<nlohmann::json>(nullptr) : std::unexpected(done.error()));
  }
  return true;
}

}  // namespace vorlix::shell
