#pragma once
// A reference to compiled-in RGBA pixels (8 bits per channel, rows top to
// bottom, no padding). It does not own the pixels.
#include <cstdint>
#include <span>

namespace vorlix {

struct RgbaImage {
  std::span<const std::uint8_t> rgba;  // width * height * 4 bytes
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

}  // namespace vorlix
