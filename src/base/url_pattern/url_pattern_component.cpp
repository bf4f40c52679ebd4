// Follows the URL Pattern Standard: https://urlpattern.spec.whatwg.org/
#include "base/url_pattern/url_pattern_component.hpp"

#include <algorithm>
#include <array>

namespace vorlix::url_pattern {

// Turns one component's pattern text into a Component. The text is parsed into parts, and the
// regular expression, the normalised pattern string and the has_regexp_groups flag all come from
// those same parts, so they agree with each other. A parse or regex error goes back to the caller.
// matches_special_scheme then runs a compiled protocol against literal scheme names.
Result<Component> compile_component(std::string_view input, const EncodingCallback& encode,
                                    const Options& options) {
  auto parts = VORLIX_TRY(parse_pattern_string(input, options, encode));
  GeneratedRegexp generated = generate_regular_expression(parts, options);
  auto regex = VORLIX_TRY(Regex::compile(generated.source, options.ignore_case));
  Component c{generate_pattern_string(parts, options),
              std::move(regex),
              std::move(generated.names),
              std::move(generated.group_indices),
              std::move(generated.empty_means_unset),
              false};
  c.has_regexp_groups =
      std::ranges::any_of(parts, [](const Part& p) { return p.type == PartType::regexp; });
  return c;
}

bool matches_special_scheme(const Component& protocol) {
  static constexpr std::array<std::string_view, 6> kSpecial = {"ftp",   "file", "http",
                                                               "https", "ws",   "wss"};
  return std::ranges::any_of(kSpecial, [&](std::string_view scheme) {
    // An error from exec and an empty match both count as no match. One hit is enough, so
    // "http{s}?" is special through "http" alone.
    auto r = protocol.regex.exec(scheme);
    return r && r->has_value();
  });
}

}  // namespace vorlix::url_pattern
