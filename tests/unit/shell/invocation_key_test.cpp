/*
 * Checks the form of a drawn invocation key and that two draws give different keys.
 */
#include "shell/invocation_key.hpp"

#include <gtest/gtest.h>

#include "base/z85.hpp"

namespace vorlix::shell {
namespace {

TEST(InvocationKey, SixteenBytesAsTwentyZ85Characters) {
  auto key = draw_invocation_key();
  ASSERT_TRUE(key.has_value()) << key.error().message;
  // Z85 writes 4 bytes as 5 characters, so 16 bytes make 20.
  EXPECT_EQ(key->size(), 20u);
  auto bytes = z85_decode(*key);
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(bytes->size(), kInvocationKeyBytes);
}

TEST(InvocationKey, EveryLaunchDrawsANewKey) {
  auto a = draw_invocation_key();
  auto b = draw_invocation_key();
  ASSERT_TRUE(a && b);
  EXPECT_NE(*a, *b);
}

}  // namespace
}  // namespace vorlix::shell
