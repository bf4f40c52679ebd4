#pragma once
// Unpredictable bytes from the kernel's generator, for secrets and for
// identifiers a page must not be able to guess.
#include <cstdint>
#include <span>

#include "base/error.hpp"

namespace vorlix {

// Fills `out`; fails only when the kernel gives nothing (the error names why).
Result<void> fill_random(std::span<std::uint8_t> out);

}  // namespace vorlix
