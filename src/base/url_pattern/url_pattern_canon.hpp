// Follows the URL Pattern Standard: https://urlpattern.spec.whatwg.org/
#pragma once
// The URL Pattern canonicalisers: each puts one component's text into the
// form the URL parser would give it, so that patterns and URLs compare alike.
// They are the encoding callbacks of the pattern parser and also process the
// dictionary inputs of test() and exec().
#include <optional>
#include <string>
#include <string_view>

#include "base/error.hpp"

namespace vorlix::url_pattern {

Result<std::string> canonicalize_protocol(std::string_view value);
Result<std::string> canonicalize_username(std::string_view value);
Result<std::string> canonicalize_password(std::string_view value);
Result<std::string> canonicalize_hostname(std::string_view value);
Result<std::string> canonicalize_ipv6_hostname(std::string_view value);
// With a protocol, the protocol's default port canonicalises to "".
Result<std::string> canonicalize_port(std::string_view value,
                                      std::optional<std::string_view> protocol = std::nullopt);
Result<std::string> canonicalize_pathname(std::string_view value);
Result<std::string> canonicalize_opaque_pathname(std::string_view value);
Result<std::string> canonicalize_search(std::string_view value);
Result<std::string> canonicalize_hash(std::string_view value);

}  // namespace vorlix::url_pattern
