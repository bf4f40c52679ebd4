/*
 * Splits a media type into type and subtype, checking the form of its parameters without keeping
 * them, and reads decimal numbers that fit 32 bits. One Cursor moves left to right, each step
 * starting where the last stopped. The parts are views into the caller's text, which must outlive
 * the MediaType.
 */
#include "bridge/media_type.hpp"

#include <cstdint>

#include "base/ascii.hpp"

namespace vorlix::bridge {

namespace {

bool is_tchar(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

struct Cursor {
  std::string_view s;
  std::size_t i = 0;
  bool done() const { return i >= s.size(); }
  void skip_ows() {
    while (!done() && (s[i] == ' ' || s[i] == '\t')) ++i;
  }
  std::string_view token() {
    std::size_t start = i;
    while (!done() && is_tchar(s[i])) ++i;
    return s.substr(start, i - start);
  }
  // Must be called with the cursor on the opening quote; on success it stands just past the
  // closing one. A backslash takes the next character with it, so "a\"b" is one string.
  bool quoted_string() {
    ++i;  // opening quote
    while (!done()) {
      char c = s[i++];
      if (c == '"') return true;
      if (c == '\\') {
        if (done()) return false;
        ++i;
      }
    }
    return false;
  }
};

}  // namespace

bool MediaType::is(std::string_view essence) const {
  auto slash = essence.find('/');
  return slash != std::string_view::npos && ascii_iequals(type, essence.substr(0, slash)) &&
         ascii_iequals(subtype, essence.substr(slash + 1));
}

std::string MediaType::essence() const {
  std::string out;
  out.reserve(type.size() + 1 + subtype.size());
  for (char ch : type) out += ascii_lower(ch);
  out += '/';
  for (char ch : subtype) out += ascii_lower(ch);
  return out;
}

std::optional<MediaType> parse_media_type(std::string_view value) {
  Cursor c{value};
  c.skip_ows();
  auto type = c.token();
  if (type.empty() || c.done() || c.s[c.i] != '/') return std::nullopt;
  ++c.i;
  auto subtype = c.token();
  if (subtype.empty()) return std::nullopt;
  for (;;) {
    c.skip_ows();
    if (c.done()) break;
    if (c.s[c.i] != ';') return std::nullopt;
    ++c.i;
    c.skip_ows();
    if (c.done()) break;
    // An empty parameter is allowed: in `a/b;;c=d` the second semicolon is left for the next round
    // to consume.
    if (c.s[c.i] == ';') continue;
    if (c.token().empty() || c.done() || c.s[c.i] != '=') return std::nullopt;
    ++c.i;
    if (!c.done() && c.s[c.i] == '"') {
      if (!c.quoted_string()) return std::nullopt;
    } else if (c.token().empty()) {
      return std::nullopt;
    }
  }
  return MediaType{type, subtype};
}

std::optional<std::uint32_t> parse_u32_decimal(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + static_cast<std::uint64_t>(c - '0');
    // Testing after each digit keeps v at or below 4294967295 before the next multiplication, so
    // 64 bits cannot overflow however long the text is.
    if (v > UINT32_MAX) return std::nullopt;
  }
  return static_cast<std::uint32_t>(v);
}

}  // namespace vorlix::bridge
