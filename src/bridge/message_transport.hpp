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
// found by a scan (no parse) that keeps no state but a depth: a name inside
// a string value or a nested object is never taken for it, and a name
// written with escapes is decoded as the JSON reader would (the only case
// that allocates).
// Nothing when the text has no such member or is not an object.
std::optional<std::string_view> top_level_member(std::string_view text, std::string_view name);

// The presented key of a message, found before the message is parsed (a
// page without the key must not cost a parse). The transport script writes
// the key field last, so that place is tried first. Nothing when the message
// has no key field; a value that is not a string is returned as written.
std::optional<std::string> find_message_key(std::string_view text);
// Escaped key strings up to this length are decoded; longer ones are not.
inline constexpr std::size_t kMaxEscapedKeyText = 1024;

// The command a message names, found the same way before the message is
// parsed, so that the access check can refuse it without a parse: the value
// of the top-level `cmd` member, decoded as the JSON reader decodes strings.
// Nothing when there is no such member or its value is not a string the
// reader would accept; the full parse then reports why.
std::optional<std::string> find_message_command(std::string_view text);

// A JSON string literal (quotes included) decoded, or nothing when the JSON
// reader would refuse it (a bad escape, a lone surrogate, a raw control
// character, invalid UTF-8).
std::optional<std::string> decode_json_string(std::string_view literal);

// The fault reported for a message without a key field.
std::string missing_key_fault(std::string_view text);

// Reads a message text. A fault is described as "<what> at line L, column C".
Result<ParsedMessage> parse_message(std::string_view text);

// console.error("JSON error: " + description) in the document whose token is
// `document`, for a message that failed.
std::string json_error_script(std::string_view document, std::string_view description);

// console.error(message) in the document whose token is `document`, for a
// refusal that has no error callback to go to.
std::string console_error_script(std::string_view document, std::string_view message);

}  // namespace vorlix::bridge
