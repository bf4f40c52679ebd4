/*
 * Turns the target object of a page command into an EventTarget, writes it back as JSON for the
 * page, and decides which listeners an emit reaches. Parsing and writing share one name table, so
 * a kind is written with the spelling it was read by. The registry applies the matching rule to
 * each listener it holds for the event.
 */
#include "bridge/event_target.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "base/json_writer.hpp"

namespace vorlix::bridge {

namespace {

using Kind = EventTarget::Kind;

constexpr std::array<std::pair<std::string_view, Kind>, 6> kKinds = {{
    {"Any", Kind::Any},
    {"AnyLabel", Kind::AnyLabel},
    {"App", Kind::App},
    {"Window", Kind::Window},
    {"Webview", Kind::Webview},
    {"WebviewWindow", Kind::WebviewWindow},
}};

std::string unknown_kind(std::string_view text) {
  std::string detail = "unknown variant `" + std::string(text) + "`, expected one of ";
  for (std::size_t i = 0; i < kKinds.size(); ++i) {
    if (i) detail += ", ";
    detail += '`';
    detail += kKinds[i].first;
    detail += '`';
  }
  return detail;
}

// The one member named `key`, refusing a second one: JSON objects from the
// page may repeat keys, and which one wins must not be a guess.
Result<std::optional<json::Value>> single_member(json::Value object, std::string_view key) {
  std::optional<json::Value> found;
  for (const json::Member& member : object.members()) {
    if (member.key != key) continue;
    // A repeat is refused even when both values are equal, and the scan goes through the whole
    // object to find it.
    if (found) return fail("duplicate field `" + std::string(key) + "`");
    found = member.value;
  }
  return found;
}

}  // namespace

std::string_view kind_name(Kind kind) {
  for (const auto& [name, k] : kKinds) {
    if (k == kind) return name;
  }
  return "Any";
}

bool kind_has_label(Kind kind) { return kind != Kind::Any && kind != Kind::App; }

Result<EventTarget> parse_event_target(json::Value value) {
  if (!value.is_object()) return fail(invalid_type(value, "an event target object"));
  auto kind_value = VORLIX_TRY(single_member(value, "kind"));
  if (!kind_value) return fail("missing field `kind`");
  if (!kind_value->is_string()) return fail(invalid_type(*kind_value, "a target kind"));

  const std::string_view kind_text = kind_value->get_string();
  const auto* entry =
      std::ranges::find_if(kKinds, [&](const auto& k) { return k.first == kind_text; });
  if (entry == kKinds.end()) return fail(unknown_kind(kind_text));

  EventTarget target{entry->second, {}};
  // Returns before `label` is looked up, so kinds without a label accept an object with a stray,
  // repeated or non-string one, and the stored label stays empty. The equality test in selects
  // relies on that.
  if (!kind_has_label(target.kind)) return target;

  auto label = VORLIX_TRY(single_member(value, "label"));
  if (!label) return fail("missing field `label`");
  if (!label->is_string()) return fail(invalid_type(*label, "a string"));
  target.label = std::string(label->get_string());
  return target;
}

Result<EventTarget> event_target_arg(const Args& args, std::string_view key) {
  auto target = parse_event_target(VORLIX_TRY(args.value(key)));
  // The parser knows nothing of argument names, so its bare detail is wrapped here with the key. A
  // failure to read the argument itself has already returned from the line above.
  if (!target) return std::unexpected(args.error(key, target.error().message));
  return target;
}

std::string to_json(const EventTarget& target) {
  std::string out = "{\"kind\":\"";
  // Written without escaping because the name comes from the fixed table; the label is page text
  // and goes through the JSON writer.
  out += kind_name(target.kind);
  out += '"';
  if (kind_has_label(target.kind)) {
    out += ",\"label\":";
    json::append_string(out, target.label);
  }
  out += '}';
  return out;
}

bool selects(const EventTarget& sent_to, const EventTarget& listener) {
  if (sent_to.kind == Kind::Any || listener.kind == Kind::Any) return true;
  if (sent_to.kind == Kind::AnyLabel) {
    switch (listener.kind) {
      case Kind::Window:
      case Kind::Webview:
      case Kind::WebviewWindow:
        return listener.label == sent_to.label;
      // App and AnyLabel listeners end here, so AnyLabel `main` reaches a Window listener labelled
      // `main` but not one registered as AnyLabel `main`.
      default:
        return false;
    }
  }
  // Kind and label must both match: Window `main` does not reach Webview `main`. Two App targets
  // match because both labels are empty.
  return sent_to == listener;
}

}  // namespace vorlix::bridge
