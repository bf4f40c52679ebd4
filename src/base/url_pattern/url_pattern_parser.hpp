// Follows the URL Pattern Standard: https://urlpattern.spec.whatwg.org/
#pragma once
// The URL Pattern parser: a component's pattern string becomes a part list,
// and a part list becomes its normalised pattern string again.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"

namespace vorlix::url_pattern {

enum class PartType { fixed_text, regexp, segment_wildcard, full_wildcard };
enum class Modifier { none, optional, zero_or_more, one_or_more };

struct Part {
  PartType type = PartType::fixed_text;
  std::string value;  // fixed text, or the regular expression of a regexp part
  Modifier modifier = Modifier::none;
  std::string name;
  std::string prefix;
  std::string suffix;
};

struct Options {
  std::string delimiter;  // one code point or empty
  std::string prefix;     // one code point or empty
  bool ignore_case = false;
};

Options default_options();
Options hostname_options();
Options pathname_options();

// Canonicalises the fixed text of a component (the URL parser's rules for it).
using EncodingCallback = std::function<Result<std::string>(std::string_view)>;

Result<std::vector<Part>> parse_pattern_string(std::string_view input, const Options& options,
                                               const EncodingCallback& encode);

std::string generate_pattern_string(const std::vector<Part>& parts, const Options& options);

std::string segment_wildcard_regexp(const Options& options);
inline constexpr std::string_view kFullWildcardRegexp = ".*";

std::string_view modifier_string(Modifier m);
std::string escape_regexp_string(std::string_view input);
std::string escape_pattern_string(std::string_view input);

}  // namespace vorlix::url_pattern
