// Follows the WHATWG URL Standard: https://url.spec.whatwg.org/
#include "base/url/url.hpp"

#include <array>
#include <utility>

#include "base/percent_encoding.hpp"
#include "base/url/url_parser.hpp"

namespace vorlix {
namespace {

// Holds the parts of a URL record that surround the parser: the table of special schemes, the
// serialiser, and the getters and setters. Components are stored already encoded, with the host in
// its serialised form, so the getters only join strings and add delimiters. Username and password
// are encoded and stored directly, and an empty port, query or fragment is simply reset. The other
// setters hand their text to UrlParser::run, mostly with this record and a start state, and drop
// any error it returns. Steps that append to a component need the old value cleared first, which
// the path, query and fragment setters do.
struct SpecialScheme {
  std::string_view name;
  // Null for "file", which is special but has no default port.
  std::optional<std::uint16_t> port;
};

constexpr std::array<SpecialScheme, 6> kSpecialSchemes = {{
    {"ftp", 21},
    {"file", std::nullopt},
    {"http", 80},
    {"https", 443},
    {"ws", 80},
    {"wss", 443},
}};

}  // namespace

bool is_special_scheme(std::string_view scheme) {
  for (const auto& s : kSpecialSchemes) {
    if (s.name == scheme) return true;
  }
  return false;
}

// Null has two meanings here: the scheme is not special, or it is "file". Use is_special_scheme to
// tell them apart.
std::optional<std::uint16_t> default_port(std::string_view scheme) {
  for (const auto& s : kSpecialSchemes) {
    if (s.name == scheme) return s.port;
  }
  return std::nullopt;
}

// The parser fills a local record, so a failure partway through yields only the error and no
// half-built URL.
Result<Url> Url::parse(std::string_view input, const Url* base) {
  Url url;
  VORLIX_TRY(UrlParser::run(input, base, url, std::nullopt));
  return url;
}

bool Url::is_special() const { return is_special_scheme(scheme_); }

// Covers a null host, an empty host and the file scheme: in these cases there is no authority to
// attach a username, password or port to.
bool Url::cannot_have_credentials_or_port() const {
  return !host_ || host_->empty() || scheme_ == "file";
}

std::string Url::serialize(bool exclude_fragment) const {
  std::string out = scheme_;
  out += ':';
  if (host_) {
    out += "//";
    // Either part alone is enough for the "@": an empty username with password "p" is written as
    // ":p@".
    if (!username_.empty() || !password_.empty()) {
      out += username_;
      if (!password_.empty()) {
        out += ':';
        out += password_;
      }
      out += '@';
    }
    out += *host_;
    if (port_) {
      out += ':';
      out += std::to_string(*port_);
    }
  } else if (!opaque_path_ && path_.size() > 1 && path_[0].empty()) {
    // Without this, a path starting with an empty segment would read back as
    // a host ("web+demo:/.//not-a-host/").
    out += "/.";
  }
  out += pathname();
  if (query_) {
    out += '?';
    out += *query_;
  }
  if (!exclude_fragment && fragment_) {
    out += '#';
    out += *fragment_;
  }
  return out;
}

std::string Url::href() const { return serialize(false); }

std::string Url::origin() const {
  if (scheme_ == "blob") {
    // A blob URL's origin is that of the URL it wraps, for web schemes only.
    auto inner = Url::parse(pathname());
    if (inner && (inner->scheme_ == "http" || inner->scheme_ == "https")) return inner->origin();
    return "null";
  }
  if (scheme_ == "ftp" || scheme_ == "http" || scheme_ == "https" || scheme_ == "ws" ||
      scheme_ == "wss") {
    // Credentials and path are left out; the port appears only when it is not the default.
    std::string out = scheme_ + "://" + host_.value_or(std::string());
    if (port_) out += ":" + std::to_string(*port_);
    return out;
  }
  return "null";
}

std::string Url::protocol() const { return scheme_ + ":"; }
std::string Url::username() const { return username_; }
std::string Url::password() const { return password_; }

std::string Url::host() const {
  if (!host_) return {};
  if (!port_) return *host_;
  return *host_ + ":" + std::to_string(*port_);
}

std::string Url::hostname() const { return host_.value_or(std::string()); }
std::string Url::port() const { return port_ ? std::to_string(*port_) : std::string(); }

std::string Url::pathname() const {
  if (opaque_path_) return path_.empty() ? std::string() : path_[0];
  std::string out;
  // Each segment brings its own leading slash, so {"a", ""} gives "/a/" and an empty list gives
  // "".
  for (const auto& segment : path_) {
    out += '/';
    out += segment;
  }
  return out;
}

std::string Url::search() const {
  if (!query_ || query_->empty()) return {};
  return "?" + *query_;
}

std::string Url::hash() const {
  if (!fragment_ || fragment_->empty()) return {};
  return "#" + *fragment_;
}

Result<void> Url::parse_with_state_override(std::string_view input, StateOverride state) {
  UrlState start = UrlState::scheme_start;
  switch (state) {
    case StateOverride::scheme_start:
      start = UrlState::scheme_start;
      break;
    case StateOverride::host:
    case StateOverride::hostname:
    case StateOverride::path_start:
      if (opaque_path_) return fail("the URL has an opaque path");
      start = state == StateOverride::host       ? UrlState::host
              : state == StateOverride::hostname ? UrlState::hostname
                                                 : UrlState::path_start;
      break;
    case StateOverride::port:
      // A port next to an empty host or on a file URL would not read back;
      // a URL without a host (a new record) keeps it out of its href.
      if (host_ && cannot_have_credentials_or_port()) return fail("this URL cannot have a port");
      start = UrlState::port;
      break;
    case StateOverride::opaque_path:
      // The opaque path state appends to path_[0], which in a list path is just the first segment.
      if (!opaque_path_) return fail("the URL does not have an opaque path");
      start = UrlState::opaque_path;
      break;
    case StateOverride::query:
      start = UrlState::query;
      break;
    case StateOverride::fragment:
      start = UrlState::fragment;
      break;
  }
  return UrlParser::run(input, nullptr, *this, start);
}

// Parses into a separate record and assigns only on success, so a failed parse cannot touch the
// current URL.
void Url::set_href(std::string_view value) {
  auto parsed = Url::parse(value);
  if (parsed) *this = std::move(*parsed);
}

// The scheme state commits its buffer only on reaching ":", hence the one added here. A value such
// as "https:x" ends at its own colon and the rest is not read.
void Url::set_protocol(std::string_view value) {
  std::string input(value);
  input += ':';
  (void)UrlParser::run(input, nullptr, *this, UrlState::scheme_start);
}

// Bypasses the parser and its input preparation, so invalid UTF-8 has to be replaced here before
// encoding.
void Url::set_username(std::string_view value) {
  if (cannot_have_credentials_or_port()) return;
  username_ = percent_encode(to_valid_utf8(value), EncodeSet::userinfo);
}

void Url::set_password(std::string_view value) {
  if (cannot_have_credentials_or_port()) return;
  password_ = percent_encode(to_valid_utf8(value), EncodeSet::userinfo);
}

void Url::set_host(std::string_view value) {
  if (opaque_path_) return;
  (void)UrlParser::run(value, nullptr, *this, UrlState::host);
}

void Url::set_hostname(std::string_view value) {
  if (opaque_path_) return;
  (void)UrlParser::run(value, nullptr, *this, UrlState::hostname);
}

void Url::set_port(std::string_view value) {
  if (cannot_have_credentials_or_port()) return;
  // The port state reports an error for empty text under an override, so clearing the port is
  // handled here.
  if (value.empty()) {
    port_.reset();
    return;
  }
  (void)UrlParser::run(value, nullptr, *this, UrlState::port);
}

void Url::set_pathname(std::string_view value) {
  if (opaque_path_) return;
  // The path state appends segments, so the old ones would otherwise stay in front of the new
  // path.
  path_.clear();
  (void)UrlParser::run(value, nullptr, *this, UrlState::path_start);
}

void Url::set_search(std::string_view value) {
  if (value.empty()) {
    query_.reset();
    return;
  }
  if (value.front() == '?') value.remove_prefix(1);
  // The query state appends to query_, so it must start empty. A lone "?" therefore leaves a query
  // that is present but empty.
  query_ = std::string();
  (void)UrlParser::run(value, nullptr, *this, UrlState::query);
}

void Url::set_hash(std::string_view value) {
  if (value.empty()) {
    fragment_.reset();
    return;
  }
  if (value.front() == '#') value.remove_prefix(1);
  // Emptied for the same reason as in set_search: the fragment state appends.
  fragment_ = std::string();
  (void)UrlParser::run(value, nullptr, *this, UrlState::fragment);
}

}  // namespace vorlix
