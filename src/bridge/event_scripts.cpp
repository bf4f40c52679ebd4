/*
 * Builds both scripts as page calls made of a JSON head and a final JSON argument, with the event
 * name quoted by the JSON writer. For event `saved`, a listen head is ["saved",7,42], event
 * identifier before handler, and a delivery head is {"event":"saved","ids":[3,7]}.
 */
#include "bridge/event_scripts.hpp"

#include "base/json_writer.hpp"
#include "bridge/page_call.hpp"

namespace vorlix::bridge {

std::string listen_script(std::string_view document, std::string_view event, std::uint32_t event_id,
                          const EventTarget& target, std::uint32_t handler_id) {
  std::string head = "[";
  json::append_string(head, event);
  head += ',';
  head += std::to_string(event_id);
  head += ',';
  head += std::to_string(handler_id);
  head += ']';
  return page_call(document, kAddListenerTarget, head, to_json(target));
}

std::string delivery_script(std::string_view document, std::string_view event,
                            std::string_view payload_json,
                            std::span<const std::uint32_t> event_ids) {
  std::string head;
  // Eleven per identifier covers the ten digits of the largest 32-bit value and a comma.
  head.reserve(event.size() + event_ids.size() * 11 + 24);
  head += "{\"event\":";
  json::append_string(head, event);
  head += ",\"ids\":[";
  for (std::size_t i = 0; i < event_ids.size(); ++i) {
    if (i) head += ',';
    head += std::to_string(event_ids[i]);
  }
  head += "]}";
  return page_call(document, kDeliverEventTarget, head, payload_json);
}

}  // namespace vorlix::bridge
