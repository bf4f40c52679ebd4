// Follows the URL Pattern Standard: https://urlpattern.spec.whatwg.org/
#include "base/url_pattern/url_pattern_init.hpp"

#include "base/url/url.hpp"
#include "base/url_pattern/url_pattern_canon.hpp"
#include "base/url_pattern/url_pattern_parser.hpp"

namespace vorlix::url_pattern {
namespace {

// Builds a complete set of components from a dictionary. process_init starts from the defaults,
// copies in what the base URL supplies for components the dictionary leaves open, and then
// overwrites with the dictionary's own values. For a URL these values are canonicalised; for a
// pattern they stay as text. Base URL text is escaped when it goes into a pattern, so that a
// literal "?" or "*" in it is not read as pattern syntax.
std::string process_base_url_string(std::string input, InitType type) {
  if (type != InitType::pattern) return input;
  return escape_pattern_string(input);
}

// One trailing ":" is accepted and dropped, so "https:" and "https" give the same result for both
// types.
Result<std::string> process_protocol(std::string_view value, InitType type) {
  if (value.ends_with(':')) value.remove_suffix(1);
  if (type == InitType::pattern) return std::string(value);
  return canonicalize_protocol(value);
}

Result<std::string> process_pathname(std::string_view value, std::string_view protocol,
                                     InitType type) {
  if (type == InitType::pattern) return std::string(value);
  // An empty protocol is treated like a special one, so the pathname is then canonicalised as a
  // normal path and not as an opaque one.
  if (protocol.empty() || is_special_scheme(protocol)) return canonicalize_pathname(value);
  return canonicalize_opaque_pathname(value);
}

Result<std::string> process_search(std::string_view value, InitType type) {
  if (value.starts_with('?')) value.remove_prefix(1);
  if (type == InitType::pattern) return std::string(value);
  return canonicalize_search(value);
}

Result<std::string> process_hash(std::string_view value, InitType type) {
  if (value.starts_with('#')) value.remove_prefix(1);
  if (type == InitType::pattern) return std::string(value);
  return canonicalize_hash(value);
}

bool is_absolute_pathname(std::string_view input, InitType type) {
  if (input.empty()) return false;
  if (input[0] == '/') return true;
  if (type == InitType::url) return false;
  if (input.size() < 2) return false;
  // In a pattern, "\/" and "{/" also begin with a literal slash, so "{/a}?" is absolute and is not
  // joined to the base path.
  return (input[0] == '\\' || input[0] == '{') && input[1] == '/';
}

std::string without_prefix(std::string s, char prefix) {
  if (!s.empty() && s.front() == prefix) s.erase(0, 1);
  return s;
}

// Assigns `value` processed by `process` (skipped for patterns) to `out`.
template <class F>
Result<void> set_processed(std::optional<std::string>& out, const std::string& value, InitType type,
                           F process) {
  if (type == InitType::pattern) {
    out = value;
    return {};
  }
  auto r = VORLIX_TRY(process(value));
  out = std::move(r);
  return {};
}

}  // namespace

Result<UrlPatternInit> process_init(const UrlPatternInit& init, InitType type,
                                    const UrlPatternInit& defaults) {
  UrlPatternInit result = defaults;
  // The base URL is used up here: its parts go into the other components and the result never
  // carries a base_url.
  result.base_url.reset();
  std::optional<Url> base;
  if (init.base_url) {
    auto parsed = Url::parse(*init.base_url);
    if (!parsed) {
      return fail("invalid URL pattern: the base URL \"" + *init.base_url +
                  "\" does not parse: " + parsed.error().message);
    }
    base = std::move(*parsed);
    // A base component is inherited only if the dictionary sets neither it nor the ones tested
    // before it. With only `search` given, protocol, hostname, port and pathname come from the
    // base, but the hash does not.
    const bool p = init.protocol.has_value();
    const bool h = init.hostname.has_value();
    const bool po = init.port.has_value();
    const bool u = init.username.has_value();
    const bool pw = init.password.has_value();
    const bool pa = init.pathname.has_value();
    const bool s = init.search.has_value();
    if (!p) result.protocol = process_base_url_string(base->scheme(), type);
    // Credentials of the base are inherited for URLs only. A pattern keeps the default, so it does
    // not silently demand the base's username or password.
    if (type != InitType::pattern && !p && !h && !po && !u) {
      result.username = process_base_url_string(base->username(), type);
    }
    if (type != InitType::pattern && !p && !h && !po && !u && !pw) {
      result.password = process_base_url_string(base->password(), type);
    }
    if (!p && !h) result.hostname = process_base_url_string(base->hostname(), type);
    if (!p && !h && !po) result.port = base->port();
    if (!p && !h && !po && !pa) {
      result.pathname = process_base_url_string(base->pathname(), type);
    }
    if (!p && !h && !po && !pa && !s) {
      result.search = process_base_url_string(without_prefix(base->search(), '?'), type);
    }
    if (!p && !h && !po && !pa && !s && !init.hash) {
      result.hash = process_base_url_string(without_prefix(base->hash(), '#'), type);
    }
  }
  // Protocol comes first because the port and pathname steps below read result.protocol, which may
  // hold the dictionary's value, the base's or the default.
  if (init.protocol) {
    auto r = VORLIX_TRY(process_protocol(*init.protocol, type));
    result.protocol = std::move(r);
  }
  if (init.username) {
    VORLIX_TRY(set_processed(result.username, *init.username, type, canonicalize_username));
  }
  if (init.password) {
    VORLIX_TRY(set_processed(result.password, *init.password, type, canonicalize_password));
  }
  if (init.hostname) {
    VORLIX_TRY(set_processed(result.hostname, *init.hostname, type, canonicalize_hostname));
  }
  if (init.port) {
    // The protocol lets a default port collapse: for a URL with "https", port "443" becomes "".
    const std::string protocol = result.protocol.value_or("");
    auto canon = [&](std::string_view v) { return canonicalize_port(v, protocol); };
    VORLIX_TRY(set_processed(result.port, *init.port, type, canon));
  }
  if (init.pathname) {
    std::string pathname = *init.pathname;
    // A relative path replaces what follows the last "/" of the base path: "c" against "/a/b"
    // gives "/a/c". The base part is escaped for patterns before joining, while the dictionary's
    // part keeps its syntax. An opaque base path has no directory to join to, so the value is then
    // used alone.
    if (base && !base->has_opaque_path() && !is_absolute_pathname(pathname, type)) {
      const std::string base_path = process_base_url_string(base->pathname(), type);
      if (const auto slash = base_path.rfind('/'); slash != std::string::npos) {
        pathname = base_path.substr(0, slash + 1) + pathname;
      }
    }
    auto r = VORLIX_TRY(process_pathname(pathname, result.protocol.value_or(""), type));
    result.pathname = std::move(r);
  }
  if (init.search) {
    auto r = VORLIX_TRY(process_search(*init.search, type));
    result.search = std::move(r);
  }
  if (init.hash) {
    auto r = VORLIX_TRY(process_hash(*init.hash, type));
    result.hash = std::move(r);
  }
  return result;
}

}  // namespace vorlix::url_pattern
