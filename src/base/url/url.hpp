// Follows the WHATWG URL Standard: https://url.spec.whatwg.org/
#pragma once
// WHATWG URL Standard: parsing, serialisation, the URL API getters and setters.
// Input is UTF-8; invalid UTF-8 is read as U+FFFD, as a browser decoding the
// same bytes would. Nothing here throws, and every input ends in a URL or an
// error value.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"

namespace vorlix {

class Url {
 public:
  // The basic URL parser without a state override. Fails with a message for
  // input the standard calls a failure.
  static Result<Url> parse(std::string_view input, const Url* base = nullptr);

  // URL API getters, exactly as the standard's URL interface returns them.
  std::string href() const;
  // The URL serialiser; href() is serialize(false).
  std::string serialize(bool exclude_fragment = false) const;
  std::string origin() const;    // ASCII serialisation; "null" for opaque origins
  std::string protocol() const;  // scheme + ":"
  std::string username() const;
  std::string password() const;
  std::string host() const;  // host[:port]
  std::string hostname() const;
  std::string port() const;  // "" when null
  std::string pathname() const;
  std::string search() const;  // "" or "?" + query
  std::string hash() const;    // "" or "#" + fragment

  // Raw components.
  const std::string& scheme() const { return scheme_; }
  std::optional<std::uint16_t> port_number() const { return port_; }
  bool has_host() const { return host_.has_value(); }
  bool has_opaque_path() const { return opaque_path_; }
  bool is_special() const;

  // URL API setters (the basic URL parser with a state override). Like the
  // standard's setters they leave the URL unchanged on invalid input.
  void set_href(std::string_view);  // replaces the URL when the input parses
  void set_protocol(std::string_view);
  void set_username(std::string_view);
  void set_password(std::string_view);
  void set_host(std::string_view);
  void set_hostname(std::string_view);
  void set_port(std::string_view);
  void set_pathname(std::string_view);
  void set_search(std::string_view);
  void set_hash(std::string_view);

  // The basic URL parser run on this URL with a state override, as the URL
  // Pattern canonicalisers use it. Unlike the setters, the input is taken as
  // it is (no ":" appended, no leading "?" or "#" removed, an empty port not
  // special) and a refused value is reported. States that would break the
  // URL's shape are refused too: host, hostname and path states on a URL with
  // an opaque path, the opaque path state on a URL without one, the port
  // state on a URL with an empty host or the file scheme. A
  // default-constructed Url is the standard's "new URL record" (empty scheme,
  // no host, empty path) that those canonicalisers start from.
  enum class StateOverride {
    scheme_start,
    host,
    hostname,
    port,
    path_start,
    opaque_path,
    query,
    fragment
  };
  Result<void> parse_with_state_override(std::string_view input, StateOverride state);

  bool operator==(const Url& o) const { return href() == o.href(); }

 private:
  bool cannot_have_credentials_or_port() const;

  std::string scheme_;
  std::string username_;
  std::string password_;
  std::optional<std::string> host_;  // serialised host
  std::optional<std::uint16_t> port_;
  bool opaque_path_ = false;
  std::vector<std::string> path_;  // one element holding the whole path when opaque
  std::optional<std::string> query_;
  std::optional<std::string> fragment_;
  friend struct UrlParser;
};

// The default port of a special scheme ("http" → 80), if it has one.
std::optional<std::uint16_t> default_port(std::string_view scheme);
bool is_special_scheme(std::string_view scheme);

// The URL Standard's "domain to ASCII": UTS #46 ToASCII through ICU with the
// standard's flags, then the empty-host and forbidden-code-point checks. Not
// strict: an all-ASCII domain is only lower-cased (its "xn--" labels are kept
// as written), as the standard now says. be_strict adds the STD3 rules and
// DNS length limits. Characters that newer Unicode tables map differently
// from the linked ICU are mapped the newer way (see url_idna.cpp).
Result<std::string> domain_to_ascii(std::string_view domain, bool be_strict = false);

}  // namespace vorlix
