// Follows the WHATWG URL Standard: https://url.spec.whatwg.org/
#include "base/url/url_parser.hpp"

#include <string>

#include "base/ascii.hpp"
#include "base/percent_encoding.hpp"
#include "base/url/url_host.hpp"

namespace vorlix {
namespace {

// Parses URL text with one state machine that walks the prepared input byte by byte and writes
// each component into the caller's record. A fresh parse starts at the scheme and moves on through
// authority, host, port, path, query and fragment, taking missing leading parts from the base URL.
// With a state override it starts at a given component of an existing record and usually stops
// once that component is done, which is how the setters work. Text gathers in a buffer shared by
// the states, so a state that hands over normally clears it first. The helpers above the machine
// classify characters, dot segments and Windows drive letters.
constexpr int kEof = -1;

// Takes an int so that kEof can be passed in; it falls in none of the ranges.
bool is_ascii_alpha(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(int c) { return c >= '0' && c <= '9'; }
bool is_ascii_alphanumeric(int c) { return is_ascii_alpha(c) || is_ascii_digit(c); }

// Escaped dots count as dots, so "%2E" cannot be used to keep a dot segment in the path.
bool is_single_dot(std::string_view s) { return s == "." || ascii_iequals(s, "%2e"); }
bool is_double_dot(std::string_view s) {
  return s == ".." || ascii_iequals(s, ".%2e") || ascii_iequals(s, "%2e.") ||
         ascii_iequals(s, "%2e%2e");
}

// Accepts both "C:" and "C|". The path state rewrites the second form to the first, which is why
// shorten_path needs to look only for the normalised one.
bool is_windows_drive_letter(std::string_view s) {
  return s.size() == 2 && is_ascii_alpha(static_cast<unsigned char>(s[0])) &&
         (s[1] == ':' || s[1] == '|');
}
bool is_normalized_windows_drive_letter(std::string_view s) {
  return is_windows_drive_letter(s) && s[1] == ':';
}
// The letter must be a whole segment: "C:" and "C:/x" match, "C:x" does not.
bool starts_with_windows_drive_letter(std::string_view s) {
  if (s.size() < 2 || !is_windows_drive_letter(s.substr(0, 2))) return false;
  if (s.size() == 2) return true;
  const char c = s[2];
  return c == '/' || c == '\\' || c == '?' || c == '#';
}

bool is_c0_or_space(char c) { return static_cast<unsigned char>(c) <= 0x20; }

// The input the state machine walks: surrounding C0 controls and spaces
// stripped (for a fresh parse only), tabs and newlines removed, and invalid
// UTF-8 replaced by U+FFFD so that bytes from the network cannot produce a URL
// that is not text.
std::string prepare_input(std::string_view input, bool strip) {
  if (strip) {
    while (!input.empty() && is_c0_or_space(input.front())) input.remove_prefix(1);
    while (!input.empty() && is_c0_or_space(input.back())) input.remove_suffix(1);
  }
  std::string out;
  out.reserve(input.size());
  for (char c : input) {
    if (c != '\t' && c != '\n' && c != '\r') out += c;
  }
  // Done after the removal, because dropping a tab or newline can bring the bytes on either side
  // together into a different sequence.
  if (!is_valid_utf8(out)) out = to_valid_utf8(out);
  return out;
}

// Removes the last segment, except that a file path consisting only of a drive letter keeps it:
// ".." cannot climb above "C:". An empty path stays empty.
void shorten_path(std::vector<std::string>& path, const std::string& scheme) {
  if (scheme == "file" && path.size() == 1 && is_normalized_windows_drive_letter(path[0])) return;
  if (!path.empty()) path.pop_back();
}

}  // namespace

// Changes url in place, so components stored before a failure remain. Url::parse therefore passes
// a fresh record, while the setters pass the live one.
Result<void> UrlParser::run(std::string_view raw_input, const Url* base, Url& url,
                            std::optional<UrlState> state_override) {
  const std::string input = prepare_input(raw_input, !state_override.has_value());
  // Signed, like p, because states step back from the first byte to -1.
  const auto size = static_cast<std::ptrdiff_t>(input.size());
  UrlState state = state_override.value_or(UrlState::scheme_start);
  std::string buffer;
  bool at_sign_seen = false;
  bool inside_brackets = false;
  bool password_token_seen = false;
  std::ptrdiff_t p = 0;

  // Bytes from 0x80 up come back positive and so cannot collide with kEof.
  auto at = [&](std::ptrdiff_t i) -> int {
    return i >= 0 && i < size ? static_cast<unsigned char>(input[static_cast<std::size_t>(i)])
                              : kEof;
  };
  // The text after the current byte, used to look ahead for a second slash.
  auto remaining = [&]() -> std::string_view {
    return p + 1 < size ? std::string_view(input).substr(static_cast<std::size_t>(p + 1))
                        : std::string_view();
  };
  // Like remaining(), but including the current byte.
  auto from_pointer = [&]() -> std::string_view {
    return p < size ? std::string_view(input).substr(static_cast<std::size_t>(p))
                    : std::string_view();
  };
  // Whether url's scheme is special, kept in step with every scheme change:
  // the states ask it for nearly every code point.
  bool url_special = is_special_scheme(url.scheme_);
  auto special = [&]() { return url_special; };
  auto set_scheme = [&](std::string scheme) {
    url.scheme_ = std::move(scheme);
    url_special = is_special_scheme(url.scheme_);
  };
  auto includes_credentials = [&]() { return !url.username_.empty() || !url.password_.empty(); };

  // Each round handles the byte at p, and the step at the bottom moves on. A state that does --p
  // therefore makes the next state see the same byte again.
  for (;;) {
    const int c = at(p);
    switch (state) {
      case UrlState::scheme_start:
        if (is_ascii_alpha(c)) {
          buffer += ascii_lower(static_cast<char>(c));  // c is ASCII here
          state = UrlState::scheme;
        } else if (!state_override) {
          state = UrlState::no_scheme;
          // Nothing has been consumed, so no_scheme starts at the first byte.
          --p;
        } else {
          return fail("the scheme must start with a letter");
        }
        break;

      case UrlState::scheme:
        if (is_ascii_alphanumeric(c) || c == '+' || c == '-' || c == '.') {
          buffer += ascii_lower(static_cast<char>(c));  // c is ASCII here
        } else if (c == ':') {
          if (state_override) {
            // A setter may not move between special and non-special schemes, since hosts and paths
            // are parsed differently for the two. This refusal and the next two return success and
            // leave the URL as it was.
            const bool buffer_special = is_special_scheme(buffer);
            if (special() != buffer_special) return {};
            // A file URL has no place for credentials or a port.
            if ((includes_credentials() || url.port_) && buffer == "file") return {};
            // A file URL with an empty host cannot change scheme, as the other special schemes
            // require a host.
            if (url.scheme_ == "file" && url.host_ && url.host_->empty()) return {};
          }
          set_scheme(buffer);
          if (state_override) {
            if (url.port_ && url.port_ == default_port(url.scheme_)) url.port_.reset();
            return {};
          }
          buffer.clear();
          if (url.scheme_ == "file") {
            state = UrlState::file;
          } else if (special() && base != nullptr && base->scheme_ == url.scheme_) {
            // With a base of the same special scheme, "http:x" is resolved as a relative URL.
            state = UrlState::special_relative_or_authority;
          } else if (special()) {
            state = UrlState::special_authority_slashes;
          } else if (remaining().starts_with('/')) {
            state = UrlState::path_or_authority;
            // Skips the slash that the lookahead has just seen.
            ++p;
          } else {
            url.opaque_path_ = true;
            // The opaque path state appends to path_[0], so that element has to exist.
            url.path_.assign(1, std::string());
            state = UrlState::opaque_path;
          }
        } else if (!state_override) {
          buffer.clear();
          state = UrlState::no_scheme;
          // What looked like a scheme was not one, as in "foo/bar": read everything again from the
          // first byte, which the step at the bottom of the loop brings p to.
          p = -1;
        } else {
          return fail("the scheme contains a character that is not allowed there");
        }
        break;

      case UrlState::no_scheme:
        if (base == nullptr) {
          return fail("the URL has no scheme (a relative URL needs a base URL)");
        }
        // An opaque path has no segments to resolve against, so only a fragment can be applied:
        // "#x" on "mailto:a" gives "mailto:a#x".
        if (base->opaque_path_ && c != '#') {
          return fail("a relative URL cannot be resolved against a URL with an opaque path");
        }
        if (base->opaque_path_ && c == '#') {
          set_scheme(base->scheme_);
          url.opaque_path_ = true;
          url.path_ = base->path_;
          url.query_ = base->query_;
          url.fragment_ = std::string();
          state = UrlState::fragment;
        } else if (base->scheme_ != "file") {
          state = UrlState::relative;
          --p;
        } else {
          state = UrlState::file;
          --p;
        }
        break;

      case UrlState::special_relative_or_authority:
        // Two slashes start a new authority; "http:/x" has only one and stays relative to the
        // base.
        if (c == '/' && remaining().starts_with('/')) {
          state = UrlState::special_authority_ignore_slashes;
          ++p;
        } else {
          state = UrlState::relative;
          --p;
        }
        break;

      case UrlState::path_or_authority:
        if (c == '/') {
          state = UrlState::authority;
        } else {
          state = UrlState::path;
          --p;
        }
        break;

      case UrlState::relative:
        // base is not null here: both states that lead to this one have checked it.
        set_scheme(base->scheme_);
        if (c == '/' || (special() && c == '\\')) {
          state = UrlState::relative_slash;
        } else {
          // Start from a copy of the base and replace only what the input gives. Empty input keeps
          // path and query, "?" replaces the query, and "#" keeps both. The base's fragment is not
          // copied.
          url.username_ = base->username_;
          url.password_ = base->password_;
          url.host_ = base->host_;
          url.port_ = base->port_;
          url.path_ = base->path_;
          url.query_ = base->query_;
          if (c == '?') {
            url.query_ = std::string();
            state = UrlState::query;
          } else if (c == '#') {
            url.fragment_ = std::string();
            state = UrlState::fragment;
          } else if (c != kEof) {
            url.query_.reset();
            shorten_path(url.path_, url.scheme_);
            state = UrlState::path;
            --p;
          }
        }
        break;

      case UrlState::relative_slash:
        if (special() && (c == '/' || c == '\\')) {
          // "//h2/x" takes only the scheme from the base.
          state = UrlState::special_authority_ignore_slashes;
        } else if (c == '/') {
          state = UrlState::authority;
        } else {
          // "/x" keeps the base's authority, while the path starts out empty.
          url.username_ = base->username_;
          url.password_ = base->password_;
          url.host_ = base->host_;
          url.port_ = base->port_;
          state = UrlState::path;
          --p;
        }
        break;

      case UrlState::special_authority_slashes:
        if (c == '/' && remaining().starts_with('/')) {
          state = UrlState::special_authority_ignore_slashes;
          ++p;
        } else {
          state = UrlState::special_authority_ignore_slashes;
          --p;
        }
        break;

      case UrlState::special_authority_ignore_slashes:
        // Skips any run of slashes and backslashes before the authority.
        if (c != '/' && c != '\\') {
          state = UrlState::authority;
          --p;
        }
        break;

      case UrlState::authority:
        if (c == '@') {
          // The earlier "@" turned out to belong to the credentials, so it is put back in escaped
          // form: in "a@b@h" the username becomes "a%40b".
          if (at_sign_seen) buffer.insert(0, "%40");
          at_sign_seen = true;
          for (std::size_t i = 0; i < buffer.size(); ++i) {
            // Only the first colon separates username from password. The flag outlives the buffer,
            // so after another "@" the text still goes to the password.
            if (buffer[i] == ':' && !password_token_seen) {
              password_token_seen = true;
              continue;
            }
            std::string& target = password_token_seen ? url.password_ : url.username_;
            percent_encode_append(target, std::string_view(buffer).substr(i, 1),
                                  EncodeSet::userinfo);
          }
          buffer.clear();
        } else if (c == kEof || c == '/' || c == '?' || c == '#' || (special() && c == '\\')) {
          if (at_sign_seen && buffer.empty()) {
            return fail("the URL has credentials but no host");
          }
          p -= static_cast<std::ptrdiff_t>(buffer.size()) + 1;
          buffer.clear();
          state = UrlState::host;
        } else {
          buffer += static_cast<char>(c);
        }
        break;

      case UrlState::host:
      case UrlState::hostname:
        // File hosts have rules of their own, such as dropping "localhost", so setters on a file
        // URL are sent to that state.
        if (state_override && url.scheme_ == "file") {
          --p;
          state = UrlState::file_host;
        } else if (c == ':' && !inside_brackets) {
          // Colons inside brackets belong to an IPv6 address and do not get here; this one ends
          // the host.
          if (buffer.empty()) return fail("the URL has a port but no host");
          if (state_override == UrlState::hostname) {
            return fail("a hostname cannot include a port");
          }
          auto host = VORLIX_TRY(url_detail::parse_host(buffer, !special()));
          // Stored before the port is read: a host setter given "h:x" changes the host even though
          // the port then fails.
          url.host_ = std::move(host);
          buffer.clear();
          state = UrlState::port;
        } else if (c == kEof || c == '/' || c == '?' || c == '#' || (special() && c == '\\')) {
          // Leaves the delimiter for path_start, which decides what it begins.
          --p;
          if (special() && buffer.empty()) return fail("the URL has no host");
          // Credentials or a port next to an empty host would not survive being written out and
          // parsed again.
          if (state_override && buffer.empty() && (includes_credentials() || url.port_)) {
            return fail("the host cannot be removed while the URL has credentials or a port");
          }
          auto host = VORLIX_TRY(url_detail::parse_host(buffer, !special()));
          url.host_ = std::move(host);
          buffer.clear();
          state = UrlState::path_start;
          if (state_override) return {};
        } else {
          if (c == '[') inside_brackets = true;
          if (c == ']') inside_brackets = false;
          buffer += static_cast<char>(c);
        }
        break;

      case UrlState::port:
        if (is_ascii_digit(c)) {
          buffer += static_cast<char>(c);
        } else if (c == kEof || c == '/' || c == '?' || c == '#' || (special() && c == '\\') ||
                   state_override) {
          // Under an override any non-digit ends the port, so a setter given "80x" stores 80. In a
          // fresh parse only a delimiter or the end does.
          if (!buffer.empty()) {
            std::uint32_t port = 0;
            for (char d : buffer) {
              port = port * 10 + static_cast<std::uint32_t>(d - '0');
              // Checked after each digit, so the sum stays at or below 65535 * 10 + 9 and cannot
              // overflow however long the digit run is.
              if (port > 65535) return fail("the port is out of range (above 65535)");
            }
            const auto value = static_cast<std::uint16_t>(port);
            if (default_port(url.scheme_) == value) {
              url.port_.reset();
            } else {
              url.port_ = value;
            }
            buffer.clear();
            if (state_override) return {};
          }
          // Reached only when no digit was read, since a stored port has already returned.
          if (state_override) return fail("the port is not a number");
          state = UrlState::path_start;
          --p;
        } else {
          return fail("the port contains a character that is not a digit");
        }
        break;

      case UrlState::file:
        set_scheme("file");
        url.host_ = std::string();
        if (c == '/' || c == '\\') {
          state = UrlState::file_slash;
        } else if (base != nullptr && base->scheme_ == "file") {
          url.host_ = base->host_;
          url.path_ = base->path_;
          url.query_ = base->query_;
          if (c == '?') {
            url.query_ = std::string();
            state = UrlState::query;
          } else if (c == '#') {
            url.fragment_ = std::string();
            state = UrlState::fragment;
          } else if (c != kEof) {
            url.query_.reset();
            // A new drive letter replaces the base path entirely, whereas other text replaces only
            // its last segment.
            if (!starts_with_windows_drive_letter(from_pointer())) {
              shorten_path(url.path_, url.scheme_);
            } else {
              url.path_.clear();
            }
            state = UrlState::path;
            --p;
          }
        } else {
          state = UrlState::path;
          --p;
        }
        break;

      case UrlState::file_slash:
        if (c == '/' || c == '\\') {
          state = UrlState::file_host;
        } else {
          if (base != nullptr && base->scheme_ == "file") {
            url.host_ = base->host_;
            if (!starts_with_windows_drive_letter(from_pointer()) && !base->path_.empty() &&
                is_normalized_windows_drive_letter(base->path_[0])) {
              url.path_.push_back(base->path_[0]);
            }
          }
          state = UrlState::path;
          --p;
        }
        break;

      case UrlState::file_host:
        if (c == kEof || c == '/' || c == '\\' || c == '?' || c == '#') {
          --p;
          if (!state_override && is_windows_drive_letter(buffer)) {
            // The "host" is a drive letter: it stays in the buffer and
            // becomes the first path segment.
            state = UrlState::path;
          } else if (buffer.empty()) {
            url.host_ = std::string();
            if (state_override) return {};
            state = UrlState::path_start;
          } else {
            auto host = VORLIX_TRY(url_detail::parse_host(buffer, !special()));
            if (host == "localhost") host.clear();
            url.host_ = std::move(host);
            if (state_override) return {};
            buffer.clear();
            state = UrlState::path_start;
          }
        } else {
          buffer += static_cast<char>(c);
        }
        break;

      case UrlState::path_start:
        if (special()) {
          state = UrlState::path;
          // A leading slash is consumed here because segments are stored without one; any other
          // byte is handed on to the path state.
          if (c != '/' && c != '\\') --p;
        } else if (!state_override && c == '?') {
          url.query_ = std::string();
          state = UrlState::query;
        } else if (!state_override && c == '#') {
          url.fragment_ = std::string();
          state = UrlState::fragment;
        } else if (c != kEof) {
          state = UrlState::path;
          if (c != '/') --p;
        } else if (state_override && !url.host_) {
          // Without a host, an emptied path still gets one empty segment, so the URL reads
          // "web+demo:/" and keeps a list path.
          url.path_.emplace_back();
        }
        break;

      case UrlState::path: {
        const bool slash = c == '/' || (special() && c == '\\');
        // Under an override "?" and "#" do not end the path; they are percent-encoded into the
        // segment instead.
        if (c == kEof || slash || (!state_override && (c == '?' || c == '#'))) {
          if (is_double_dot(buffer)) {
            shorten_path(url.path_, url.scheme_);
            // A path ending in ".." keeps its trailing slash: "/a/b/.." drops "b" and adds an
            // empty segment, giving "/a/".
            if (!slash) url.path_.emplace_back();
          } else if (is_single_dot(buffer) && !slash) {
            // Likewise "/a/." becomes "/a/". A "." followed by a slash adds nothing at all.
            url.path_.emplace_back();
          } else if (!is_single_dot(buffer)) {
            // "C|" becomes "C:" only as the first segment of a file path, the position in which
            // shorten_path protects it.
            if (url.scheme_ == "file" && url.path_.empty() && is_windows_drive_letter(buffer)) {
              buffer[1] = ':';
            }
            url.path_.push_back(std::move(buffer));
          }
          // Also puts the buffer back into a known state after the move above.
          buffer.clear();
          if (c == '?') {
            url.query_ = std::string();
            state = UrlState::query;
          }
          if (c == '#') {
            url.fragment_ = std::string();
            state = UrlState::fragment;
          }
        } else {
          const char ch = static_cast<char>(c);
          percent_encode_append(buffer, std::string_view(&ch, 1), EncodeSet::path);
        }
        break;
      }

      case UrlState::opaque_path:
        // A new record used with an override has no path element yet.
        if (url.path_.empty()) url.path_.emplace_back();
        if (c == '?') {
          url.query_ = std::string();
          state = UrlState::query;
        } else if (c == '#') {
          url.fragment_ = std::string();
          state = UrlState::fragment;
        } else if (c == ' ') {
          // A space just before the query or fragment is encoded, so that the
          // serialised path never ends in a space that reparsing would strip.
          const int next = at(p + 1);
          url.path_[0] += (next == '?' || next == '#') ? "%20" : " ";
        } else if (c != kEof) {
          const char ch = static_cast<char>(c);
          percent_encode_append(url.path_[0], std::string_view(&ch, 1), EncodeSet::c0_control);
        }
        break;

      case UrlState::query:
        // The query is collected raw and encoded in one go at its end. Under an override "#" does
        // not end it but is collected and encoded with the rest.
        if ((!state_override && c == '#') || c == kEof) {
          // An override can start here on a URL that has no query yet.
          if (!url.query_) url.query_ = std::string();
          percent_encode_append(*url.query_, buffer,
                                special() ? EncodeSet::special_query : EncodeSet::query);
          buffer.clear();
          if (c == '#') {
            url.fragment_ = std::string();
            state = UrlState::fragment;
          }
        } else if (c != kEof) {
          buffer += static_cast<char>(c);
        }
        break;

      case UrlState::fragment:
        // No byte ends a fragment, so a later "#" or "?" is simply part of it.
        if (c != kEof) {
          const char ch = static_cast<char>(c);
          if (!url.fragment_) url.fragment_ = std::string();
          percent_encode_append(*url.fragment_, std::string_view(&ch, 1), EncodeSet::fragment);
        }
        break;
    }
    // Tested after the state has run, so that the end of input is processed as kEof too. A state
    // that stepped back from the end leaves p below size, which gives the next state its own turn
    // at kEof.
    if (p >= size) break;
    ++p;
  }
  return {};
}

}  // namespace vorlix
