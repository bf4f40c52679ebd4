/*
 * Looks up headers by name and checks that names and values keep to the characters allowed in
 * them. A value that is found comes back as a view into the caller's vector, so it lasts only as
 * long as that header does.
 */
#include "bridge/http_headers.hpp"

#include <algorithm>

#include "base/ascii.hpp"

namespace vorlix::bridge {

namespace {

bool is_tchar(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

}  // namespace

std::optional<std::string_view> find_header(const std::vector<Header>& headers,
                                            std::string_view name) {
  for (const auto& h : headers) {
    if (h.name.size() != name.size()) continue;
    // Names usually arrive as the page wrote them, which is as asked for.
    if (h.name == name || ascii_iequals(h.name, name)) return std::string_view(h.value);
  }
  return std::nullopt;
}

bool is_visible_ascii(std::string_view value) {
  // Bytes from 0x80 up fail whether char is signed (negative, below 0x20) or unsigned (above
  // 0x7e).
  return std::ranges::all_of(value, [](char c) { return c == '\t' || (c >= 0x20 && c < 0x7f); });
}

bool is_header_name(std::string_view name) {
  return !name.empty() && std::ranges::all_of(name, is_tchar);
}

bool is_header_value(std::string_view value) { return is_visible_ascii(value); }

}  // namespace vorlix::bridge
