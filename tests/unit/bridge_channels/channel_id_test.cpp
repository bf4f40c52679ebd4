/*
 * Runs channel_id_arg over a table of JSON values for one argument and compares either the number
 * read or the whole error text. Each row is spliced into a payload for the command listen, so the
 * expected message names that command and the argument. A separate test leaves the key out, where
 * the error has another form.
 */
#include "bridge/channel_id.hpp"

#include <gtest/gtest.h>

#include <string>

#include "channel_fixture.hpp"

namespace vorlix::bridge::testing {
namespace {

struct Case {
  const char* payload;  // the value of argument "onEvent"
  const char* error;    // empty: accepted
  // Compared only for accepted rows; refused rows leave it at 0.
  std::uint32_t id = 0;
};

class ChannelArgument : public ::testing::TestWithParam<Case> {};

TEST_P(ChannelArgument, ReadsOrRefusesWithTheExactText) {
  const Case& c = GetParam();
  // The row's text is pasted in as it is, so it must be JSON itself: the row 5 gives
  // {"onEvent":5}, and a string row brings its own quotes.
  const CommandRequest request =
      request_with("listen", std::string(R"({"onEvent":)") + c.payload + "}");
  auto id = channel_id_arg(Args(request), "onEvent");
  if (*c.error == '\0') {
    ASSERT_TRUE(id) << id.error().message;
    EXPECT_EQ(*id, c.id);
  } else {
    ASSERT_FALSE(id) << "accepted " << c.payload;
    EXPECT_EQ(id.error().message,
              std::string("invalid args `onEvent` for command `listen`: ") + c.error);
  }
}

// 4294967295 is the largest 32-bit value and passes, while 4294967296 is refused instead of
// wrapping to 0. Leading zeros stay decimal, so 007 gives 7. The prefix must stand at the very
// start and in the same case.
INSTANTIATE_TEST_SUITE_P(
    Table, ChannelArgument,
    ::testing::Values(
        Case{R"("__CHANNEL__:0")", "", 0}, Case{R"("__CHANNEL__:42")", "", 42},
        Case{R"("__CHANNEL__:007")", "", 7}, Case{R"("__CHANNEL__:4294967295")", "", 4294967295u},
        Case{R"("__CHANNEL__:")", "invalid channel ID"},
        Case{R"("__CHANNEL__:-1")", "invalid channel ID"},
        Case{R"("__CHANNEL__:+1")", "invalid channel ID"},
        Case{R"("__CHANNEL__:abc")", "invalid channel ID"},
        Case{R"("__CHANNEL__:12x")", "invalid channel ID"},
        Case{R"("__CHANNEL__: 1")", "invalid channel ID"},
        Case{R"("__CHANNEL__:4294967296")", "invalid channel ID"},
        Case{R"("__CHANNEL__")", "invalid channel string"}, Case{R"("")", "invalid channel string"},
        Case{R"("__channel__:1")", "invalid channel string"},
        Case{R"("x__CHANNEL__:1")", "invalid channel string"},
        Case{"5", "invalid channel value `5`, expected a string in the `__CHANNEL__:ID` format"},
        Case{"null",
             "invalid channel value `null`, expected a string in the `__CHANNEL__:ID` format"},
        Case{R"({"id":1})",
             "invalid channel value `{\"id\":1}`, expected a string in the "
             "`__CHANNEL__:ID` format"}));

TEST(ChannelArgumentMissing, IsTheUsualMissingKeyError) {
  const CommandRequest request = request_with("listen", "{}");
  auto id = channel_id_arg(Args(request), "onEvent");
  ASSERT_FALSE(id);
  EXPECT_EQ(id.error().message,
            "invalid args `onEvent` for command `listen`: command listen missing required key "
            "onEvent");
}

}  // namespace
}  // namespace vorlix::bridge::testing
