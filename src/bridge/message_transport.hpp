#pragma once
// The "ipc" script-message handler: one JSON text per call, replies by script.
#include <optional>
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "bridge/command_request.hpp"

namespace vorlix::bridge {

// The member of a message that carries the presented key.
inline constexpr std::string_view kKeyField = "__VORLIX_KEY__";

struct ParsedMessage {
  CommandRequest request;  // labels and source are left for the caller
  bool custom_protocol_ipc_blocked = false;
};

// The raw text of the value of the first top-level member named `name`,
// found by a scan that keeps no state but a depth and allocates nothing (no
// parse): a name inside a string value or a nested object is never taken for
// it. Nothing when the text has no such member or is not an object.
std::optional<std::string_view> top_level_member(std::string_view text, std::string_view name);

// The presented key of a message, found before the message is parsed (a
// page without the key must not cost a parse). The transport script writes
// the key field last, so that place is tried first. Nothing when the message
// has no key field; a value that is not a string is returned as written.
std::optional<std::string> find_message_key(std::string_view text);
// Escaped key strings up to this length are decoded; longer ones are not.
inline constexpr std::size_t kMaxEscapedKeyText = 1024;

// The fault reported for a message without a key field.
std::string missing_key_fault(std::string_view text);

// Reads a message text. A fault is described as "<what> at line L, column C".
Result<ParsedMessage> parse_message(std::string_view text);

// console.error("JSON error: " + description) in the document whose token is
// `document`, for a message that failed.
std::string json_error_script(std::string_view document, std::string_view description);

}  // namespace vorlix::bridge
