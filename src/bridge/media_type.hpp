#pragma once
// The Content-Type values the scheme transport has to tell apart.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorlix::bridge {

// The type and subtype of a media type as written, its parameters checked for
// form and dropped. Both are compared without regard to ASCII case.
struct MediaType {
  std::string_view type;
  std::string_view subtype;
  // Whether this is `essence`, "type/subtype" in lower case.
  bool is(std::string_view essence) const;
  // "type/subtype" in lower case.
  std::string essence() const;
};

// Nothing when `value` is not a media type.
std::optional<MediaType> parse_media_type(std::string_view value);

// An unsigned 32-bit decimal number: digits with an optional leading "+".
std::optional<std::uint32_t> parse_u32_decimal(std::string_view text);

}  // namespace vorlix::bridge
