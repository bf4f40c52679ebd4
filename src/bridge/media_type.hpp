#pragma once
// The Content-Type values the scheme transport has to tell apart.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorlix::bridge {

// "type/subtype" in lower case, parameters checked for form and dropped;
// nothing when `value` is not a media type.
std::optional<std::string> media_type_essence(std::string_view value);

// An unsigned 32-bit decimal number: digits with an optional leading "+".
std::optional<std::uint32_t> parse_u32_decimal(std::string_view text);

}  // namespace vorlix::bridge
