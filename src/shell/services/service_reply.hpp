#pragma once
// How the built-in services answer: a command's outcome becomes one reply,
// its value as JSON text or its error message as a JSON string.
#include <nlohmann/json.hpp>

#include "base/error.hpp"
#include "bridge/reply.hpp"
#include "bridge/reply_channel.hpp"

namespace vorlix::shell {

// Texts from the system (paths, titles, monitor names) need not be valid
// UTF-8; such bytes are written as U+FFFD instead of failing the reply.
inline std::string to_json_text(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

inline void send_result(const bridge::ReplyChannel& reply, const Result<nlohmann::json>& result) {
  if (result) {
    reply.send(bridge::Reply::ok_json(to_json_text(*result)));
  } else {
    reply.send(bridge::Reply::error_message(result.error().message));
  }
}

}  // namespace vorlix::shell
