#pragma once
// Replies on the message transport: calls of the bridge's runCallback(id,
// value), delivered through the document's own delivery function
// (page_call.hpp).
#include <cstdint>
#include <string>
#include <string_view>

#include "bridge/reply.hpp"

namespace vorlix::bridge {

inline constexpr std::string_view kBridgeObject = "__VORLIX_BRIDGE__";

// The bytes as a JSON array of numbers.
std::string bytes_as_json_array(std::string_view bytes);

// The callback a reply goes to and the JSON value it is given: the success
// callback with the value (raw bytes as an array of numbers), or the error
// callback with the message, or with "JSON error: ..." when the reply's JSON
// text is not valid JSON.
struct CallbackValue {
  std::uint32_t id = 0;
  std::string json;
};
CallbackValue reply_value(const Reply& reply, std::uint32_t success_id, std::uint32_t error_id);

// runCallback(id, value) in the document whose token is `document` only.
std::string callback_call(std::string_view document, std::uint32_t id, std::string_view json_value);

// The call delivering `reply` to the document whose token is `document`. A
// JSON text that is not valid JSON calls the error callback with
// "JSON error: " + the reader's description instead.
std::string reply_script(std::string_view document, const Reply& reply, std::uint32_t success_id,
                         std::uint32_t error_id);

}  // namespace vorlix::bridge
