/*
 * Checks version parsing from both sides: well-formed text must give the expected fields and print
 * back unchanged, and malformed text must be refused with an error that quotes it. Each side is a
 * table run through one loop, so a new case is one more row.
 */
#include "base/semver.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vorlix {
namespace {

TEST(SemVer, ParsesAndPrints) {
  struct Case {
    std::string text;
    SemVer expect;
  };
  // The last row is the largest unsigned 64-bit number; the refusal table holds that number plus
  // one, so the two rows together pin the overflow limit.
  const Case cases[] = {
      {"1.0.0", {1, 0, 0, "", ""}},
      {"0.0.0", {0, 0, 0, "", ""}},
      {"10.20.30", {10, 20, 30, "", ""}},
      {"1.2.3-alpha", {1, 2, 3, "alpha", ""}},
      {"1.2.3-alpha.1.x-y", {1, 2, 3, "alpha.1.x-y", ""}},
      {"1.2.3-0", {1, 2, 3, "0", ""}},
      {"1.2.3+build.001", {1, 2, 3, "", "build.001"}},  // build metadata may have leading zeros
      {"1.2.3-rc.1+exp.sha.5114f85", {1, 2, 3, "rc.1", "exp.sha.5114f85"}},
      {"1.0.0-a+b-c", {1, 0, 0, "a", "b-c"}},
      {"18446744073709551615.0.0", {18446744073709551615u, 0, 0, "", ""}},
  };
  for (const auto& c : cases) {
    auto v = parse_semver(c.text);
    ASSERT_TRUE(v.has_value()) << c.text << ": " << v.error().message;
    EXPECT_EQ(*v, c.expect) << c.text;
    // Comparing with the source text catches a lost separator or a dropped leading zero, as in
    // build.001.
    EXPECT_EQ(to_string(*v), c.text);
  }
}

TEST(SemVer, RefusesMalformedText) {
  for (const char* t : {"",
                        "1",
                        "1.0",
                        "1.0.0.0",
                        "v1.0.0",
                        " 1.0.0",
                        "1.0.0 ",
                        "01.0.0",
                        "1.00.0",
                        "1.0.-1",
                        "1.0.0-",
                        "1.0.0+",
                        "1.0.0-a..b",
                        "1.0.0-01",
                        "1.0.0-a_b",
                        "1.0.0+a+b",
                        "a.b.c",
                        "1..0",
                        "18446744073709551616.0.0",
                        "1.0.0-é"}) {
    auto v = parse_semver(t);
    ASSERT_FALSE(v.has_value()) << t;
    // The quotes are part of the search, so the message must hold the whole input unaltered,
    // including the outer spaces of " 1.0.0" and "1.0.0 ".
    EXPECT_NE(v.error().message.find(std::string("\"") + t + "\""), std::string::npos)
        << v.error().message;
  }
}

}  // namespace
}  // namespace vorlix
