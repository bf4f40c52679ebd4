// Follows the URL Pattern Standard: https://urlpattern.spec.whatwg.org/
#pragma once
// One compiled component of a URL pattern (protocol, hostname, ...).
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "base/url_pattern/url_pattern_parser.hpp"
#include "base/url_pattern/url_pattern_regex.hpp"

namespace vorlix::url_pattern {

struct Component {
  std::string pattern_string;
  Regex regex;
  std::vector<std::string> group_names;
  std::vector<int> group_indices;       // capture group of each name in `regex`
  std::vector<bool> empty_means_unset;  // see GeneratedRegexp
  bool has_regexp_groups = false;
};

Result<Component> compile_component(std::string_view input, const EncodingCallback& encode,
                                    const Options& options);

// Whether the protocol component matches one of the special schemes; decides
// how the pathname is compiled and how a constructor string is read.
bool matches_special_scheme(const Component& protocol);

}  // namespace vorlix::url_pattern
