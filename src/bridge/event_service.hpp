#pragma once
// The "event" service: the page listens for, removes and emits named events;
// the shell emits its own window events through the same registry.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "bridge/event_registry.hpp"
#include "bridge/event_target.hpp"
#include "bridge/service.hpp"

namespace vorlix::bridge {

inline constexpr std::string_view kEventServiceName = "event";

class EventService final : public Service {
 public:
  EventService();

  std::string_view name() const override { return kEventServiceName; }
  Result<void> setup(const ServiceContext& context) override;
  // Defines the page object __VORLIX_EVENTS__ (unregisterListener).
  std::optional<std::string> page_script() const override;
  std::vector<std::string_view> commands() const override;
  // listen, unlisten, emit and emit_to; each runs on the main thread, where
  // it arrives, and replies at once.
  bool handle(CommandRequest& request, ReplyChannel& reply) override;

  // Native emits (the shell's window events). Callable from any thread: the
  // delivery scripts are evaluated on the main thread in the order requested.
  // `payload_json` must be one valid JSON text ("null" for no payload); an
  // invalid name or payload is refused and nothing is delivered. Before
  // setup() there can be no listener, so nothing is delivered.
  Result<void> emit(std::string_view event, std::string_view payload_json) const;
  Result<void> emit_to(const EventTarget& target, std::string_view event,
                       std::string_view payload_json) const;

  // Whether an emit_to(target, event) would reach a page listener now: the
  // shell asks this with the window's target before a close, and cancels the
  // close only when the close-request event has someone to receive it.
  bool has_listener(const EventTarget& target, std::string_view event) const;

  // The web view's main frame is at load `load`: listeners of its earlier
  // loads are dropped (main thread, at each commit and when the view goes).
  void drop_loads_before(std::string_view webview_label, LoadId load);

  const EventRegistry& registry() const;

  struct State;  // defined in the source

 private:
  std::shared_ptr<State> state_;
};

}  // namespace vorlix::bridge
