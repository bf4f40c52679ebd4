// Follows the URL Pattern Standard: https://urlpattern.spec.whatwg.org/
#pragma once
// Splits a whole-URL pattern string ("https://*.example.com/:path*") into
// its component pattern strings.
#include <string_view>

#include "base/error.hpp"
#include "base/url_pattern/url_pattern_init.hpp"

namespace vorlix::url_pattern {

Result<UrlPatternInit> parse_constructor_string(std::string_view input);

}  // namespace vorlix::url_pattern
