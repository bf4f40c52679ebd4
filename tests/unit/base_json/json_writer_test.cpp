#include "base/json_writer.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

namespace vorlix::json {
namespace {

TEST(JsonWriter, EscapesWhatJsonRequires) {
  EXPECT_EQ(quote(""), R"("")");
  EXPECT_EQ(quote("a\"b\\c"), R"("a\"b\\c")");
  EXPECT_EQ(quote("\n\r\t\b\f"), R"("\n\r\t\b\f")");
  EXPECT_EQ(quote(std::string_view("\x00\x01\x1f", 3)), R"("\u0000\u0001\u001f")");
  EXPECT_EQ(quote("/'<>\x7f"), "\"/'<>\x7f\"");
  EXPECT_EQ(quote("Grüße, 世界 🎉"), "\"Grüße, 世界 🎉\"");
}

TEST(JsonWriter, ReplacesIllFormedUtf8SoTheOutputStaysValid) {
  EXPECT_EQ(quote("a\xff"
                  "b"),
            "\"a\xEF\xBF\xBD"
            "b\"");
  EXPECT_EQ(quote("\xed\xa0\x80"), "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"");  // a surrogate
  EXPECT_EQ(quote("\xc3"), "\"\xEF\xBF\xBD\"");                                  // cut short
  EXPECT_EQ(quote("\"\xff\n"), "\"\\\"\xEF\xBF\xBD\\n\"");
  EXPECT_TRUE(is_valid(quote("x\xff\xfe\"y")));
}

// The block scan must find one byte to escape at every offset of a block,
// in the tail after the last whole block, and must not take the bytes
// just outside the escaped range (space, DEL, bytes above 0x7f) for it.
TEST(JsonWriter, FindsALoneEscapeAtEveryOffset) {
  for (char special : {'"', '\\', '\n', '\x01', '\x1f', '\x00'}) {
    for (std::size_t n = 1; n <= 70; ++n) {
      for (std::size_t at = 0; at < n; ++at) {
        std::string text(n, 'a');
        text[at] = special;
        EXPECT_EQ(quote(text), nlohmann::json(text).dump()) << n << " " << at;
      }
    }
  }
  const std::string near = std::string(33, ' ') + "\x7f\x20~" + std::string(20, 'a') + "é";
  EXPECT_EQ(quote(near), "\"" + near + "\"");
}

// Dense mixtures, against a reference writer.
TEST(JsonWriter, MatchesAReferenceWriterOnRandomTexts) {
  std::mt19937 rng(7);
  const std::string alphabet = "abc \"\\\n\x01\x1f\x7f";
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    std::size_t n = rng() % 40;
    for (std::size_t i = 0; i < n; ++i) {
      std::size_t pick = rng() % (alphabet.size() + 2);
      if (pick < alphabet.size())
        text += alphabet[pick];
      else if (pick == alphabet.size())
        text += "é";
      else
        text += "€";
    }
    EXPECT_EQ(nlohmann::json::parse(quote(text)).get<std::string>(), text);
    EXPECT_EQ(quote(text), nlohmann::json(text).dump()) << text;
  }
}

// One literal of several parts is the literal of the parts joined, escapes
// and replaced bytes included, whichever part they sit in.
TEST(JsonWriter, QuoteJoinedEqualsTheQuoteOfTheJoinedText) {
  const std::vector<std::vector<std::string_view>> cases = {
      {},
      {"", ""},
      {"Hello, ", "Ada", "! ", "done."},
      {"a\"", "\\b", "\n\x01"},
      {"x\xff", "", "\xc3 cut", "€"},
      {std::string_view("\x00", 1), "12345678\"9"},
  };
  for (const auto& parts : cases) {
    std::string joined;
    for (auto part : parts) joined += part;
    std::string got;
    switch (parts.size()) {
      case 0:
        got = quote_joined({});
        break;
      case 2:
        got = quote_joined({parts[0], parts[1]});
        break;
      case 3:
        got = quote_joined({parts[0], parts[1], parts[2]});
        break;
      default:
        got = quote_joined({parts[0], parts[1], parts[2], parts[3]});
        break;
    }
    EXPECT_EQ(got, quote(joined)) << joined;
  }
}

TEST(JsonWriter, IsValidChecksWholeTexts) {
  EXPECT_TRUE(is_valid(R"({"a":[1,2,{"b":null}]})"));
  EXPECT_TRUE(is_valid("123456789012345678901234567890"));
  EXPECT_FALSE(is_valid("{"));
  EXPECT_FALSE(is_valid("[1] 2"));
  EXPECT_FALSE(is_valid(""));
}

}  // namespace
}  // namespace vorlix::json
