#pragma once
// What the event service sends into the page: a new listener's entry in the
// page's listener registry, and the delivery of an event to listeners. Both
// are calls for one document only (page_call.hpp).
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "bridge/event_target.hpp"

namespace vorlix::bridge {

// The page's listener registry (a prototype-less object of prototype-less
// objects, one per event name) and the delivery entry point the bundle defines.
inline constexpr std::string_view kListenersObjectName =
    "__internal_unstable_listeners_object_id__";
inline constexpr std::string_view kListenersFunctionName =
    "__internal_unstable_listeners_function_id__";

// Creates the event's object in the registry when missing, then defines the
// listener entry under the event identifier: read-only, non-enumerable and
// configurable, holding `target` and `handlerId`.
std::string listen_script(std::string_view document, std::string_view event, std::uint32_t event_id,
                          const EventTarget& target, std::uint32_t handler_id);

// Hands the event's name, the identifiers of the listeners that receive it
// and its payload to the delivery entry point. `payload_json` is valid JSON.
std::string delivery_script(std::string_view document, std::string_view event,
                            std::string_view payload_json,
                            std::span<const std::uint32_t> event_ids);

}  // namespace vorlix::bridge
