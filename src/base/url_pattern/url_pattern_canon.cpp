// Follows the URL Pattern Standard: https://urlpattern.spec.whatwg.org/
#include "base/url_pattern/url_pattern_canon.hpp"

#include "base/url/url.hpp"

namespace vorlix::url_pattern {
namespace {

std::string without_tab_or_newline(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    if (c != '\t' && c != '\n' && c != '\r') out += c;
  }
  return out;
}

// Percent-encodes every byte of `s` that `in_set` selects, plus every byte of
// a non-ASCII code point (all the URL Standard's sets include those).
template <class InSet>
std::string percent_encode(std::string_view s, InSet in_set) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : s) {
    const auto b = static_cast<unsigned char>(ch);
    if (b >= 0x7F || b < 0x20 || in_set(ch)) {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 0xF];
    } else {
      out += ch;
    }
  }
  return out;
}

bool in_userinfo_set(char c) {
  return std::string_view(" \"#<>?`{}/:;=@[\\]^|").find(c) != std::string_view::npos;
}
bool in_special_query_set(char c) {
  return std::string_view(" \"#<>'").find(c) != std::string_view::npos;
}
bool in_fragment_set(char c) {
  return std::string_view(" \"<>`").find(c) != std::string_view::npos;
}

bool is_ascii_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

Error invalid(std::string_view component, std::string_view value) {
  return Error{"invalid URL pattern: \"" + std::string(value) + "\" is not a valid " +
               std::string(component)};
}

}  // namespace

Result<std::string> canonicalize_protocol(std::string_view value) {
  if (value.empty()) return std::string();
  std::string v = without_tab_or_newline(value);
  // The URL parser drops leading C0 controls and spaces before the scheme.
  std::size_t start = 0;
  while (start < v.size() && static_cast<unsigned char>(v[start]) <= 0x20) ++start;
  v.erase(0, start);
  if (v.empty() || !is_ascii_alpha(v[0])) return std::unexpected(invalid("protocol", value));
  std::string out;
  for (char c : v) {
    if (!is_ascii_alpha(c) && !is_ascii_digit(c) && c != '+' && c != '-' && c != '.') {
      return std::unexpected(invalid("protocol", value));
    }
    out += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  }
  return out;
}

Result<std::string> canonicalize_username(std::string_view value) {
  return percent_encode(value, in_userinfo_set);
}

Result<std::string> canonicalize_password(std::string_view value) {
  return percent_encode(value, in_userinfo_set);
}

Result<std::string> canonicalize_hostname(std::string_view value) {
  if (value.empty()) return std::string();
  // The URL parser's hostname state with a state override: the host ends at
  // the first "/", "?", "#" or "\"; a ":" outside brackets is a failure.
  const std::string v = without_tab_or_newline(value);
  std::string buffer;
  bool inside_brackets = false;
  for (char c : v) {
    if (c == ':' && !inside_brackets) return std::unexpected(invalid("hostname", value));
    if (c == '/' || c == '?' || c == '#' || c == '\\') break;
    if (c == '[') inside_brackets = true;
    if (c == ']') inside_brackets = false;
    buffer += c;
  }
  // "@" is a forbidden host code point; refusing it here keeps the URL
  // parser below from reading it as the end of credentials.
  if (buffer.empty() || buffer.find('@') != std::string::npos) {
    return std::unexpected(invalid("hostname", value));
  }
  auto url = Url::parse("https://" + buffer + "/");
  if (!url) return std::unexpected(invalid("hostname", value));
  return url->hostname();
}

Result<std::string> canonicalize_ipv6_hostname(std::string_view value) {
  std::string out;
  for (char c : value) {
    const bool hex = is_ascii_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex && c != '[' && c != ']' && c != ':') {
      return std::unexpected(invalid("IPv6 hostname", value));
    }
    out += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  }
  return out;
}

Result<std::string> canonicalize_port(std::string_view value,
                                      std::optional<std::string_view> protocol) {
  if (value.empty()) return std::string();
  // The URL parser's port state with a state override: leading digits are
  // the port, and whatever follows them is ignored.
  const std::string v = without_tab_or_newline(value);
  std::size_t end = 0;
  while (end < v.size() && is_ascii_digit(v[end])) ++end;
  if (end == 0) return std::unexpected(invalid("port", value));
  std::uint32_t port = 0;
  for (std::size_t i = 0; i < end; ++i) {
    port = port * 10 + static_cast<std::uint32_t>(v[i] - '0');
    if (port > 65535) return std::unexpected(invalid("port", value));
  }
  if (protocol) {
    if (auto d = default_port(*protocol); d && *d == port) return std::string();
  }
  return std::to_string(port);
}

Result<std::string> canonicalize_pathname(std::string_view value) {
  if (value.empty()) return std::string();
  const bool leading_slash = value.front() == '/';
  std::string modified = leading_slash ? "" : "/-";
  modified += value;
  auto dummy = VORLIX_TRY(Url::parse("https://dummy.invalid/"));
  dummy.set_pathname(modified);
  std::string result = dummy.pathname();
  if (!leading_slash) result.erase(0, std::min<std::size_t>(2, result.size()));
  return result;
}

Result<std::string> canonicalize_opaque_pathname(std::string_view value) {
  if (value.empty()) return std::string();
  // The URL parser's opaque path state: the path ends at "?" or "#", and
  // only C0 controls and non-ASCII are encoded.
  const std::string v = without_tab_or_newline(value);
  std::string path;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const char c = v[i];
    if (c == '?' || c == '#') break;
    if (c == ' ' && i + 1 < v.size() && (v[i + 1] == '?' || v[i + 1] == '#')) {
      path += "%20";
      continue;
    }
    path += percent_encode(std::string_view(&v[i], 1), [](char) { return false; });
  }
  return path;
}

Result<std::string> canonicalize_search(std::string_view value) {
  if (value.empty()) return std::string();
  return percent_encode(without_tab_or_newline(value), in_special_query_set);
}

Result<std::string> canonicalize_hash(std::string_view value) {
  if (value.empty()) return std::string();
  return percent_encode(without_tab_or_newline(value), in_fragment_set);
}

}  // namespace vorlix::url_pattern
