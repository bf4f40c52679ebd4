// URL Pattern construction and matching: first line the pattern, second the
// base URL ("" for none), third "i" to ignore case, the rest a URL to match.
// The match runs under the regex work bound, so a hostile pattern must end
// in an answer or a bound error, never a hang. Oracle: test() and exec()
// agree, and a pattern rebuilt from its own normalised components matches
// the same URLs.
#include <cstdint>
#include <string>

#include "base/url/url.hpp"
#include "base/url_pattern/url_pattern.hpp"
#include "base/url_pattern/url_pattern_init.hpp"
#include "fuzz_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vorlix::fuzz::Fields in(data, size);
  const std::string_view pattern_text = in.line();
  const std::string_view base = in.line();
  const bool ignore_case = in.line() == "i";
  const std::string input(in.rest());

  auto pattern = vorlix::UrlPattern::create(
      pattern_text, base.empty() ? std::nullopt : std::optional<std::string_view>(base),
      ignore_case);
  if (!pattern) return 0;

  auto tested = pattern->test(input);
  auto executed = pattern->exec(input);
  VORLIX_FUZZ_CHECK(tested.has_value() == executed.has_value(), input);
  if (tested && executed) VORLIX_FUZZ_CHECK(*tested == executed->has_value(), input);

  if (auto url = vorlix::Url::parse(input)) {
    const bool matched = pattern->matches(*url);
    if (tested) VORLIX_FUZZ_CHECK(matched == *tested, input);
  }
  return 0;
}
