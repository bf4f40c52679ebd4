#pragma once
// The one JSON string writer of the project. Runs of characters that need no
// escape are copied in bulk, which matters for multi-megabyte replies.
#include <initializer_list>
#include <string>
#include <string_view>

namespace vorlix::json {

// Appends `text` as a JSON string literal (with quotes). Bytes that are not
// valid UTF-8 are written as U+FFFD so the output is always valid JSON.
void append_string(std::string& out, std::string_view text);

// `text` as a JSON string literal.
std::string quote(std::string_view text);

// The texts of `parts`, one after another, as one JSON string literal, built
// in one buffer (no joined copy first).
std::string quote_joined(std::initializer_list<std::string_view> parts);

// True when `text` is one complete, valid JSON text.
bool is_valid(std::string_view text);

}  // namespace vorlix::json
