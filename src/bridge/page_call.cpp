/*
 * Builds the script text for one delivery into a page. Both entry points start from the same call
 * head and close the argument array themselves; they differ in how the value is written: plain
 * JSON, quoted JSON text or quoted hex. Arguments named as JSON are copied in unchecked, so they
 * must already be valid.
 */
#include "bridge/page_call.hpp"

#include "base/json_writer.hpp"

namespace vorlix::bridge {
namespace {

// window.__VORLIX_IPC__.reply(["<token>","<target>",<first>,
std::string call_head(std::string_view document, std::string_view target,
                      std::string_view first_json, std::size_t value_size) {
  std::string out;
  out.reserve(kDocumentTokenHolder.size() + document.size() + target.size() + first_json.size() +
              value_size + 48);
  out += "window.";
  out += kDocumentTokenHolder;
  out += '.';
  out += kDocumentReplyFunction;
  out += "([";
  json::append_string(out, document);
  out += ',';
  json::append_string(out, target);
  out += ',';
  out += first_json;
  out += ',';
  return out;
}

void append_mode(std::string& out, ValueMode mode) {
  out += ',';
  out += std::to_string(static_cast<int>(mode));
}

}  // namespace

std::string page_call(std::string_view document, std::string_view target,
                      std::string_view first_json, std::string_view value_json) {
  // The size test comes first, so front() is never reached with an empty value.
  const bool large = value_json.size() > kJsonTextThreshold &&
                     (value_json.front() == '{' || value_json.front() == '[');
  // Quoting at most doubles the text (every byte a quote or a backslash).
  const bool as_text = large && value_json.size() * 2 + 2 <= kJsonTextFormLimit;
  // The extra eighth is room for escapes: 16000 bytes of text reserve 18000. More escapes than
  // that only cost a regrowth.
  std::string out =
      call_head(document, target, first_json,
                as_text ? value_json.size() + value_json.size() / 8 : value_json.size());
  if (as_text) {
    json::append_string(out, value_json);
    append_mode(out, ValueMode::json_text);
  } else {
    // No mode follows here, so the array has four elements instead of five.
    out += value_json;
  }
  out += "])";
  return out;
}

std::string page_call_bytes(std::string_view document, std::string_view target,
                            std::string_view first_json, std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out = call_head(document, target, first_json, bytes.size() * 2 + 8);
  out += '"';
  for (char c : bytes) {
    // Where char is signed, bytes from 0x80 up would give negative indexes without the cast; 0xC3
    // becomes "c3".
    const auto b = static_cast<unsigned char>(c);
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  out += '"';
  append_mode(out, ValueMode::hex_bytes);
  out += "])";
  return out;
}

}  // namespace vorlix::bridge
