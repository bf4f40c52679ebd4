// Follows the WHATWG URL Standard: https://url.spec.whatwg.org/
#pragma once
// Host parsing and serialisation for the URL parser: domains (through IDNA),
// IPv4, IPv6 and opaque hosts. Internal to base; the public face is url.hpp.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.hpp"

namespace vorlix::url_detail {

// The host parser. Returns the serialised host ("" for an empty host, IPv6 in
// brackets), or an error saying why the text is not a host.
Result<std::string> parse_host(std::string_view input, bool is_opaque);

std::optional<std::uint32_t> parse_ipv4(std::string_view input);
std::optional<std::array<std::uint16_t, 8>> parse_ipv6(std::string_view input);
std::string serialize_ipv4(std::uint32_t address);
std::string serialize_ipv6(const std::array<std::uint16_t, 8>& address);

// Whether the last label of a domain is a number, which makes the whole
// domain an IPv4 address (or a failure).
bool ends_in_a_number(std::string_view domain);

// "'x'" for a printable ASCII byte, "U+0009" otherwise, for error messages.
std::string describe_byte(unsigned char c);

bool is_forbidden_host_code_point(unsigned char c);
bool is_forbidden_domain_code_point(unsigned char c);

}  // namespace vorlix::url_detail
