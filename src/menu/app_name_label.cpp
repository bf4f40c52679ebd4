#include "menu/app_name_label.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>

namespace vorlix::menu {

namespace {

// The system reports names as UTF-8; trimming must see code points so that
// e.g. a no-break space or an ideographic space at an end goes too.
std::string_view trim_white_space(std::string_view text) {
  const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(text.size());
  std::int32_t begin = 0;
  while (begin < length) {
    std::int32_t next = begin;
    UChar32 c = 0;
    U8_NEXT(s, next, length, c);
    if (c < 0 || !u_isUWhiteSpace(c)) break;
    begin = next;
  }
  std::int32_t end = length;
  while (end > begin) {
    std::int32_t previous = end;
    UChar32 c = 0;
    U8_PREV(s, begin, previous, c);
    if (c < 0 || !u_isUWhiteSpace(c)) break;
    end = previous;
  }
  return text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin));
}

}  // namespace

std::string app_name_label(std::string_view word, std::string_view app_name) {
  const std::string_view name = trim_white_space(app_name);
  std::string label(word);
  if (!name.empty()) {
    label += ' ';
    label += name;
  }
  return label;
}

}  // namespace vorlix::menu
