/*
 * Runs a table of startup ids through time_in_startup_id and compares each answer, where nullopt
 * means that the id carries no usable time.
 */
#include "platform/glib/startup_id.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace vorlix::platform::glib {
namespace {

TEST(StartupId, TheLaunchersTimeIsTheNumberAfterTheLastTime) {
  struct Case {
    const char* id;
    std::optional<std::uint32_t> time;
  };
  // 4294967295 is the largest 32-bit value; one more has to be refused, since cut to 32 bits it
  // would read as 0.
  const Case cases[] = {
      {"launcher-1234-host-vorlix-1_TIME8812345", 8812345u},
      {"_TIME42", 42u},
      {"a_TIME1_TIME2", 2u},  // the last one counts
      {"x_TIME4294967295", 4294967295u},
      {"x_TIME0", std::nullopt},  // no time
      {"x_TIME", std::nullopt},
      {"x_TIME12ab", std::nullopt},
      {"x_TIME-5", std::nullopt},
      {"x_TIME4294967296", std::nullopt},  // past 32 bits
      {"x_TIME 12", std::nullopt},
      {"no time here", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(time_in_startup_id(c.id), c.time) << c.id;
}

}  // namespace
}  // namespace vorlix::platform::glib
