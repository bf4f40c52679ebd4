// The bad-key line never carries the expected key, has a bounded length, and
// a page sending wrong keys in a loop cannot fill standard error.
#include "bridge/key_check.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vorlix::bridge {
namespace {

// Twenty bytes long, which is where the byte counts expected further down come from.
constexpr std::string_view kKey = "0123456789abcdefghij";
const std::string kPrefix = "vorlix: dropped a bridge request with a bad invocation key: ";

struct Presented {
  std::string name;
  std::string value;
};

// GoogleTest finds this by argument-dependent lookup. A failing row is then shown by its name, not
// by a dump of the object.
void PrintTo(const Presented& p, std::ostream* os) { *os << p.name; }

class BadKeyLineHidesTheKey : public ::testing::TestWithParam<Presented> {};

TEST_P(BadKeyLineHidesTheKey, NeverShowsTheKey) {
  const std::string line = bad_key_line(GetParam().value, kKey);
  // Searches for the whole key only; a partial match may be shown, as the near miss in the next
  // test is.
  EXPECT_EQ(line.find(kKey), std::string::npos) << line;
  EXPECT_LE(line.size(), kMaxBadKeyLine) << line;
  EXPECT_TRUE(line.starts_with(kPrefix)) << line;
  EXPECT_TRUE(line.ends_with("\n"));
  // The first newline must also be the last byte, so a newline in the presented value cannot start
  // a second line in the log.
  EXPECT_EQ(line.find('\n'), line.size() - 1) << "one line only";
}

// A std::string, so that the rows can join it to literals and other strings with +.
const std::string k(kKey);
// The rows place the key at the start, at the end, twice, and beyond 500 other bytes. The two huge
// rows test the length bound, once with bytes that grow when escaped.
INSTANTIATE_TEST_SUITE_P(Table, BadKeyLineHidesTheKey,
                         ::testing::Values(Presented{"merged", "attacker, " + k},
                                           Presented{"merged_after", k + ", x"},
                                           Presented{"prefixed", "x" + k},
                                           Presented{"suffixed", k + "x"},
                                           Presented{"repeated", k + k},
                                           Presented{"long_then_key", std::string(500, 'a') + k},
                                           Presented{"key_with_newline", "\n" + k + "\n"},
                                           Presented{"huge", std::string(100000, 'z')},
                                           Presented{"huge_escaped", std::string(10000, '\x01')},
                                           Presented{"empty", ""}),
                         [](const auto& info) { return info.param.name; });

TEST(BadKeyLine, ShowsWhatWasSentWhenItHoldsNoKey) {
  EXPECT_EQ(bad_key_line("guess", kKey), kPrefix + "\"guess\"\n");
  // Differs from the key in its last character only, so it is still shown in full.
  EXPECT_EQ(bad_key_line("attacker, 0123456789abcdefghiX", kKey),
            kPrefix + "\"attacker, 0123456789abcdefghiX\"\n");
  // Three bytes before the key plus its twenty give the 23 reported.
  EXPECT_EQ(bad_key_line("a, " + k, kKey),
            kPrefix + "(not shown: it contains the invocation key; 23 bytes)\n");
  // The cut is at 64 bytes of the value, and the note gives the full length of 70.
  EXPECT_EQ(bad_key_line(std::string(70, 'q'), kKey),
            kPrefix + "\"" + std::string(64, 'q') + "\" (first 64 of 70 bytes)\n");
}

TEST(BadKeyLog, BurstThenOneLinePerSecondAndACountOfTheRest) {
  BadKeyLog log;
  // Time is passed in by the caller, so the test moves the clock without sleeping.
  const auto t0 = BadKeyLog::Clock::time_point{} + std::chrono::hours(1);
  int written = 0;
  for (int i = 0; i < 1000; ++i)
    if (!log.admit("x", kKey, t0).empty()) ++written;
  // The burst works out at 32: 1000 calls leave 968 held back, the call at 500 ms makes 969, and
  // that is the count expected below.
  EXPECT_EQ(written, BadKeyLog::kBurst);
  // Half a second later nothing is let through yet; a second after, one line,
  // preceded by the count of the lines held back.
  EXPECT_EQ(log.admit("x", kKey, t0 + std::chrono::milliseconds(500)), "");
  const std::string next = log.admit("y", kKey, t0 + std::chrono::milliseconds(1000));
  EXPECT_EQ(next,
            "vorlix: 969 more requests with a bad invocation key were dropped without a line\n" +
                kPrefix + "\"y\"\n");
  // The line at 1000 ms used up the one allowed for that second, so this call is held back and
  // becomes the 1 in the next count.
  EXPECT_EQ(log.admit("z", kKey, t0 + std::chrono::milliseconds(1001)), "");
  // After a quiet minute the whole burst is available again, and no count.
  const auto later = t0 + std::chrono::minutes(1);
  EXPECT_EQ(log.admit("w", kKey, later),
            "vorlix: 1 more requests with a bad invocation key were dropped without a line\n" +
                kPrefix + "\"w\"\n");
  // Starts at one because the line just admitted belongs to the same burst. A minute of waiting
  // restores no more than the burst, not 60 lines.
  int again = 1;
  for (int i = 0; i < 100; ++i)
    if (!log.admit("x", kKey, later).empty()) ++again;
  EXPECT_EQ(again, BadKeyLog::kBurst);
}

}  // namespace
}  // namespace vorlix::bridge
