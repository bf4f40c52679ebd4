#include "base/z85.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace vorlix {
namespace {

const std::vector<std::uint8_t> kHello = {0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B};

TEST(Z85, RfcTestVector) {
  auto text = z85_encode(kHello);
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(*text, "HelloWorld");
  auto bytes = z85_decode("HelloWorld");
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(*bytes, kHello);
}

TEST(Z85, EmptyAndExtremes) {
  EXPECT_EQ(z85_encode({}).value(), "");
  EXPECT_TRUE(z85_decode("").value().empty());
  EXPECT_EQ(z85_encode(std::vector<std::uint8_t>{0, 0, 0, 0}).value(), "00000");
  const std::vector<std::uint8_t> ones = {0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(z85_encode(ones).value(), "%nSc0");
  EXPECT_EQ(z85_decode("%nSc0").value(), ones);
}

TEST(Z85, RoundTripsSixteenRandomBytesAsTwentyCharacters) {
  std::mt19937 rng(42);
  for (int round = 0; round < 200; ++round) {
    std::vector<std::uint8_t> bytes(16);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
    auto text = z85_encode(bytes);
    ASSERT_TRUE(text.has_value());
    ASSERT_EQ(text->size(), 20u);
    EXPECT_EQ(z85_decode(*text).value(), bytes);
  }
}

TEST(Z85, RefusesBadLengths) {
  for (std::size_t n : {1u, 2u, 3u, 5u, 7u}) {
    auto r = z85_encode(std::vector<std::uint8_t>(n, 1));
    ASSERT_FALSE(r.has_value()) << n;
    EXPECT_NE(r.error().message.find("multiple of 4"), std::string::npos);
  }
  for (const char* t : {"H", "Hell", "HelloW", "HelloWorl"}) {
    auto r = z85_decode(t);
    ASSERT_FALSE(r.has_value()) << t;
    EXPECT_NE(r.error().message.find("multiple of 5"), std::string::npos);
  }
}

TEST(Z85, RefusesCharactersOutsideTheAlphabet) {
  using namespace std::string_literals;
  for (const std::string& t :
       {"Hell~"s, "Hello Worl"s, "\"ello"s, "Hell\0"s, "Hell\xC3"s, "hell,"s}) {
    auto r = z85_decode(t);
    ASSERT_FALSE(r.has_value()) << t;
    EXPECT_NE(r.error().message.find("invalid Z85 character"), std::string::npos);
  }
}

TEST(Z85, RefusesGroupsAboveThirtyTwoBits) {
  // "%nSc0" is 2^32 - 1; "%nSc1" is one more and "#####" far more.
  for (const char* t : {"%nSc1", "#####", "00000#####"}) {
    auto r = z85_decode(t);
    ASSERT_FALSE(r.has_value()) << t;
    EXPECT_NE(r.error().message.find("out of range"), std::string::npos);
  }
}

}  // namespace
}  // namespace vorlix
