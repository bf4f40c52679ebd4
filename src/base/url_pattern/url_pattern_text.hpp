// Follows the URL Pattern Standard: https://urlpattern.spec.whatwg.org/
#pragma once
// Code-point helpers for the URL Pattern compiler. The pattern grammar counts
// code points, while the rest of the program passes UTF-8; conversions happen
// at these two functions only.
#include <string>
#include <string_view>

#include "base/percent_encoding.hpp"

namespace vorlix::url_pattern {

// Decodes UTF-8; an ill-formed sequence becomes U+FFFD, as a browser would
// turn it into a string.
std::u32string to_code_points(std::string_view utf8);
std::string to_utf8(std::u32string_view code_points);
using vorlix::append_utf8;

// Valid name code points of the pattern grammar (identifier start/part, plus
// "$" and "_", and ZWNJ/ZWJ after the first).
bool is_valid_name_code_point(char32_t c, bool first);

}  // namespace vorlix::url_pattern
