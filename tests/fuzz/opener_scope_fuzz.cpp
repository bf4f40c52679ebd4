// The opener's URL scope check: first line an allow pattern, second a deny
// pattern ("" for none), third the application the allow entry names ("" for
// the default handler only, "*" for any), fourth the `with` value ("" for
// none), the rest the URL. Oracles: a URL is let through only when the allow
// pattern matches the whole URL and the deny pattern does not; the same
// pattern as deny and allow refuses everything; a refusal names the URL as
// given.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/glob.hpp"
#include "fuzz_input.hpp"
#include "opener/scope_check.hpp"
#include "opener/scope_entry.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vorlix::opener;
  vorlix::fuzz::Fields in(data, size);
  const std::string allow_pattern(in.line());
  const std::string deny_pattern(in.line());
  const std::string_view app = in.line();
  const std::string_view with_text = in.line();
  const std::string url(in.rest());
  const std::optional<std::string> with =
      with_text.empty() ? std::nullopt : std::optional<std::string>(with_text);

  ScopeEntry allow{ScopeEntry::Form::url, allow_pattern, {}};
  if (app == "*")
    allow.app = {AppCondition::Kind::enabled, {}};
  else if (!app.empty())
    allow.app = {AppCondition::Kind::named, std::string(app)};
  std::vector<ScopeEntry> allows{allow};
  std::vector<ScopeEntry> denies;
  if (!deny_pattern.empty())
    denies.push_back({ScopeEntry::Form::url, deny_pattern, {AppCondition::Kind::enabled, {}}});

  auto result = check_url(allows, denies, url, with);
  if (result) {
    VORLIX_FUZZ_CHECK(vorlix::glob_match(allow_pattern, url), url);
    VORLIX_FUZZ_CHECK(deny_pattern.empty() || !vorlix::glob_match(deny_pattern, url), url);
    VORLIX_FUZZ_CHECK(allow.app.holds(with), url);
  } else {
    VORLIX_FUZZ_CHECK(result.error().message == url_refusal(url, with), result.error().message);
  }
  std::vector<ScopeEntry> same{
      {ScopeEntry::Form::url, allow_pattern, {AppCondition::Kind::enabled, {}}}};
  VORLIX_FUZZ_CHECK(!check_url(same, same, url, with), url);
  return 0;
}
