#include "bridge/reply_script.hpp"

#include <gtest/gtest.h>

#include "base/json_writer.hpp"

namespace vorlix::bridge {
namespace {

// A JSON array text of exactly `size` bytes: [1,1,...] padded with spaces.
std::string array_of_size(std::size_t size) {
  std::string text = "[\"";
  text += std::string(size - 4, 'x');
  text += "\"]";
  return text;
}

TEST(ReplyScript, PlainUpTo10240Bytes) {
  std::string value = array_of_size(10240);
  EXPECT_EQ(callback_script(5, value), "window.__VORLIX_BRIDGE__.runCallback(5, " + value + ")");
}

TEST(ReplyScript, JsonParseFormAbove10240BytesForObjectsAndArrays) {
  std::string value = array_of_size(10241);
  EXPECT_EQ(callback_script(5, value),
            "window.__VORLIX_BRIDGE__.runCallback(5, JSON.parse('" + value + "'))");
  std::string object = "{\"a\":\"" + std::string(10241, 'y') + "\"}";
  EXPECT_TRUE(callback_script(1, object).starts_with(
      "window.__VORLIX_BRIDGE__.runCallback(1, JSON.parse('{"));
}

TEST(ReplyScript, LargeStringStaysPlain) {
  std::string value = json::quote(std::string(10239, 'z'));
  ASSERT_EQ(value.size(), 10241u);
  EXPECT_EQ(callback_script(9, value), "window.__VORLIX_BRIDGE__.runCallback(9, " + value + ")");
}

TEST(ReplyScript, EscapesBackslashApostropheAndLineBreaksInsideTheLiteral) {
  std::string value = "[\"a\\\\b\",\"it's\",\n\"" + std::string(10240, 'q') + "\"]";
  std::string script = callback_script(2, value);
  std::string expected_literal =
      "[\"a\\\\\\\\b\",\"it\\'s\",\\n\"" + std::string(10240, 'q') + "\"]";
  EXPECT_EQ(script,
            "window.__VORLIX_BRIDGE__.runCallback(2, JSON.parse('" + expected_literal + "'))");
}

TEST(ReplyScript, ChoosesCallbackByReplyKind) {
  EXPECT_EQ(reply_script(Reply::ok_json("{\"a\":1}"), 1, 2),
            R"(window.__VORLIX_BRIDGE__.runCallback(1, {"a":1}))");
  EXPECT_EQ(reply_script(Reply::error_message("no"), 1, 2),
            R"(window.__VORLIX_BRIDGE__.runCallback(2, "no"))");
  EXPECT_EQ(reply_script(Reply::ok_raw(std::string("\x00\x7f\xff", 3)), 1, 2),
            "window.__VORLIX_BRIDGE__.runCallback(1, [0,127,255])");
  EXPECT_EQ(reply_script(Reply::ok_raw(""), 1, 2), "window.__VORLIX_BRIDGE__.runCallback(1, [])");
}

TEST(ReplyScript, InvalidJsonCallsTheErrorCallback) {
  EXPECT_EQ(reply_script(Reply::ok_json("{nope"), 1, 2),
            "window.__VORLIX_BRIDGE__.runCallback(2, \"JSON error: syntax error while parsing "
            "object key - invalid literal; last read: '{no'; expected string literal at line 1, "
            "column 3\")");
  EXPECT_TRUE(reply_script(Reply::error_json(""), 1, 2)
                  .starts_with("window.__VORLIX_BRIDGE__.runCallback(2, \"JSON error: "));
}

TEST(ReplyScript, RawBytesAboveTheThresholdUseTheParseForm) {
  std::string bytes(4000, '\x07');  // "[7,7,...]" is 8001 bytes; 6000 make 12001
  EXPECT_TRUE(reply_script(Reply::ok_raw(bytes), 1, 2).find("JSON.parse") == std::string::npos);
  bytes.assign(6000, '\x07');
  EXPECT_TRUE(reply_script(Reply::ok_raw(bytes), 1, 2).find("JSON.parse('[7,7") !=
              std::string::npos);
}

}  // namespace
}  // namespace vorlix::bridge
