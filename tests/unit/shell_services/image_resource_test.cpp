// An image's size against its pixels, at the edges of 32-bit sizes: the byte
// count width * height * 4 can pass 64 bits, and a check that wrapped would
// let a huge size stand for a small buffer.
#include "shell/services/image_resource.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "service_call.hpp"
#include "shell/services/image_service.hpp"

namespace vorlix::shell {
namespace {

struct SizeCase {
  std::uint32_t width;
  std::uint32_t height;
  std::size_t bytes;
  std::string error;  // empty: accepted
};

class ImageSizeTable : public ::testing::TestWithParam<SizeCase> {};

TEST_P(ImageSizeTable, CreateChecksTheSizeWithoutWrapping) {
  const SizeCase& c = GetParam();
  auto image = ImageResource::create(std::string(c.bytes, '\x7f'), c.width, c.height);
  if (c.error.empty()) {
    ASSERT_TRUE(image.has_value()) << image.error().message;
    EXPECT_EQ((*image)->width(), c.width);
    EXPECT_EQ((*image)->height(), c.height);
    EXPECT_EQ((*image)->rgba().size(), c.bytes);
  } else {
    ASSERT_FALSE(image.has_value());
    EXPECT_EQ(image.error().message, c.error);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ImageSizeTable,
    ::testing::Values(
        SizeCase{2, 1, 8, ""},
        SizeCase{0xFFFFFFFF, 0xFFFFFFFF, 0,
                 "an image of 4294967295 x 4294967295 pixels is too large"},
        // 2^31 x 2^31 x 4 is 2^64: it wrapped to 0 and an empty buffer passed.
        SizeCase{0x80000000, 0x80000000, 0,
                 "an image of 2147483648 x 2147483648 pixels is too large"},
        // Their product times 4 wrapped to exactly 4: one pixel's bytes passed.
        SizeCase{2147549185, 2147418113, 4,
                 "an image of 2147549185 x 2147418113 pixels is too large"},
        // The largest byte count that fits 64 bits is a plain mismatch ...
        SizeCase{0xFFFFFFFF, 0x40000000, 4,
                 "an image of 4294967295 x 1073741824 pixels needs 18446744069414584320 RGBA "
                 "bytes, got 4"},
        // ... and one more row does not fit.
        SizeCase{0xFFFFFFFF, 0x40000001, 4,
                 "an image of 4294967295 x 1073741825 pixels is too large"},
        SizeCase{1, 0xFFFFFFFF, 4,
                 "an image of 1 x 4294967295 pixels needs 17179869180 RGBA "
                 "bytes, got 4"},
        SizeCase{0, 0xFFFFFFFF, 0,
                 "an image needs a width and a height of at least 1 pixel, got 0 x 4294967295"}),
    [](const ::testing::TestParamInfo<SizeCase>& info) {
      return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) + "with" +
             std::to_string(info.param.bytes) + "bytes";
    });

TEST(ImageService, AWrappingSizeIsRefusedAndNothingIsRegistered) {
  auto tables = std::make_shared<ResourceTables>();
  ImageService image{tables};
  const auto c =
      testing::call(image, "new", R"({"rgba":[1,2,3,4],"width":2147549185,"height":2147418113})");
  ASSERT_TRUE(c.handled);
  ASSERT_FALSE(c.ok());
  EXPECT_EQ(nlohmann::json::parse(c.body()),
            "an image of 2147549185 x 2147418113 pixels is too large");
  EXPECT_EQ(tables->size(), 0u);
}

}  // namespace
}  // namespace vorlix::shell
