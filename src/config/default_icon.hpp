#pragma once
// The default window icon: 32 x 32 RGBA pixels compiled into the executable
// (default_icon.cpp, written by scripts/make-default-icon.py).
#include <array>
#include <cstdint>

#include "config/image.hpp"

namespace vorlix {

inline constexpr std::uint32_t kDefaultIconSize = 32;
extern const std::array<std::uint8_t, kDefaultIconSize * kDefaultIconSize * 4> kDefaultIconRgba;

// A view of kDefaultIconRgba; no copy is made.
RgbaImage default_window_icon();

}  // namespace vorlix
