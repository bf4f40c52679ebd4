#include "bridge/event_service.hpp"

#include <array>
#include <utility>

#include "base/json_writer.hpp"
#include "bridge/event_name.hpp"
#include "bridge/event_scripts.hpp"
#include "js/bridge_scripts.hpp"

namespace vorlix::bridge {

struct EventService::State {
  EventRegistry registry;
  // Set once by setup() on the main thread before any command or emit; the
  // shell that owns them outlives the service and its tasks.
  ScriptEvaluator* scripts = nullptr;
  WorkerPool* workers = nullptr;

  // Evaluates the delivery script in every web view with selected listeners.
  void deliver(std::string_view event, const std::optional<EventTarget>& sent_to,
               std::string_view payload_json) const {
    if (scripts == nullptr) return;
    for (const EventDelivery& delivery : registry.select(event, sent_to)) {
      // A page replaced meanwhile gets nothing; its listeners are being dropped.
      (void)scripts->evaluate(delivery.page(), delivery_script(delivery.document, event,
                                                               payload_json, delivery.event_ids));
    }
  }
};

namespace {

constexpr std::array<std::string_view, 4> kCommands = {"listen", "unlisten", "emit", "emit_to"};

// The payload as JSON text; an absent payload is null.
Result<std::string> payload_arg(const Args& args) {
  auto payload = args.optional_value("payload");
  if (!payload) return std::unexpected(payload.error());
  return *payload ? (*payload)->to_json() : std::string("null");
}

Result<std::string> listen(EventService::State& state, const CommandRequest& request);

}  // namespace

EventService::EventService() : state_(std::make_shared<State>()) {}

Result<void> EventService::setup(const ServiceContext& context) {
  state_->scripts = &context.scripts;
  state_->workers = &context.workers;
  return {};
}

std::optional<std::string> EventService::page_script() const {
  return std::string(js::bridge_event_page);
}

namespace {

Reply to_reply(const Result<std::string>& result) {
  return result ? Reply::ok_json(*result) : Reply::error_message(result.error().message);
}

Result<std::string> run(EventService::State& state, const CommandRequest& request) {
  const Args args(request);
  const std::string& command = request.command;
  if (command == "listen") return listen(state, request);
  if (command == "unlisten") {
    auto event = event_name_arg(args);
    if (!event) return std::unexpected(event.error());
    auto event_id = args.u32("eventId");
    if (!event_id) return std::unexpected(event_id.error());
    state.registry.remove(*event, *event_id);
    return "null";
  }
  if (command == "emit") {
    auto event = event_name_arg(args);
    if (!event) return std::unexpected(event.error());
    auto payload = payload_arg(args);
    if (!payload) return std::unexpected(payload.error());
    state.deliver(*event, std::nullopt, *payload);
    return "null";
  }
  // emit_to: the target comes first among its arguments.
  auto target = event_target_arg(args);
  if (!target) return std::unexpected(target.error());
  auto event = event_name_arg(args);
  if (!event) return std::unexpected(event.error());
  auto payload = payload_arg(args);
  if (!payload) return std::unexpected(payload.error());
  state.deliver(*event, *target, *payload);
  return "null";
}

Result<std::string> listen(EventService::State& state, const CommandRequest& request) {
  const Args args(request);
  auto event = event_name_arg(args);
  if (!event) return std::unexpected(event.error());
  auto target = event_target_arg(args);
  if (!target) return std::unexpected(target.error());
  auto handler = args.u32("handler");
  if (!handler) return std::unexpected(handler.error());

  const PageRef page = page_of(request);
  // Refused before the page entry exists, so a page at the limit is told so
  // and gets no entry that leads nowhere.
  if (state.registry.count(page.webview_label) >= kMaxListenersPerWebview)
    return fail(too_many_listeners());
  const std::uint32_t event_id = next_event_id();
  // The page entry first, then the native record: an emit that sees the
  // record is evaluated after the listen script on the main thread's queue.
  // A listen script that cannot be queued (the web view or its page is gone)
  // records nothing.
  if (auto queued = state.scripts->evaluate(
          page, listen_script(page.document, *event, event_id, *target, *handler));
      !queued)
    return std::unexpected(queued.error());
  if (auto added = state.registry.add(page, *event, event_id, std::move(*target)); !added)
    return std::unexpected(added.error());
  return std::to_string(event_id);
}

}  // namespace

bool EventService::handle(CommandRequest& request, ReplyChannel& reply) {
  if (std::ranges::find(kCommands, request.command) == kCommands.end()) return false;
  if (state_->workers == nullptr || state_->scripts == nullptr) {
    reply.send(Reply::error_message("the event service is not set up"));
    return true;
  }
  // std::function needs a copyable task; the request itself is move-only.
  auto owned = std::make_shared<CommandRequest>(std::move(request));
  state_->workers->spawn(
      [state = state_, owned, reply] { reply.send(to_reply(run(*state, *owned))); });
  return true;
}

Result<void> EventService::emit(std::string_view event, std::string_view payload_json) const {
  if (!is_valid_event_name(event)) return fail(std::string(kEventNameDetail));
  if (!json::is_valid(payload_json)) return fail("event payload is not valid JSON");
  state_->deliver(event, std::nullopt, payload_json);
  return {};
}

Result<void> EventService::emit_to(const EventTarget& target, std::string_view event,
                                   std::string_view payload_json) const {
  if (!is_valid_event_name(event)) return fail(std::string(kEventNameDetail));
  if (!json::is_valid(payload_json)) return fail("event payload is not valid JSON");
  state_->deliver(event, target, payload_json);
  return {};
}

void EventService::drop_loads_before(std::string_view webview_label, LoadId load) {
  state_->registry.drop_loads_before(webview_label, load);
}

bool EventService::has_listener(const EventTarget& target, std::string_view event) const {
  return state_->registry.has_listener(event, target);
}

const EventRegistry& EventService::registry() const { return state_->registry; }

}  // namespace vorlix::bridge
