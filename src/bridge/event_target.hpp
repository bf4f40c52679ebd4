#pragma once
// Who an event is for, and who a listener listens as.
#include <optional>
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "base/json.hpp"
#include "bridge/args.hpp"

namespace vorlix::bridge {

struct EventTarget {
  enum class Kind { any, any_label, app, window, webview, webview_window };

  Kind kind = Kind::any;
  std::string label;  // empty for Any and App

  static EventTarget any() { return {Kind::any, {}}; }
  static EventTarget app() { return {Kind::app, {}}; }
  static EventTarget any_label(std::string label) { return {Kind::any_label, std::move(label)}; }
  static EventTarget window(std::string label) { return {Kind::window, std::move(label)}; }
  static EventTarget webview(std::string label) { return {Kind::webview, std::move(label)}; }
  static EventTarget webview_window(std::string label) {
    return {Kind::webview_window, std::move(label)};
  }

  bool operator==(const EventTarget&) const = default;
};

std::string_view kind_name(EventTarget::Kind kind);
bool kind_has_label(EventTarget::Kind kind);

// An object with `kind` and, for the labelled kinds, a string `label`. Other
// members are ignored; `kind` or `label` given twice is refused. The error is
// the detail of an argument error (without the "invalid args" prefix).
Result<EventTarget> parse_event_target(json::Value value);

// Reads the argument `key` as an event target (argument error on failure).
Result<EventTarget> event_target_arg(const Args& args, std::string_view key = "target");

// {"kind":"Window","label":"main"}, {"kind":"Any"}: the form written into the
// page's listener registry.
std::string to_json(const EventTarget& target);

// Whether an event sent to `sent_to` reaches a listener registered with
// `listener`. An emit without a target is sent to Any.
//   Any:      every listener;
//   AnyLabel: listeners as Window, Webview or WebviewWindow with that label;
//   other:    listeners with exactly that kind and label;
// and, whatever the target, listeners registered as Any.
bool selects(const EventTarget& sent_to, const EventTarget& listener);

}  // namespace vorlix::bridge
