// Event names and targets: first line an event name, the rest a JSON value
// read as an event target. Oracles: a name that passes the check holds
// nothing that could end or escape the apostrophe-quoted string it is
// written into; a target written out by to_json reads back as itself; and
// selects() follows its rules (an Any listener hears everything).
#include <cstdint>
#include <string>

#include "base/json.hpp"
#include "bridge/event_name.hpp"
#include "bridge/event_target.hpp"
#include "fuzz_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vorlix::bridge;
  vorlix::fuzz::Fields in(data, size);
  const std::string_view name = in.line();
  const std::string_view target_text = in.rest();

  if (is_valid_event_name(name)) {
    for (char c : name)
      VORLIX_FUZZ_CHECK(c != '\'' && c != '\\' && c != '"' && c != '\n' && c != '\r' && c != '\0' &&
                            c != '<' && c != '`',
                        name);
    // U+2028 and U+2029 end a line in older script engines.
    VORLIX_FUZZ_CHECK(name.find("\xE2\x80\xA8") == std::string_view::npos &&
                          name.find("\xE2\x80\xA9") == std::string_view::npos,
                      name);
  }

  auto doc = vorlix::json::Document::parse(target_text);
  if (!doc) return 0;
  auto target = parse_event_target(doc->root());
  if (!target) return 0;
  VORLIX_FUZZ_CHECK(kind_has_label(target->kind) || target->label.empty(), target->label);
  const std::string written = to_json(*target);
  auto again_doc = vorlix::json::Document::parse(written);
  VORLIX_FUZZ_CHECK(again_doc.has_value(), written);
  auto again = parse_event_target(again_doc->root());
  VORLIX_FUZZ_CHECK(again && *again == *target, written);

  VORLIX_FUZZ_CHECK(selects(*target, EventTarget::any()), written);
  VORLIX_FUZZ_CHECK(selects(EventTarget::any(), *target), written);
  if (target->kind != EventTarget::Kind::any && target->kind != EventTarget::Kind::any_label)
    VORLIX_FUZZ_CHECK(selects(*target, *target), written);
  return 0;
}
