#include "base/percent_encoding.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vorlix {
namespace {

// Every printable ASCII character, space first.
std::string printable_ascii() {
  std::string s;
  for (char c = 0x20; c < 0x7F; ++c) s += c;
  return s;
}

TEST(PercentEncoding, EachSetEncodesExactlyItsCharacters) {
  struct Row {
    EncodeSet set;
    const char* expected;
  };
  const Row rows[] = {
      {EncodeSet::c0_control,
       " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"
       "abcdefghijklmnopqrstuvwxyz{|}~"},
      {EncodeSet::fragment,
       "%20!%22#$%&'()*+,-./0123456789:;%3C=%3E?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_%"
       "60abcdefghijklmnopqrstuvwxyz{|}~"},
      {EncodeSet::query,
       "%20!%22%23$%&'()*+,-./0123456789:;%3C=%3E?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"
       "abcdefghijklmnopqrstuvwxyz{|}~"},
      {EncodeSet::special_query,
       "%20!%22%23$%&%27()*+,-./0123456789:;%3C=%3E?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"
       "abcdefghijklmnopqrstuvwxyz{|}~"},
      {EncodeSet::path,
       "%20!%22%23$%&'()*+,-./0123456789:;%3C=%3E%3F@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]%5E_%"
       "60abcdefghijklmnopqrstuvwxyz%7B|%7D~"},
      {EncodeSet::userinfo,
       "%20!%22%23$%&'()*+,-.%2F0123456789%3A%3B%3C%3D%3E%3F%40ABCDEFGHIJKLMNOPQRSTUVWXYZ%"
       "5B%5C%5D%5E_%60abcdefghijklmnopqrstuvwxyz%7B%7C%7D~"},
      {EncodeSet::component,
       "%20!%22%23%24%25%26'()*%2B%2C-.%2F0123456789%3A%3B%3C%3D%3E%3F%40ABCDEFGHIJKLMNOPQ"
       "RSTUVWXYZ%5B%5C%5D%5E_%60abcdefghijklmnopqrstuvwxyz%7B%7C%7D~"},
      {EncodeSet::form_urlencoded,
       "%20%21%22%23%24%25%26%27%28%29*%2B%2C-.%2F0123456789%3A%3B%3C%3D%3E%3F%"
       "40ABCDEFGHIJKLMNOPQRSTUVWXYZ%5B%5C%5D%5E_%60abcdefghijklmnopqrstuvwxyz%"
       "7B%7C%7D%7E"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(percent_encode(printable_ascii(), row.set), row.expected)
        << "set " << static_cast<int>(row.set);
    // C0 controls, DEL and every non-ASCII byte are in every set.
    EXPECT_EQ(percent_encode(std::string("\x00\x1f\x7f\xc3\xa9", 5), row.set), "%00%1F%7F%C3%A9");
  }
}

TEST(PercentEncoding, FormEncodingWritesSpaceAsPlus) {
  EXPECT_EQ(percent_encode("a b+c~", EncodeSet::form_urlencoded, true), "a+b%2Bc%7E");
}

TEST(PercentEncoding, DecodeToBytes) {
  EXPECT_EQ(percent_decode("%41%4a%4A"), "AJJ");
  // Anything that is not "%" + two hex digits stays as written.
  EXPECT_EQ(percent_decode("%"), "%");
  EXPECT_EQ(percent_decode("%4"), "%4");
  EXPECT_EQ(percent_decode("%zz%4g100%"), "%zz%4g100%");
  EXPECT_EQ(percent_decode("%%41"), "%A");
  EXPECT_EQ(percent_decode("%00"), std::string(1, '\0'));
  EXPECT_EQ(percent_decode("%FF%fe"), "\xff\xfe");
}

TEST(PercentEncoding, DecodeToUtf8ReplacesInvalidSequences) {
  EXPECT_EQ(percent_decode_utf8("%C3%A9t%C3%A9"), "\xc3\xa9t\xc3\xa9");
  const std::string fffd = "\xef\xbf\xbd";
  struct Row {
    const char* input;
    std::string expected;
  };
  const Row rows[] = {
      {"%FF", fffd},
      {"a%C3", "a" + fffd},                         // truncated at the end
      {"%C3a", fffd + "a"},                         // truncated before ASCII
      {"%E2%82", fffd},                             // maximal subpart is one replacement
      {"%E2%82%AC", "\xe2\x82\xac"},                // complete: EURO SIGN
      {"%C0%80", fffd + fffd},                      // overlong: two replacements
      {"%ED%A0%80", fffd + fffd + fffd},            // surrogate
      {"%F4%90%80%80", fffd + fffd + fffd + fffd},  // above U+10FFFF
      {"%F0%9F%98%80", "\xf0\x9f\x98\x80"},
      {"%EF%BB%BFx", "\xef\xbb\xbfx"},  // a BOM is kept
  };
  for (const Row& row : rows) {
    EXPECT_EQ(percent_decode_utf8(row.input), row.expected) << row.input;
  }
}

TEST(PercentEncoding, EncodeThenDecodeRoundTrips) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  for (int set = 0; set <= static_cast<int>(EncodeSet::form_urlencoded); ++set) {
    EXPECT_EQ(percent_decode(percent_encode(all, static_cast<EncodeSet>(set))), all) << set;
  }
  // Only the sets that encode "%" keep an existing escape as text.
  EXPECT_EQ(percent_decode(percent_encode("%41", EncodeSet::component)), "%41");
  EXPECT_EQ(percent_decode(percent_encode("%41", EncodeSet::path)), "A");
}

}  // namespace
}  // namespace vorlix
