#include "bridge/event_service.hpp"

#include <array>
#include <utility>

#include "base/json_writer.hpp"
#include "bridge/command_table.hpp"
#include "bridge/event_name.hpp"
#include "bridge/event_scripts.hpp"
#include "js/bridge_scripts.hpp"

namespace vorlix::bridge {

struct EventService::State {
  EventRegistry registry;
  // Set once by setup() on the main thread before any command or emit; the
  // shell that owns it outlives the service.
  ScriptEvaluator* scripts = nullptr;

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

using S = EventService::State;
using Json = nlohmann::json;

// The payload as JSON text; an absent payload is null.
Result<std::string> payload_arg(const Args& args) {
  const auto payload = VORLIX_TRY(args.optional_value("payload"));
  return payload ? payload->to_json() : std::string("null");
}

struct ListenArgs {
  std::string event;
  EventTarget target;
  std::uint32_t handler = 0;
};
Result<ListenArgs> read_listen(S&, const CommandCall& call) {
  auto event = VORLIX_TRY(event_name_arg(call.args));
  auto target = VORLIX_TRY(event_target_arg(call.args));
  const std::uint32_t handler = VORLIX_TRY(call.args.u32("handler"));
  return ListenArgs{std::move(event), std::move(target), handler};
}
Result<Json> listen(S& state, const CommandCall& call, ListenArgs args) {
  const PageRef page = page_of(call.request);
  // Refused before the page entry exists, so a page at the limit is told so
  // and gets no entry that leads nowhere.
  if (state.registry.count(page.webview_label) >= kMaxListenersPerWebview)
    return fail(too_many_listeners());
  const std::uint32_t event_id = next_event_id();
  // The page entry first, then the native record: an emit that sees the
  // record is evaluated after the listen script on the main thread's queue.
  // A listen script that cannot be queued (the web view or its page is gone)
  // records nothing.
  VORLIX_TRY(state.scripts->evaluate(
      page, listen_script(page.document, args.event, event_id, args.target, args.handler)));
  VORLIX_TRY(state.registry.add(page, args.event, event_id, std::move(args.target)));
  return event_id;
}

struct UnlistenArgs {
  std::string event;
  std::uint32_t event_id = 0;
};
Result<UnlistenArgs> read_unlisten(S&, const CommandCall& call) {
  auto event = VORLIX_TRY(event_name_arg(call.args));
  const std::uint32_t event_id = VORLIX_TRY(call.args.u32("eventId"));
  return UnlistenArgs{std::move(event), event_id};
}
Result<Json> unlisten(S& state, const CommandCall&, UnlistenArgs args) {
  state.registry.remove(args.event, args.event_id);
  return nullptr;
}

struct EmitArgs {
  std::optional<EventTarget> target;  // nothing: every listener of the event
  std::string event;
  std::string payload;  // JSON text
};
Result<EmitArgs> read_emit(S&, const CommandCall& call) {
  auto event = VORLIX_TRY(event_name_arg(call.args));
  auto payload = VORLIX_TRY(payload_arg(call.args));
  return EmitArgs{std::nullopt, std::move(event), std::move(payload)};
}
// The target comes first among emit_to's arguments.
Result<EmitArgs> read_emit_to(S&, const CommandCall& call) {
  auto target = VORLIX_TRY(event_target_arg(call.args));
  auto event = VORLIX_TRY(event_name_arg(call.args));
  auto payload = VORLIX_TRY(payload_arg(call.args));
  return EmitArgs{std::move(target), std::move(event), std::move(payload)};
}
Result<Json> emit(S& state, const CommandCall&, EmitArgs args) {
  state.deliver(args.event, args.target, args.payload);
  return nullptr;
}

// Every command works on in-memory state and queues scripts, so all of them
// run where they arrive, on the main thread.
constexpr auto kCommands = std::to_array<Command<S>>({
    command<S, read_listen, listen>("listen"),
    command<S, read_unlisten, unlisten>("unlisten"),
    command<S, read_emit, emit>("emit"),
    command<S, read_emit_to, emit>("emit_to"),
});

}  // namespace

EventService::EventService() : state_(std::make_shared<State>()) {}

Result<void> EventService::setup(const ServiceContext& context) {
  state_->scripts = &context.scripts;
  return {};
}

std::optional<std::string> EventService::page_script() const {
  return std::string(js::bridge_event_page);
}

std::vector<std::string_view> EventService::commands() const {
  return command_names(std::span<const Command<S>>(kCommands));
}

bool EventService::handle(CommandRequest& request, ReplyChannel& reply) {
  const std::span<const Command<S>> table(kCommands);
  if (state_->scripts == nullptr && find_command(table, request.command) != nullptr) {
    reply.send(Reply::error_message("the event service is not set up"));
    return true;
  }
  return run_command(table, *state_, request, reply);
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
