// Follows the URL Pattern Standard: https://urlpattern.spec.whatwg.org/
#pragma once
// Regular expressions of the URL Pattern matcher: generation from a part
// list, translation of the standard's JavaScript ("v" flag) syntax to ICU,
// and matching with a bound on work so that no pattern can hang a caller.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "base/url_pattern/url_pattern_parser.hpp"

struct URegularExpression;

namespace vorlix::url_pattern {

struct GeneratedRegexp {
  std::string source;              // JavaScript syntax, as the standard writes it
  std::vector<std::string> names;  // one per capturing part
  std::vector<int> group_indices;  // capture group of each name in `source`
  // JavaScript refuses an iteration of a quantified group that matches
  // nothing, so "(x)?" leaves the group undefined where ICU captures "".
  // Set for the groups where an empty capture therefore means "undefined".
  std::vector<bool> empty_means_unset;
};

GeneratedRegexp generate_regular_expression(const std::vector<Part>& parts, const Options& options);

// Rewrites a JavaScript regular expression ("v" flag) as an ICU one with the
// same meaning; fails where JavaScript would throw a SyntaxError.
Result<std::string> translate_to_icu(std::string_view js_source);

// Capturing groups that a JavaScript regular expression opens.
int count_capture_groups(std::string_view js_source);

// Work bounds. ICU counts time in steps of its matching engine; 200 steps
// came to about 0.12 s of catastrophic backtracking on this machine class,
// while ordinary URLs, even with 10 KB paths, match well within it. The
// stack bound limits the backtracking state held for one match. A match that
// exceeds either stops with an error instead of running on.
inline constexpr std::int32_t kMatchTimeLimitSteps = 200;
inline constexpr std::int32_t kMatchStackLimitBytes = 1 << 20;

// A compiled expression. Copies share the compiled program; every match runs
// on a private clone, so matching is safe from several threads at once.
class Regex {
 public:
  static Result<Regex> compile(std::string_view js_source, bool ignore_case);

  // nullopt: no match. Otherwise the capture groups 1..n; nullopt for a group
  // that did not take part in the match.
  using Groups = std::vector<std::optional<std::string>>;
  Result<std::optional<Groups>> exec(std::string_view input) const;

 private:
  std::shared_ptr<URegularExpression> program_;
};

}  // namespace vorlix::url_pattern
