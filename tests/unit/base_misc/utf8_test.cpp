#include "base/utf8.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace vorlix {
namespace {

TEST(DecodeUtf8, TakesOneSequenceOrTheMaximalSubpartOfAnIllFormedOne) {
  struct Case {
    std::string_view bytes;
    bool valid;
    char32_t code_point;  // when valid
    std::size_t length;
  };
  const Case cases[] = {
      {"A", true, U'A', 1},
      {"\xC3\xA9", true, U'é', 2},
      {"\xE2\x82\xAC", true, U'€', 3},
      {"\xF0\x9F\x98\x80", true, U'\U0001F600', 4},
      {"\xF4\x8F\xBF\xBF", true, U'\U0010FFFF', 4},
      // Lead bytes that never start a sequence.
      {"\x80", false, 0, 1},
      {"\xC0\xAF", false, 0, 1},  // overlong '/'
      {"\xF5\x80\x80\x80", false, 0, 1},
      // The second byte's range: overlong, surrogate, past U+10FFFF.
      {"\xE0\x80\xAF", false, 0, 1},
      {"\xED\xA0\x80", false, 0, 1},
      {"\xF4\x90\x80\x80", false, 0, 1},
      // A sequence cut short takes what it had, as one replacement.
      {"\xE2\x82", false, 0, 2},
      {"\xE2\x82"
       "A",
       false, 0, 2},
      {"\xF0\x9F\x98", false, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    const Utf8Step step = decode_utf8(c.bytes, 0);
    EXPECT_EQ(step.valid, c.valid);
    EXPECT_EQ(step.length, c.length);
    if (c.valid) {
      EXPECT_EQ(step.code_point, c.code_point);
    }
  }
}

TEST(DecodeUtf8, ReadsFromTheGivenOffset) {
  const std::string_view text = "a\xC3\xA9z";
  EXPECT_EQ(decode_utf8(text, 1).code_point, U'é');
  EXPECT_EQ(decode_utf8(text, 3).code_point, U'z');
  EXPECT_FALSE(decode_utf8(text, 2).valid);  // a continuation byte alone
}

}  // namespace
}  // namespace vorlix
