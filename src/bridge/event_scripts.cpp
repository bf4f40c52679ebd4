#include "bridge/event_scripts.hpp"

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
  std::string ids = "[";
  for (std::size_t i = 0; i < event_ids.size(); ++i) {
    if (i) ids += ',';
    ids += std::to_string(event_ids[i]);
  }
  ids += ']';

  std::string s;
  s.reserve(payload_json.size() + ids.size() + event.size() + 128);
  s += "(function () { const fn = window['";
  s += kListenersFunctionName;
  s += "']; fn && fn({event: '";
  s += event;
  s += "', payload: ";
  s += payload_json;
  s += "}, ";
  s += ids;
  s += ") })()";
  return s;
}

}  // namespace vorlix::bridge
