#pragma once
// The "ipc" script-message handler: one JSON text per call, replies by script.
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

// Reads a message text. A fault is described as "<what> at line L, column C".
Result<ParsedMessage> parse_message(std::string_view text);

// console.error("JSON error: " + description), for a message that failed.
std::string json_error_script(std::string_view description);

}  // namespace vorlix::bridge
