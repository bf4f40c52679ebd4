#include "bridge/event_scripts.hpp"

#include "base/json_writer.hpp"
#include "bridge/reply_script.hpp"

namespace vorlix::bridge {

std::string listen_script(std::string_view event, std::uint32_t event_id, const EventTarget& target,
                          std::uint32_t handler_id) {
  const std::string registry = "window['" + std::string(kListenersObjectName) + "']";
  const std::string listeners = registry + "['" + std::string(event) + "']";
  std::string s;
  s += "(function () {\n";
  s += "  if (" + registry + " === undefined) {\n";
  s += "    Object.defineProperty(window, '" + std::string(kListenersObjectName) +
       "', { value: Object.create(null) });\n";
  s += "  }\n";
  s += "  if (" + listeners + " === undefined) {\n";
  s += "    " + listeners + " = Object.create(null);\n";
  s += "  }\n";
  s += "  Object.defineProperty(" + listeners + ", '" + std::to_string(event_id) + "', {\n";
  s += "    value: { target: " + to_json(target) + ", handlerId: " + std::to_string(handler_id) +
       " },\n";
  s += "    writable: false, enumerable: false, configurable: true\n";
  s += "  });\n";
  s += "})()";
  return s;
}

std::string delivery_script(std::string_view event, std::string_view payload_json,
                            std::span<const std::uint32_t> event_ids) {
  // A call of a global with one JSON argument: the engine reads a script of
  // exactly this shape with its JSON reader instead of compiling it, as it
  // does the message transport's replies. A large object or array payload
  // keeps value_call's JSON.parse form, which parses faster than a literal.
  std::string head;
  head.reserve(kListenersFunctionName.size() + event.size() + event_ids.size() * 11 + 48);
  head += "window.";
  head += kListenersFunctionName;
  head += "({\"event\":";
  head += json::quote(event);
  head += ",\"ids\":[";
  for (std::size_t i = 0; i < event_ids.size(); ++i) {
    if (i) head += ',';
    head += std::to_string(event_ids[i]);
  }
  head += "],\"payload\":";
  return value_call(head, payload_json, "})");
}

}  // namespace vorlix::bridge
