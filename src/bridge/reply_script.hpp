#pragma once
// Replies on the message transport: scripts evaluated in the page that call
// window.__VORLIX_BRIDGE__.runCallback(id, value).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "bridge/reply.hpp"

namespace vorlix::bridge {

inline constexpr std::string_view kBridgeObject = "__VORLIX_BRIDGE__";
inline constexpr std::string_view kRunCallback = "runCallback";
// Above this many bytes an object or array travels as JSON.parse('…'), which
// the page parses faster than the same text as script.
inline constexpr std::size_t kJsonParseThreshold = 10240;
// The longest JSON.parse form; beyond it the plain text is used.
inline constexpr std::size_t kJsonParseFormLimit = 1073741821;

// head + value + tail, the value in the JSON.parse form for large objects and
// arrays. `json_value` must be valid.
std::string value_call(std::string_view head, std::string_view json_value, std::string_view tail);

// Appends "window.__VORLIX_BRIDGE__.runCallback(" + id + ", ": the start of
// every script that hands a value to a page callback.
void append_callback_head(std::string& out, std::uint32_t id);

// "window.__VORLIX_BRIDGE__.runCallback(" + id + ", " + value + ")", with the
// JSON.parse form for large objects and arrays. `json_value` must be valid.
std::string callback_script(std::uint32_t id, std::string_view json_value);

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

// The script delivering `reply`. A JSON text that is not valid JSON calls the
// error callback with "JSON error: " + the reader's description instead.
std::string reply_script(const Reply& reply, std::uint32_t success_id, std::uint32_t error_id);

}  // namespace vorlix::bridge
