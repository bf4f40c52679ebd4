// VORLIX_TRY carries every error up unchanged and yields the value otherwise;
// the code after a failing step must not run.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/error.hpp"

namespace vorlix {
namespace {

Result<int> number(bool ok) {
  if (!ok) return fail("no number");
  return 41;
}

Result<void> step(bool ok, int& ran) {
  ++ran;
  if (!ok) return fail("step failed");
  return {};
}

Result<int> add_one(bool ok, int& after) {
  const int n = VORLIX_TRY(number(ok));
  ++after;
  return n + 1;
}

Result<std::string> two_steps(bool first, bool second, int& ran) {
  VORLIX_TRY(step(first, ran));
  VORLIX_TRY(step(second, ran));
  return std::string("done");
}

// A move-only value comes out of the expected without a copy.
Result<std::unique_ptr<int>> boxed(int v) { return std::make_unique<int>(v); }
Result<int> unbox(int v) {
  std::unique_ptr<int> box = VORLIX_TRY(boxed(v));
  return *box;
}

TEST(Try, YieldsTheValueOrReturnsTheErrorBeforeTheRest) {
  int after = 0;
  EXPECT_EQ(add_one(true, after), 42);
  EXPECT_EQ(after, 1);
  auto failed = add_one(false, after);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message, "no number");
  EXPECT_EQ(after, 1);
}

TEST(Try, StopsAtTheFirstFailingVoidStep) {
  struct Case {
    bool first, second;
    int ran;
    const char* error;  // nullptr: success
  };
  for (const Case& c : {Case{true, true, 2, nullptr}, Case{false, true, 1, "step failed"},
                        Case{true, false, 2, "step failed"}}) {
    int ran = 0;
    auto r = two_steps(c.first, c.second, ran);
    EXPECT_EQ(ran, c.ran);
    if (c.error == nullptr) {
      ASSERT_TRUE(r);
      EXPECT_EQ(*r, "done");
    } else {
      ASSERT_FALSE(r);
      EXPECT_EQ(r.error().message, c.error);
    }
  }
}

TEST(Try, MovesAMoveOnlyValueOut) { EXPECT_EQ(unbox(7), 7); }

}  // namespace
}  // namespace vorlix
