#include "shell/services/webview_service.hpp"

#include <array>

#include "js/shell_scripts.hpp"
#include "shell/services/command_names.hpp"
#include "shell/services/physical_json.hpp"

namespace vorlix::shell {

namespace {

using Json = nlohmann::json;
using S = HostServiceState;
using WebviewTarget = TargetArgs<HostWebview>;

Result<Json> all_webviews(S& s, const CommandCall&, NoArgs) {
  Json list = Json::array();
  for (const std::string& label : s.host->webview_labels()) {
    if (HostWebview* view = s.host->webview(label))
      list.push_back({{"label", label}, {"windowLabel", view->window_label()}});
  }
  return list;
}

Result<Json> position(S&, const CommandCall&, WebviewTarget v) {
  return to_json(v.target->position());
}
Result<Json> size(S&, const CommandCall&, WebviewTarget v) { return to_json(v.target->size()); }

// Changes of one web view: each row's handler is what the web view does.
using None = std::monostate;
Result<void> set_zoom(HostWebview& v, double factor) { return v.set_zoom(factor); }
template <bool Visible>
Result<void> set_visible(HostWebview& v, None) {
  return v.set_visible(Visible);
}
Result<void> focus(HostWebview& v, None) { return v.focus(); }
// The engine prints by itself (see page_script): the bridge has no printing.
Result<void> print(HostWebview&, None) { return not_available("printing"); }

constexpr auto read_webview = read_target<HostWebview>;
template <ChangeArg Arg, auto Handle, const char* Key = kValueKey>
constexpr Command<S> webview_change(std::string_view name) {
  return change<HostWebview, Arg, Handle, Key>(name);
}
template <ChangeArg Arg, const char* Key = kValueKey>
constexpr Command<S> unavailable(std::string_view name) {
  return unavailable_change<HostWebview, Arg, Key>(name);
}

// Printing goes through the bridge so that the grant decides (see
// js/print.js): it is a change like any other.
constexpr auto kCommands = std::to_array<Command<S>>({
    command<S, read_no_args<S>, all_webviews>("get_all_webviews"),
    command<S, read_webview, position>("webview_position"),
    command<S, read_webview, size>("webview_size"),
    webview_change<ChangeArg::none, print>("print"),
    webview_change<ChangeArg::number, set_zoom>("set_webview_zoom"),
    webview_change<ChangeArg::none, set_visible<false>>("webview_hide"),
    webview_change<ChangeArg::none, set_visible<true>>("webview_show"),
    webview_change<ChangeArg::none, focus>("set_webview_focus"),

    // Changes this platform does not make; their arguments are still checked.
    unavailable<ChangeArg::none>("webview_close"),
    unavailable<ChangeArg::size>("set_webview_size"),
    unavailable<ChangeArg::position>("set_webview_position"),
    unavailable<ChangeArg::json, kColorKey>("set_webview_background_color"),
    unavailable<ChangeArg::flag>("set_webview_auto_resize"),
    unavailable<ChangeArg::none>("clear_all_browsing_data"),
    unavailable<ChangeArg::text, kWindowKey>("reparent"),
    unavailable<ChangeArg::json, kOptionsKey>("create_webview"),
    unavailable<ChangeArg::json, kOptionsKey>("create_webview_window"),
});

}  // namespace

WebviewService::WebviewService(std::shared_ptr<WindowHost> host,
                               std::shared_ptr<ResourceTables> tables)
    : state_{std::move(host), std::move(tables)} {}

std::optional<std::string> WebviewService::page_script() const {
#if defined(__APPLE__)
  // The macOS web view ignores window.print, so printing goes through the
  // bridge there and the grant decides.
  return std::string(js::shell_print);
#else
  // WebKitGTK prints by itself: window.print opens the toolkit's print
  // dialog, so the page keeps the engine's own function.
  return std::nullopt;
#endif
}

std::vector<std::string_view> WebviewService::commands() const {
  return bridge::command_names(std::span<const Command<S>>(kCommands));
}

bool WebviewService::handle(bridge::CommandRequest& request, bridge::ReplyChannel& reply) {
  return run_command(std::span<const Command<S>>(kCommands), state_, request, reply);
}

}  // namespace vorlix::shell
