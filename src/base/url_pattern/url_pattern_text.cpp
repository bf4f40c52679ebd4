// Follows the URL Pattern Standard: https://urlpattern.spec.whatwg.org/
#include "base/url_pattern/url_pattern_text.hpp"

#include <unicode/uchar.h>

#include "base/percent_encoding.hpp"
#include "base/utf8.hpp"

namespace vorlix::url_pattern {

std::u32string to_code_points(std::string_view s) {
  std::u32string out;
  // A code point takes at least one byte, so the byte count is an upper bound.
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    // An ill-formed byte is one U+FFFD, each.
    const Utf8Step step = decode_utf8(s, i);
    out.push_back(step.valid ? step.code_point : 0xFFFD);
    // After an ill-formed byte decoding resumes at the very next one, so valid text behind it
    // survives.
    i += step.valid ? step.length : 1;
  }
  return out;
}

std::string to_utf8(std::u32string_view cps) {
  std::string out;
  out.reserve(cps.size());
  for (char32_t c : cps) append_utf8(out, c);
  return out;
}

// "$" and "_" are allowed anywhere, but the joiners U+200C and U+200D not as the first character.
bool is_valid_name_code_point(char32_t c, bool first) {
  if (c == U'$' || c == U'_') return true;
  const auto cp = static_cast<UChar32>(c);
  if (first) return u_hasBinaryProperty(cp, UCHAR_ID_START) != 0;
  return c == 0x200C || c == 0x200D || u_hasBinaryProperty(cp, UCHAR_ID_CONTINUE) != 0;
}

}  // namespace vorlix::url_pattern
