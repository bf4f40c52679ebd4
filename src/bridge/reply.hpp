#pragma once
// The single answer to a command request.
#include <string>
#include <string_view>
#include <utility>

namespace vorlix::bridge {

// Byte buffers travel as std::string: it can be moved through every layer
// and can reserve the parser's padding without a second copy.
using Bytes = std::string;

struct Reply {
  enum class Kind { ok_json, ok_raw, error };

  Kind kind = Kind::ok_json;
  // ok_json: the result as JSON text. ok_raw: the bytes. error: the error
  // value as JSON text (in this application always a JSON string).
  std::string body;

  static Reply ok_json(std::string json_text) { return {Kind::ok_json, std::move(json_text)}; }
  static Reply ok_raw(Bytes bytes) { return {Kind::ok_raw, std::move(bytes)}; }
  static Reply error_json(std::string json_text) { return {Kind::error, std::move(json_text)}; }
  // A success whose value is `text` as a JSON string.
  static Reply ok_string(std::string_view text);
  // An error whose value is `message` as a JSON string.
  static Reply error_message(std::string_view message);
};

}  // namespace vorlix::bridge
