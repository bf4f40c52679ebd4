#pragma once
// An RGBA image held for page script (8 bits per channel, rows top to
// bottom, no padding).
#include <cstdint>
#include <string>

#include "base/error.hpp"
#include "shell/services/resource_table.hpp"

namespace vorlix::shell {

class ImageResource final : public Resource {
 public:
  // Checks that `rgba` holds exactly width * height * 4 bytes and that the
  // image is not empty.
  static Result<std::shared_ptr<ImageResource>> create(std::string rgba, std::uint32_t width,
                                                       std::uint32_t height);

  std::string_view kind() const override { return "image"; }
  const std::string& rgba() const { return rgba_; }
  std::uint32_t width() const { return width_; }
  std::uint32_t height() const { return height_; }

  ImageResource(std::string rgba, std::uint32_t width, std::uint32_t height)
      : rgba_(std::move(rgba)), width_(width), height_(height) {}

 private:
  std::string rgba_;
  std::uint32_t width_;
  std::uint32_t height_;
};

}  // namespace vorlix::shell
