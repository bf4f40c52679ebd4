#pragma once
// The scripts the event service evaluates in the page. The listen script puts
// event names between apostrophes unescaped: callers pass only names that
// passed is_valid_event_name, which admits no character that could end the
// literal. The delivery script writes the name as a JSON string.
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

// Creates the registry and the event's object when missing, then defines the
// listener entry under the event identifier: read-only, non-enumerable and
// configurable, holding `target` and `handlerId`.
std::string listen_script(std::string_view event, std::uint32_t event_id, const EventTarget& target,
                          std::uint32_t handler_id);

// Calls the delivery entry point with one object: the event's name, the
// identifiers of the listeners that receive it and its payload.
// `payload_json` is valid JSON text.
std::string delivery_script(std::string_view event, std::string_view payload_json,
                            std::span<const std::uint32_t> event_ids);

}  // namespace vorlix::bridge
