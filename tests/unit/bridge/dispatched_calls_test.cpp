#include "bridge/dispatched_calls.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace vorlix::bridge {
namespace {

TEST(DispatchedCalls, APairRunsOncePerLoadOfAWebView) {
  DispatchedCalls calls;
  EXPECT_TRUE(calls.first_time("main", 1, 10, 11));
  EXPECT_FALSE(calls.first_time("main", 1, 10, 11));
  // Either id alone repeated is another call: ids are reused once a call ends.
  EXPECT_TRUE(calls.first_time("main", 1, 10, 12));
  EXPECT_TRUE(calls.first_time("main", 1, 9, 11));
  EXPECT_TRUE(calls.first_time("main", 1, 11, 10));
  // Another web view has its own calls.
  EXPECT_TRUE(calls.first_time("other", 1, 10, 11));
  // A new load starts afresh, and the old load's calls are forgotten.
  EXPECT_TRUE(calls.first_time("main", 2, 10, 11));
  EXPECT_FALSE(calls.first_time("main", 2, 10, 11));
  EXPECT_TRUE(calls.first_time("main", 2, 10, 12));
}

// The most recent kRemembered pairs are remembered, oldest forgotten first.
TEST(DispatchedCalls, RemembersTheMostRecentPairsOnly) {
  DispatchedCalls calls;
  constexpr auto n = static_cast<std::uint32_t>(DispatchedCalls::kRemembered);
  for (std::uint32_t i = 0; i < n; ++i) ASSERT_TRUE(calls.first_time("main", 1, i, ~i));
  for (std::uint32_t i = 0; i < n; ++i) ASSERT_FALSE(calls.first_time("main", 1, i, ~i)) << i;
  // Three more push out the three oldest, and only those.
  for (std::uint32_t i = n; i < n + 3; ++i) ASSERT_TRUE(calls.first_time("main", 1, i, ~i));
  for (std::uint32_t i = 0; i < 3; ++i) EXPECT_TRUE(calls.first_time("main", 1, i, ~i)) << i;
  // Re-recording those three pushed out 3..5; 6 onwards are still there.
  for (std::uint32_t i = 6; i < n + 3; ++i) ASSERT_FALSE(calls.first_time("main", 1, i, ~i)) << i;
  for (std::uint32_t i = 3; i < 6; ++i) EXPECT_TRUE(calls.first_time("main", 1, i, ~i)) << i;
}

TEST(DispatchedCalls, WebViewsThatMovedOnAreForgottenAtTheNextNewLoad) {
  std::map<std::string, LoadId, std::less<>> current = {{"a", 1}, {"b", 1}, {"c", 1}};
  DispatchedCalls calls([&](std::string_view label, LoadId load) {
    auto it = current.find(label);
    return it != current.end() && it->second == load;
  });
  for (const char* label : {"a", "b", "c"}) calls.first_time(label, 1, 1, 2);
  EXPECT_EQ(calls.webviews(), 3u);
  current.erase("b");  // closed
  current["c"] = 2;    // reloaded, no call since
  current["a"] = 2;
  EXPECT_TRUE(calls.first_time("a", 2, 1, 2));
  EXPECT_EQ(calls.webviews(), 1u);
}

}  // namespace
}  // namespace vorlix::bridge
