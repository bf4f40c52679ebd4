#include "bridge/media_type.hpp"

#include <cstdint>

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

std::optional<std::string> media_type_essence(std::string_view value) {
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
    if (c.s[c.i] == ';') continue;
    if (c.token().empty() || c.done() || c.s[c.i] != '=') return std::nullopt;
    ++c.i;
    if (!c.done() && c.s[c.i] == '"') {
      if (!c.quoted_string()) return std::nullopt;
    } else if (c.token().empty()) {
      return std::nullopt;
    }
  }
  std::string essence;
  for (char ch : type) essence += (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch + 32) : ch;
  essence += '/';
  for (char ch : subtype) essence += (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch + 32) : ch;
  return essence;
}

std::optional<std::uint32_t> parse_u32_decimal(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + static_cast<std::uint64_t>(c - '0');
    if (v > UINT32_MAX) return std::nullopt;
  }
  return static_cast<std::uint32_t>(v);
}

}  // namespace vorlix::bridge
