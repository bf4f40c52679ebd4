#include "bridge/bridge.hpp"

#include <charconv>
#include <utility>

#include "base/json_writer.hpp"
#include "base/main_thread_check.hpp"
#include "bridge/key_check.hpp"
#include "bridge/message_transport.hpp"
#include "bridge/page_scripts.hpp"
#include "bridge/reply_script.hpp"

namespace vorlix::bridge {

namespace {

// The error callback a message names, read without parsing the message: for
// one that is too large to parse or does not parse.
std::optional<std::uint32_t> error_callback_of(std::string_view text) {
  auto raw = top_level_member(text, "error");
  if (!raw || raw->empty()) return std::nullopt;
  std::uint32_t id = 0;
  auto read = std::from_chars(raw->data(), raw->data() + raw->size(), id);
  if (read.ec != std::errc{} || read.ptr != raw->data() + raw->size()) return std::nullopt;
  return id;
}

DispatchedCalls::StillCurrent loads_still_current(const PageLoads* loads) {
  if (loads == nullptr) return {};
  return [loads](std::string_view webview_label, LoadId load) {
    return loads->current(webview_label) == load;
  };
}

}  // namespace

Bridge::Bridge(BridgeSetup setup)
    : setup_(std::move(setup)),
      bad_keys_(std::make_unique<BadKeyLog>()),
      dispatched_(loads_still_current(setup_.loads)) {}
Bridge::~Bridge() = default;
Bridge::Bridge(Bridge&&) noexcept = default;

bool Bridge::key_passes(std::string_view presented) {
  return check_key(presented, setup_.invoke_key, *bad_keys_);
}

LoadId Bridge::current_load(std::string_view webview_label) const {
  if (setup_.loads == nullptr) return 0;
  return setup_.loads->current(webview_label).value_or(0);
}

std::vector<std::string> Bridge::page_scripts(std::string_view window_label,
                                              std::string_view webview_label) const {
  PageScriptSet set{setup_.invoke_key, window_label, webview_label, setup_.freeze_prototype, {}};
  for (const auto& service : setup_.registry->services())
    if (auto script = service->page_script()) set.service_scripts.push_back(std::move(*script));
  return bridge::page_scripts(set);
}

void Bridge::run(CommandRequest&& request, ReplyChannel reply) {
  if (!dispatched_.first_time(request.webview_label, request.load, request.success_id,
                              request.error_id)) {
    reply.send(Reply::error_message(kAlreadyReceived));
    return;
  }
  dispatch(std::move(request), std::move(reply), *setup_.registry, setup_.application_commands);
}

void Bridge::handle_scheme_request(SchemeRequest request, std::string_view webview_label,
                                   Respond respond) {
  VORLIX_ASSERT_MAIN_THREAD();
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
  // The headers are answered in their fixed order, then the key and the
  // access check decide whether the body is worth reading at all: a page
  // without the key, or one not allowed the command, must not make the
  // program read (and hold) what it sent.
  auto head = parse_scheme_head(request, origins_);
  if (!head) {
    respond(fault_response(head.error().message));
    return;
  }
  if (!key_passes(head->request.presented_key)) return;
  CommandRequest& parsed = head->request;
  parsed.window_label = std::move(*window);
  parsed.webview_label = std::string(webview_label);
  parsed.load = current_load(webview_label);
  auto access = setup_.access(parsed.key, parsed.window_label, webview_label, parsed.source);
  if (!access) {
    respond(reply_response(Reply::error_message(access.error().message)));
    return;
  }
  parsed.access = std::move(*access);
  const std::size_t limit = setup_.max_request_bytes;
  std::optional<Bytes> body;
  if (request.read_body)
    body = request.read_body(limit);
  else if (request.body.size() <= limit)
    body = std::move(request.body);
  if (!body) {
    respond(too_large_response(limit));
    return;
  }
  auto payload = parse_scheme_body(head->body_type, std::move(*body));
  if (!payload) {
    respond(fault_response(payload.error().message));
    return;
  }
  parsed.payload = std::move(*payload);
  // Scheme replies are finished whatever load is current by then: the engine
  // drops a response for a document that has gone, and leaving the request
  // unanswered would make the page's transport try the call again.
  ReplyChannel channel(
      [respond = std::move(respond)](Reply reply) { respond(reply_response(std::move(reply))); },
      *setup_.main_thread);
  run(std::move(parsed), std::move(channel));
}

void Bridge::handle_script_message(std::string_view text, const MessageSender& sender,
                                   std::string_view webview_label, EvalScript eval_script) {
  VORLIX_ASSERT_MAIN_THREAD();
  // Replies and diagnostics of this transport are scripts evaluated in the
  // top frame, the only one the platform can reach: a message from any other
  // frame would be answered into a document that did not send it (and could
  // settle that document's callbacks), so it gets nothing at all. This holds
  // for the channel-fetch command too; a frame can fetch over the scheme,
  // where the reply is the response to its own request.
  if (!sender.main_frame) return;
  auto source = documents_.parse(sender.document_url);
  if (!source) return;
  auto window = setup_.webview_window(webview_label);
  if (!window) return;
  // Every script goes back to the posting document only (page_call.hpp).
  const std::string document(sender.document);
  auto to_console = [&eval_script, &document](std::string_view message) {
    eval_script(json_error_script(document, message));
  };
  auto answer = [document](std::uint32_t id, std::string_view json_value) {
    return callback_call(document, id, json_value);
  };
  // The key is found and checked before the message is parsed, so a page
  // without it costs a scan of the text and nothing else.
  auto presented = find_message_key(text);
  if (!presented) {
    to_console(missing_key_fault(text));
    return;
  }
  if (!key_passes(*presented)) return;
  // The command is found the same way, and the access check refuses a call
  // before the size limit and the parse look at it. A command that cannot
  // be found so is left to the parse, which reports why.
  auto command = find_message_command(text);
  std::optional<acl::AccessResult> access;
  if (command) {
    auto checked = setup_.access(*command, *window, webview_label, *source);
    if (!checked) {
      // As the refusal after a parse would be: on the error callback, found
      // like the key; without one, on the console.
      if (auto id = error_callback_of(text))
        eval_script(answer(*id, Reply::error_message(checked.error().message).body));
      else
        eval_script(console_error_script(document, checked.error().message));
      return;
    }
    access = std::move(*checked);
  }
  if (text.size() > setup_.max_request_bytes) {
    // Too large to parse, so the error callback is found the same way as
    // the key; without one the fault goes to the console.
    std::string message = "message is larger than the limit of " +
                          std::to_string(setup_.max_request_bytes) + " bytes";
    if (auto id = error_callback_of(text))
      eval_script(answer(*id, json::quote(message)));
    else
      to_console(message);
    return;
  }
  auto parsed = parse_message(text);
  if (!parsed) {
    // The call cannot be made, but a page waiting on its error callback is
    // told why, as the scheme transport's fault response tells it; a message
    // naming no callback has only the console.
    if (auto id = error_callback_of(text))
      eval_script(answer(*id, json::quote("JSON error: " + parsed.error().message)));
    else
      to_console(parsed.error().message);
    return;
  }
  CommandRequest request = std::move(parsed->request);
  // What was checked must be what runs: a command the scan did not find,
  // or read differently from the parse, is never dispatched.
  if (!access || request.key != *command) {
    constexpr std::string_view kUnreadable = "field `cmd` could not be read before the parse";
    if (auto id = error_callback_of(text))
      eval_script(answer(*id, json::quote("JSON error: " + std::string(kUnreadable))));
    else
      to_console(kUnreadable);
    return;
  }
  // The full parse checks the key again.
  if (!key_passes(request.presented_key)) return;
  request.access = std::move(*access);
  request.source = std::move(*source);
  request.document = document;
  request.window_label = std::move(*window);
  request.webview_label = std::string(webview_label);
  request.load = current_load(webview_label);
  std::uint32_t success = request.success_id, error = request.error_id;
  ReplyChannel channel(
      [eval_script = std::move(eval_script), answer, success, error](Reply reply) {
        auto value = reply_value(reply, success, error);
        eval_script(answer(value.id, value.json));
      },
      *setup_.main_thread);
  run(std::move(request), std::move(channel));
}

}  // namespace vorlix::bridge
