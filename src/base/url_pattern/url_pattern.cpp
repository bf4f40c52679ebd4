// Follows the URL Pattern Standard: https://urlpattern.spec.whatwg.org/
#include "base/url_pattern/url_pattern.hpp"

#include <array>

#include "base/url/url.hpp"
#include "base/url_pattern/url_pattern_canon.hpp"
#include "base/url_pattern/url_pattern_component.hpp"
#include "base/url_pattern/url_pattern_constructor_string.hpp"

namespace vorlix {

using url_pattern::Component;

// Compiles a URL pattern into eight component matchers and runs them against the eight
// corresponding strings of a URL. The creation overloads funnel into the one taking
// UrlPatternInput, which turns a string or a dictionary into one processed dictionary, fills its
// gaps and compiles the components one by one. On the matching side, exec and matches reduce their
// input to a Strings array, and match_strings walks it by index next to the compiled components.
// That set is filled during creation and held as const afterwards, so copies of a pattern share
// it.
struct UrlPattern::Components {
  Component protocol, username, password, hostname, port, pathname, search, hash;
};

namespace {

// The eight component strings of a URL or processed dictionary, in order.
using Strings = std::array<std::string, 8>;

// Position is the only link between a component and its text: entry i here must name the same
// component as entry i of kResultMembers and of each Strings value. Reordering one list alone
// would still compile, but would run, say, the port matcher on the pathname.
constexpr std::array<Component UrlPattern::Components::*, 8> kComponentMembers = {
    &UrlPattern::Components::protocol, &UrlPattern::Components::username,
    &UrlPattern::Components::password, &UrlPattern::Components::hostname,
    &UrlPattern::Components::port,     &UrlPattern::Components::pathname,
    &UrlPattern::Components::search,   &UrlPattern::Components::hash};

constexpr std::array<UrlPatternComponentResult UrlPatternResult::*, 8> kResultMembers = {
    &UrlPatternResult::protocol, &UrlPatternResult::username, &UrlPatternResult::password,
    &UrlPatternResult::hostname, &UrlPatternResult::port,     &UrlPatternResult::pathname,
    &UrlPatternResult::search,   &UrlPatternResult::hash};

std::string without_prefix(std::string s, char prefix) {
  if (!s.empty() && s.front() == prefix) s.erase(0, 1);
  return s;
}

// The search and hash go in without their "?" and "#" delimiters, so "?q=1" is matched as "q=1".
Strings strings_of(const Url& url) {
  return {url.scheme(),
          url.username(),
          url.password(),
          url.hostname(),
          url.port(),
          url.pathname(),
          without_prefix(url.search(), '?'),
          without_prefix(url.hash(), '#')};
}

// Recognises a hostname pattern that opens with a bracket, either directly ("[::1]"), inside a
// group ("{[::1]}") or escaped ("\\[::1]"). Only the first two characters are read, and anything
// shorter than two is not IPv6.
bool is_ipv6_hostname_pattern(std::string_view s) {
  if (s.size() < 2) return false;
  return s[0] == '[' || ((s[0] == '{' || s[0] == '\\') && s[1] == '[');
}

// Names the component in the error text, since the compiler's own message does not get told which
// one it was working on; a bad port pattern ends in "(in the port)".
Result<Component> compile(const std::optional<std::string>& value,
                          const url_pattern::EncodingCallback& encode,
                          const url_pattern::Options& options, std::string_view what) {
  auto c = url_pattern::compile_component(value.value_or("*"), encode, options);
  if (!c) return std::unexpected(Error{c.error().message + " (in the " + std::string(what) + ")"});
  return c;
}

// Runs every component; nullopt when one does not match.
Result<std::optional<UrlPatternResult>> match_strings(const UrlPattern::Components& components,
                                                      const Strings& strings) {
  UrlPatternResult result;
  for (std::size_t i = 0; i < kComponentMembers.size(); ++i) {
    const Component& component = components.*kComponentMembers[i];
    // Two outcomes leave early here: a failed execution returns an error to the caller, while an
    // empty optional means this component did not match and the remaining ones are not tried.
    auto groups = VORLIX_TRY(component.regex.exec(strings[i]));
    if (!groups.has_value()) return std::optional<UrlPatternResult>{};
    UrlPatternComponentResult& out = result.*kResultMembers[i];
    out.input = strings[i];
    for (std::size_t g = 0; g < component.group_names.size(); ++g) {
      // Group indices count from 1 while the groups vector counts from 0, so index 1 reads element
      // 0. An index past the end of the vector yields nullopt instead of an out-of-range read.
      const auto index = static_cast<std::size_t>(component.group_indices[g]) - 1;
      std::optional<std::string> value = index < groups->size() ? (*groups)[index] : std::nullopt;
      // An empty capture is ambiguous: the group may have matched nothing or not taken part. The
      // per-group flag picks the second reading and reports nullopt.
      if (value && value->empty() && component.empty_means_unset[g]) value.reset();
      out.groups.emplace_back(component.group_names[g], std::move(value));
    }
  }
  return std::optional<UrlPatternResult>{std::move(result)};
}

}  // namespace

Result<UrlPattern> UrlPattern::create(std::string_view pattern,
                                      std::optional<std::string_view> base_url, bool ignore_case) {
  return create(UrlPatternInput{std::string(pattern)}, base_url, ignore_case);
}

Result<UrlPattern> UrlPattern::create(const UrlPatternInit& init, bool ignore_case) {
  return create(UrlPatternInput{init}, std::nullopt, ignore_case);
}

Result<UrlPattern> UrlPattern::create(const UrlPatternInput& input,
                                      std::optional<std::string_view> base_url, bool ignore_case) {
  UrlPatternInit init;
  if (const auto* text = std::get_if<std::string>(&input)) {
    auto parsed = VORLIX_TRY(url_pattern::parse_constructor_string(*text));
    init = std::move(parsed);
    if (!base_url && !init.protocol) {
      return fail("invalid URL pattern: \"" + *text +
                  "\" is relative (it has no protocol) and no base URL was given");
    }
    // The base travels inside the dictionary from here on, so process_init handles it the same way
    // as one supplied by a dictionary input.
    if (base_url) init.base_url = std::string(*base_url);
  } else {
    if (base_url) {
      return fail(
          "invalid URL pattern: a base URL goes into the dictionary (base_url), not beside it");
    }
    init = std::get<UrlPatternInit>(input);
  }
  UrlPatternInit p =
      VORLIX_TRY(url_pattern::process_init(init, url_pattern::InitType::pattern, {}));
  // Components left out match anything.
  for (auto* f : {&p.protocol, &p.username, &p.password, &p.hostname, &p.port, &p.pathname,
                  &p.search, &p.hash}) {
    // After this loop all eight optionals hold a value, which the plain dereferences below rely
    // on.
    if (!*f) *f = "*";
  }
  // A port that is the default of a special scheme is stored as empty: "https" with "443" becomes
  // "". This has to happen before the port is compiled. A port left out is "*" by now, equals no
  // number and stays a wildcard.
  if (auto d = default_port(*p.protocol);
      d && is_special_scheme(*p.protocol) && *p.port == std::to_string(*d)) {
    p.port = "";
  }

  namespace up = url_pattern;
  auto components = std::make_shared<Components>();
  // Compiles into a local first, so `out` is assigned only on success; the first failure ends
  // creation with that component's error.
  auto run = [&](Component& out, const std::optional<std::string>& value,
                 const up::EncodingCallback& encode, const up::Options& options,
                 std::string_view what) -> Result<void> {
    auto c = VORLIX_TRY(compile(value, encode, options, what));
    out = std::move(c);
    return {};
  };
  const up::Options defaults = up::default_options();
  VORLIX_TRY(
      run(components->protocol, p.protocol, up::canonicalize_protocol, defaults, "protocol"));
  VORLIX_TRY(
      run(components->username, p.username, up::canonicalize_username, defaults, "username"));
  VORLIX_TRY(
      run(components->password, p.password, up::canonicalize_password, defaults, "password"));
  // The choice is made on the pattern text, before compiling, because the encoding callback is an
  // argument of the compilation.
  const bool ipv6 = is_ipv6_hostname_pattern(*p.hostname);
  VORLIX_TRY(run(components->hostname, p.hostname,
                 ipv6 ? up::EncodingCallback(up::canonicalize_ipv6_hostname)
                      : up::EncodingCallback(up::canonicalize_hostname),
                 up::hostname_options(), "hostname"));
  // canonicalize_port also takes an optional protocol, so it does not fit a one-argument callback
  // by itself. With no protocol passed, it drops no default port.
  auto canonical_port = [](std::string_view v) { return up::canonicalize_port(v); };
  VORLIX_TRY(run(components->port, p.port, canonical_port, defaults, "port"));
  // Case-insensitivity reaches only the pathname, search and hash; the components compiled above
  // keep the default options whatever the caller asked for.
  up::Options compile_options = defaults;
  compile_options.ignore_case = ignore_case;
  // Reads the compiled protocol, so the protocol must be compiled before this point. The answer
  // selects both the pathname's encoding and its options.
  if (up::matches_special_scheme(components->protocol)) {
    up::Options path_options = up::pathname_options();
    path_options.ignore_case = ignore_case;
    VORLIX_TRY(
        run(components->pathname, p.pathname, up::canonicalize_pathname, path_options, "pathname"));
  } else {
    VORLIX_TRY(run(components->pathname, p.pathname, up::canonicalize_opaque_pathname,
                   compile_options, "pathname"));
  }
  VORLIX_TRY(run(components->search, p.search, up::canonicalize_search, compile_options, "search"));
  VORLIX_TRY(run(components->hash, p.hash, up::canonicalize_hash, compile_options, "hash"));
  return UrlPattern(std::move(components));
}

Result<std::optional<UrlPatternResult>> UrlPattern::exec(
    const UrlPatternInput& input, std::optional<std::string_view> base_url) const {
  using Nothing = std::optional<UrlPatternResult>;
  std::vector<UrlPatternInput> inputs{input};
  Strings strings;
  if (const auto* init = std::get_if<UrlPatternInit>(&input)) {
    if (base_url) {
      return fail("a base URL goes into the dictionary (base_url), not beside it");
    }
    // Empty strings as defaults make components missing from the dictionary match as "", in
    // contrast to creation, where they become "*".
    const UrlPatternInit empty{"", "", "", "", "", "", "", "", std::nullopt};
    auto processed = url_pattern::process_init(*init, url_pattern::InitType::url, empty);
    // A dictionary that does not canonicalise cannot be a URL: no match.
    if (!processed) return Nothing{};
    strings = {*processed->protocol, *processed->username, *processed->password,
               *processed->hostname, *processed->port,     *processed->pathname,
               *processed->search,   *processed->hash};
  } else {
    std::optional<Url> base;
    if (base_url) {
      auto parsed = Url::parse(*base_url);
      // A base URL that does not parse is reported as no match, not as an error, just like a bad
      // input URL below.
      if (!parsed) return Nothing{};
      base = std::move(*parsed);
      inputs.emplace_back(std::string(*base_url));
    }
    auto url = Url::parse(std::get<std::string>(input), base ? &*base : nullptr);
    if (!url) return Nothing{};
    strings = strings_of(*url);
  }
  auto result = match_strings(*components_, strings);
  // The inputs are attached only to a real match; an error or an empty result passes through
  // untouched.
  if (result && result->has_value()) (*result)->inputs = std::move(inputs);
  return result;
}

Result<bool> UrlPattern::test(const UrlPatternInput& input,
                              std::optional<std::string_view> base_url) const {
  auto r = VORLIX_TRY(exec(input, base_url));
  return r.has_value();
}

// Skips parsing, since the caller already holds a Url, and folds an execution error into false;
// use test or exec when the two must be told apart.
bool UrlPattern::matches(const Url& url) const {
  auto r = match_strings(*components_, strings_of(url));
  return r && r->has_value();
}

// These accessors return references into the shared components, valid as long as some copy of this
// pattern is alive.
const std::string& UrlPattern::protocol() const { return components_->protocol.pattern_string; }
const std::string& UrlPattern::username() const { return components_->username.pattern_string; }
const std::string& UrlPattern::password() const { return components_->password.pattern_string; }
const std::string& UrlPattern::hostname() const { return components_->hostname.pattern_string; }
const std::string& UrlPattern::port() const { return components_->port.pattern_string; }
const std::string& UrlPattern::pathname() const { return components_->pathname.pattern_string; }
const std::string& UrlPattern::search() const { return components_->search.pattern_string; }
const std::string& UrlPattern::hash() const { return components_->hash.pattern_string; }

bool UrlPattern::has_regexp_groups() const {
  const Components& c = *components_;
  for (const auto* comp : {&c.protocol, &c.username, &c.password, &c.hostname, &c.port, &c.pathname,
                           &c.search, &c.hash}) {
    if (comp->has_regexp_groups) return true;
  }
  return false;
}

}  // namespace vorlix
