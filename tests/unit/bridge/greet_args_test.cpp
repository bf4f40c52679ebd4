/*
 * Drives two layers with requests built from JSON text: the dispatcher that answers application
 * commands, and the typed reader for command arguments. The greet tests pass a request through a
 * fake main thread and a reply channel, then compare the captured reply byte for byte, so wording
 * and quoting are part of the contract. The last test reads arguments directly and inspects the
 * returned errors without any channel. Requests come from the shared JSON helper, except in the
 * error table, which also needs payloads of plain bytes.
 */
#include <gtest/gtest.h>

#include "bridge/args.hpp"
#include "bridge/greet.hpp"
#include "fakes.hpp"

namespace vorlix::bridge {
namespace {

using testing_support::FakeMainThread;
using testing_support::json_request;

// Keeps the return value and the reply apart, because a command can be handled and still answer
// with an error. An empty reply means that nothing was delivered before the call returned.
struct Outcome {
  bool handled = false;
  std::optional<Reply> reply;
};

Outcome call_app(CommandRequest request) {
  FakeMainThread main;
  Outcome out;
  // The channel is built on the thread that counts as main, so a reply sent from this thread
  // arrives during the call. Posted tasks are never run here, so a handler that answered from a
  // worker would leave the reply empty.
  ReplyChannel channel([&](Reply r) { out.reply = std::move(r); }, main);
  out.handled = handle_application_command(request, channel);
  return out;
}

// Text expected after the name. With "Ada" the reply is "Hello, Ada! " followed by the greeting
// sentence, all inside one JSON string.
const std::string kSuffix = std::string("! ") + std::string(kGreetingSentence);

TEST(Greet, RepliesWithTheNameUnchanged) {
  // The names cover plain text, an empty name, characters that JSON must escape, and multi-byte
  // UTF-8. An empty name is valid and gives "Hello, ! " plus the sentence.
  for (std::string_view name : {"Ada", "", "Q \"quoted\"\nline", "Ωμέγα 世界"}) {
    // The additional member shows that unknown arguments are ignored instead of refused.
    std::string payload = "{\"name\":" + json::quote(name) + ",\"extra\":1}";
    auto out = call_app(json_request("greet", payload));
    ASSERT_TRUE(out.handled);
    ASSERT_TRUE(out.reply);
    EXPECT_EQ(out.reply->kind, Reply::Kind::ok_json);
    EXPECT_EQ(out.reply->body, json::quote("Hello, " + std::string(name) + kSuffix));
  }
}

// Matching is exact: case, surrounding spaces, a shorter prefix and a longer name all miss. A miss
// must also leave the channel unused, so no reply may appear.
TEST(Greet, OtherNamesAreNotHandled) {
  for (std::string key : {"Greet", "greet ", " greet", "gree", "greet2"}) {
    auto out = call_app(json_request(key, R"({"name":"x"})"));
    EXPECT_FALSE(out.handled) << key;
    EXPECT_FALSE(out.reply) << key;
  }
}

struct ArgCase {
  std::string payload;  // "raw:" prefix: a bytes payload
  std::string detail;
};

class GreetArgumentErrors : public testing::TestWithParam<ArgCase> {};

TEST_P(GreetArgumentErrors, ExplainTheArgument) {
  const auto& c = GetParam();
  CommandRequest r;
  r.key = r.command = "greet";
  // Drops the four characters of the marker, so "raw:abc" becomes the three bytes "abc". Anything
  // without the marker must be valid JSON, because the helper dereferences the parse result
  // unchecked.
  if (c.payload.starts_with("raw:"))
    r.payload = Bytes(c.payload.substr(4));
  else
    r.payload = testing_support::doc(c.payload);
  auto out = call_app(std::move(r));
  ASSERT_TRUE(out.handled);
  ASSERT_TRUE(out.reply);
  EXPECT_EQ(out.reply->kind, Reply::Kind::error);
  EXPECT_EQ(out.reply->body, json::quote("invalid args `name` for command `greet`: " + c.detail));
}

// A payload that is not an object counts as lacking the key, even when it holds the text "name",
// while a null value is a type error. Integers keep their digits beyond 64 bits; floating point
// values are printed in normalized form, so 1234.5e-2 appears as 12.345 and 1E+300 as 1e300.
INSTANTIATE_TEST_SUITE_P(
    Table, GreetArgumentErrors,
    testing::Values(
        ArgCase{"{}", "command greet missing required key name"},
        ArgCase{R"({"Name":"x"})", "command greet missing required key name"},
        ArgCase{"[\"x\"]", "command greet missing required key name"},
        ArgCase{"\"name\"", "command greet missing required key name"},
        ArgCase{"null", "command greet missing required key name"},
        ArgCase{
            "raw:abc",
            "command greet expected a value for key name but the IPC call used a bytes payload"},
        ArgCase{R"({"name":null})", "invalid type: null, expected a borrowed string"},
        ArgCase{R"({"name":true})", "invalid type: boolean `true`, expected a borrowed string"},
        ArgCase{R"({"name":false})", "invalid type: boolean `false`, expected a borrowed string"},
        ArgCase{R"({"name":42})", "invalid type: integer `42`, expected a borrowed string"},
        ArgCase{R"({"name":-42})", "invalid type: integer `-42`, expected a borrowed string"},
        ArgCase{R"({"name":18446744073709551615})",
                "invalid type: integer `18446744073709551615`, expected a borrowed string"},
        ArgCase{R"({"name":100000000000000000000000000000})",
                "invalid type: integer `100000000000000000000000000000`, expected a borrowed "
                "string"},
        ArgCase{R"({"name":-100000000000000000000000000000})",
                "invalid type: integer `-100000000000000000000000000000`, expected a borrowed "
                "string"},
        ArgCase{R"({"name":1.5})",
                "invalid type: floating point `1.5`, expected a borrowed string"},
        ArgCase{R"({"name":0.1})",
                "invalid type: floating point `0.1`, expected a borrowed string"},
        ArgCase{R"({"name":-2.5e-7})",
                "invalid type: floating point `-2.5e-7`, expected a borrowed string"},
        ArgCase{R"({"name":1.5e-7})",
                "invalid type: floating point `1.5e-7`, expected a borrowed string"},
        ArgCase{R"({"name":1e21})",
                "invalid type: floating point `1e21`, expected a borrowed string"},
        ArgCase{R"({"name":1E+300})",
                "invalid type: floating point `1e300`, expected a borrowed string"},
        ArgCase{R"({"name":-1.7976931348623157e308})",
                "invalid type: floating point `-1.7976931348623157e308`, expected a borrowed "
                "string"},
        ArgCase{R"({"name":5e-324})",
                "invalid type: floating point `5e-324`, expected a borrowed string"},
        ArgCase{R"({"name":1.0e5})",
                "invalid type: floating point `1e5`, expected a borrowed string"},
        ArgCase{R"({"name":1234.5e-2})",
                "invalid type: floating point `12.345`, expected a borrowed string"},
        ArgCase{R"({"name":[]})", "invalid type: sequence, expected a borrowed string"},
        ArgCase{R"({"name":{"a":1}})", "invalid type: map, expected a borrowed string"}));

TEST(Args, EmptyKeyAndOtherTypes) {
  auto r = json_request("cmd", R"({"s":"x","n":7,"neg":-1,"big":4294967296,"b":true,)"
                               R"("l":["a","b"],"bad":["a",1],"nul":null})");
  // One reader serves all the checks below, so a failed read must not disturb later ones.
  Args args(r);
  EXPECT_EQ(args.string("").error().message,
            "invalid args `` for command `cmd`: command cmd has an argument with no name with a "
            "non-optional value");
  EXPECT_EQ(*args.u32("n"), 7u);
  // An integer outside the range is an invalid value, while another JSON type is an invalid type.
  // 4294967296 is one above the highest u32, so it falls in the first group.
  EXPECT_EQ(args.u32("neg").error().message,
            "invalid args `neg` for command `cmd`: invalid value: integer `-1`, expected u32");
  EXPECT_EQ(args.u32("big").error().message,
            "invalid args `big` for command `cmd`: invalid value: integer `4294967296`, expected "
            "u32");
  EXPECT_EQ(args.u32("s").error().message,
            "invalid args `s` for command `cmd`: invalid type: string \"x\", expected u32");
  EXPECT_TRUE(*args.boolean("b"));
  EXPECT_EQ(*args.strings("l"), (std::vector<std::string>{"a", "b"}));
  // The error names the offending element, the integer 1, and not the array around it.
  EXPECT_EQ(args.strings("bad").error().message,
            "invalid args `bad` for command `cmd`: invalid type: integer `1`, expected a string");
  // Absent and null both succeed with an empty optional. The outer layer carries errors and the
  // inner one absence, hence the double dereference for a present string.
  EXPECT_EQ(*args.optional_string("absent"), std::nullopt);
  EXPECT_EQ(*args.optional_string("nul"), std::nullopt);
  EXPECT_EQ(**args.optional_string("s"), "x");
  EXPECT_EQ(args.value("l")->size(), 2u);
  EXPECT_EQ(args.value("missing").error().message,
            "invalid args `missing` for command `cmd`: command cmd missing required key missing");
}

}  // namespace
}  // namespace vorlix::bridge
