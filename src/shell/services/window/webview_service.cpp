#include "shell/services/window/webview_service.hpp"

#include <array>

#include "js/shell_scripts.hpp"
#include "shell/services/command_names.hpp"
#include "shell/services/window/physical_json.hpp"

namespace vorlix::shell {

namespace {

using Json = nlohmann::json;
using S = WindowTableState;
using Rows = TargetRows<WebviewHandle>;
using WebviewTarget = TargetArgs<WebviewHandle>;

Result<Json> all_webviews(S& s, const CommandCall&, NoArgs) {
  Json list = Json::array();
  for (const std::string& label : s.windows->webview_labels()) {
    if (WebviewHandle* view = s.windows->webview(label))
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
Result<void> set_zoom(WebviewHandle& v, double factor) { return v.set_zoom(factor); }
template <bool Visible>
Result<void> set_visible(WebviewHandle& v, None) {
  return v.set_visible(Visible);
}
Result<void> focus(WebviewHandle& v, None) { return v.focus(); }
// The engine prints by itself (see page_script): the bridge has no printing.
Result<void> print(WebviewHandle&, None) { return not_available("printing"); }

// Printing goes through the bridge so that the grant decides (see
// js/print.js): it is a change like any other.
constexpr auto kCommands = std::to_array<Command<S>>({
    command<S, read_no_args<S>, all_webviews>("get_all_webviews"),
    command<S, Rows::read, position>("webview_position"),
    command<S, Rows::read, size>("webview_size"),
    Rows::change<ChangeArg::none, print>("print"),
    Rows::change<ChangeArg::number, set_zoom>("set_webview_zoom"),
    Rows::change<ChangeArg::none, set_visible<false>>("webview_hide"),
    Rows::change<ChangeArg::none, set_visible<true>>("webview_show"),
    Rows::change<ChangeArg::none, focus>("set_webview_focus"),

    // Changes this platform does not make; their arguments are still checked.
    Rows::unavailable<ChangeArg::none>("webview_close"),
    Rows::unavailable<ChangeArg::size>("set_webview_size"),
    Rows::unavailable<ChangeArg::position>("set_webview_position"),
    Rows::unavailable<ChangeArg::json, kColorKey>("set_webview_background_color"),
    Rows::unavailable<ChangeArg::flag>("set_webview_auto_resize"),
    Rows::unavailable<ChangeArg::none>("clear_all_browsing_data"),
    Rows::unavailable<ChangeArg::text, kWindowKey>("reparent"),
    Rows::unavailable<ChangeArg::json, kOptionsKey>("create_webview"),
    Rows::unavailable<ChangeArg::json, kOptionsKey>("create_webview_window"),
});

}  // namespace

WebviewService::WebviewService(std::shared_ptr<WindowAccess> windows,
                               std::shared_ptr<ResourceTables> tables)
    : state_{std::move(windows), std::move(tables)} {}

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
