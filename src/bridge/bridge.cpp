#include "bridge/bridge.hpp"

#include <utility>

#include "bridge/key_check.hpp"
#include "bridge/message_transport.hpp"
#include "bridge/page_scripts.hpp"
#include "bridge/reply_script.hpp"

namespace vorlix::bridge {

Bridge::Bridge(BridgeSetup setup) : setup_(std::move(setup)) {}

std::vector<std::string> Bridge::page_scripts(std::string_view window_label,
                                              std::string_view webview_label) const {
  PageScriptSet set{setup_.invoke_key, window_label, webview_label, setup_.freeze_prototype, {}};
  for (const auto& service : setup_.registry->services())
    if (auto script = service->page_script()) set.service_scripts.push_back(std::move(*script));
  return bridge::page_scripts(set);
}

// Key check first, then the access check, then dispatch. A wrong key drops
// the channel unused: nothing reaches the page.
void Bridge::submit(CommandRequest request, ReplyChannel reply) {
  if (!check_key(request.presented_key, setup_.invoke_key)) return;
  auto access =
      setup_.access(request.key, request.window_label, request.webview_label, request.source);
  if (!access) {
    reply.send(Reply::error_message(access.error().message));
    return;
  }
  request.access = std::move(*access);
  dispatch(std::move(request), std::move(reply), *setup_.registry, setup_.app_handler);
}

void Bridge::handle_scheme_request(SchemeRequest request, std::string_view webview_label,
                                   Respond respond) {
  switch (classify_method(request.method)) {
    case SchemeMethod::options:
      respond(options_response());
      return;
    case SchemeMethod::other:
      respond(method_not_allowed_response());
      return;
    case SchemeMethod::post:
      break;
  }
  auto window = setup_.webview_window(webview_label);
  if (!window) {
    respond(fault_response("failed to acquire webview reference"));
    return;
  }
  auto parsed = parse_scheme_request(std::move(request));
  if (!parsed) {
    respond(fault_response(parsed.error().message));
    return;
  }
  parsed->window_label = std::move(*window);
  parsed->webview_label = std::string(webview_label);
  ReplyChannel channel(
      [respond = std::move(respond)](Reply reply) { respond(reply_response(std::move(reply))); },
      *setup_.main_thread);
  submit(std::move(*parsed), std::move(channel));
}

void Bridge::handle_script_message(std::string_view text, std::string_view page_url,
                                   std::string_view webview_label, EvalScript eval_script) {
  auto source = Url::parse(page_url);
  if (!source) return;
  auto window = setup_.webview_window(webview_label);
  if (!window) return;
  auto parsed = parse_message(text);
  if (!parsed) {
    eval_script(json_error_script(parsed.error().message));
    return;
  }
  CommandRequest request = std::move(parsed->request);
  request.source = std::move(*source);
  request.window_label = std::move(*window);
  request.webview_label = std::string(webview_label);
  std::uint32_t success = request.success_id, error = request.error_id;
  ReplyChannel channel([eval_script = std::move(eval_script), success,
                        error](Reply reply) { eval_script(reply_script(reply, success, error)); },
                       *setup_.main_thread);
  submit(std::move(request), std::move(channel));
}

}  // namespace vorlix::bridge
