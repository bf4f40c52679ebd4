/*
 * Checks event names one code point at a time and stops at the first that is malformed or not
 * allowed. Page commands get here through the argument reader and native emits call the check
 * directly, so both follow one rule.
 */
#include "bridge/event_name.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>

namespace vorlix::bridge {

namespace {

bool is_alphanumeric(UChar32 c) {
  if (u_hasBinaryProperty(c, UCHAR_ALPHABETIC)) return true;
  switch (u_charType(c)) {
    case U_DECIMAL_DIGIT_NUMBER:
    case U_LETTER_NUMBER:
    case U_OTHER_NUMBER:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool is_valid_event_name(std::string_view name) {
  const auto* s = reinterpret_cast<const std::uint8_t*>(name.data());
  const auto length = static_cast<std::int64_t>(name.size());
  // U8_NEXT works with 32-bit offsets, so a longer name is refused before the casts below could
  // truncate its length.
  if (length > INT32_MAX) return false;
  std::int32_t i = 0;
  while (i < length) {
    UChar32 c = 0;
    U8_NEXT(s, i, static_cast<std::int32_t>(length), c);
    if (c < 0) return false;  // not UTF-8
    if (c == '-' || c == '/' || c == ':' || c == '_') continue;
    if (!is_alphanumeric(c)) return false;
  }
  return true;
}

Result<std::string> event_name_arg(const Args& args, std::string_view key) {
  auto name = args.string(key);
  if (!name) return name;
  if (!is_valid_event_name(*name)) return std::unexpected(args.error(key, kEventNameDetail));
  return name;
}

}  // namespace vorlix::bridge
