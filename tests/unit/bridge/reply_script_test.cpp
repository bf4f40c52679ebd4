#include "bridge/reply_script.hpp"

#include <gtest/gtest.h>

#include "base/json_writer.hpp"
#include "bridge/page_call.hpp"
#include "unit/support/page_call_reader.hpp"

namespace vorlix::bridge {
namespace {

using test::page_call_summary;
using test::read_page_call;

// A JSON array text of exactly `size` bytes: ["xx...x"].
std::string array_of_size(std::size_t size) {
  std::string text = "[\"";
  text += std::string(size - 4, 'x');
  text += "\"]";
  return text;
}

TEST(PageCall, WritesTokenTargetAndBothValuesIntoOneJsonArgument) {
  EXPECT_EQ(page_call("0a1b", "runCallback", "5", R"({"a":1})"),
            R"(window.__VORLIX_IPC__.reply(["0a1b","runCallback",5,{"a":1}]))");
  // The token and the target are written as JSON strings, so no text of
  // theirs can end the argument.
  EXPECT_EQ(page_call("x\"]);alert(1);//", "t", "null", "null"),
            R"(window.__VORLIX_IPC__.reply(["x\"]);alert(1);//","t",null,null]))");
}

TEST(PageCall, PlainUpTo10240BytesThenJsonTextForObjectsAndArrays) {
  const std::string small = array_of_size(10240);
  EXPECT_EQ(read_page_call(page_call("t", "runCallback", "5", small))->mode, 0);
  // Above it, the value is a JSON string that the page's own code parses
  // after the token matched: nothing of the page (JSON.parse) runs first.
  for (const std::string& large :
       {array_of_size(10241), "{\"a\":\"" + std::string(10241, 'y') + "\"}",
        "[\"a\\\\b\",\"it's\",\n\"" + std::string(10240, 'q') + "\"]"}) {
    const std::string script = page_call("t", "runCallback", "5", large);
    EXPECT_EQ(script.find("JSON.parse"), std::string::npos);
    auto call = read_page_call(script);
    ASSERT_TRUE(call);
    EXPECT_EQ(call->mode, 1);
    EXPECT_EQ(call->value, nlohmann::json::parse(large));
  }
  // A large string is no object or array: it stays as it is.
  const std::string text = json::quote(std::string(10239, 'z'));
  EXPECT_EQ(read_page_call(page_call("t", "runCallback", "9", text))->mode, 0);
}

TEST(PageCall, BytesTravelAsHexForAnArrayBuffer) {
  const std::string script =
      page_call_bytes("t", "__channelMessage", "[9,0]", std::string("\x00\xff\x10", 3));
  EXPECT_EQ(script, R"(window.__VORLIX_IPC__.reply(["t","__channelMessage",[9,0],"00ff10",2]))");
}

TEST(ReplyScript, ChoosesCallbackByReplyKind) {
  EXPECT_EQ(page_call_summary(reply_script("t", Reply::ok_json("{\"a\":1}"), 1, 2)),
            R"(runCallback(1, {"a":1}))");
  EXPECT_EQ(page_call_summary(reply_script("t", Reply::error_message("no"), 1, 2)),
            R"(runCallback(2, "no"))");
  EXPECT_EQ(
      page_call_summary(reply_script("t", Reply::ok_raw(std::string("\x00\x7f\xff", 3)), 1, 2)),
      "runCallback(1, [0,127,255])");
  EXPECT_EQ(page_call_summary(reply_script("t", Reply::ok_raw(""), 1, 2)), "runCallback(1, [])");
  EXPECT_EQ(read_page_call(reply_script("0a1b", Reply::ok_raw(""), 1, 2))->document, "0a1b");
}

TEST(ReplyScript, InvalidJsonCallsTheErrorCallback) {
  EXPECT_EQ(page_call_summary(reply_script("t", Reply::ok_json("{nope"), 1, 2)),
            "runCallback(2, \"JSON error: syntax error while parsing "
            "object key - invalid literal; last read: '{no'; expected string literal at line 1, "
            "column 3\")");
  EXPECT_TRUE(page_call_summary(reply_script("t", Reply::error_json(""), 1, 2))
                  .starts_with("runCallback(2, \"JSON error: "));
}

TEST(ReplyScript, RawBytesAboveTheThresholdTravelAsJsonText) {
  std::string bytes(4000, '\x07');  // "[7,7,...]" is 8001 bytes; 6000 make 12001
  EXPECT_EQ(read_page_call(reply_script("t", Reply::ok_raw(bytes), 1, 2))->mode, 0);
  bytes.assign(6000, '\x07');
  auto call = read_page_call(reply_script("t", Reply::ok_raw(bytes), 1, 2));
  ASSERT_TRUE(call);
  EXPECT_EQ(call->mode, 1);
  EXPECT_EQ(call->value.size(), 6000u);
}

}  // namespace
}  // namespace vorlix::bridge
