#pragma once
// Z85 (ZeroMQ RFC 32): 4 bytes <-> 5 printable characters.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"

namespace vorlix {

// Fails when the length is not a multiple of 4.
Result<std::string> z85_encode(std::span<const std::uint8_t> bytes);

// Fails when the length is not a multiple of 5, on a character outside the
// Z85 alphabet, and on a group whose value does not fit in 32 bits.
Result<std::vector<std::uint8_t>> z85_decode(std::string_view text);

}  // namespace vorlix
