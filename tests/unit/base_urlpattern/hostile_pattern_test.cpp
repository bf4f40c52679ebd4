// Patterns whose regular expressions backtrack catastrophically must end in
// an error (test/exec) or a non-match (matches), never in a hang.
#include <gtest/gtest.h>

#include <chrono>

#include "base/url/url.hpp"
#include "base/url_pattern/url_pattern.hpp"

namespace vorlix {
namespace {

struct Hostile {
  const char* pathname;
  std::string input_path;
};

class HostilePattern : public ::testing::TestWithParam<Hostile> {};

TEST_P(HostilePattern, GivesUpInsteadOfHanging) {
  const Hostile& h = GetParam();
  auto pattern = UrlPattern::create(UrlPatternInit{.pathname = h.pathname});
  ASSERT_TRUE(pattern) << pattern.error().message;
  const std::string url_text = "https://example.com" + h.input_path;
  auto url = Url::parse(url_text);
  ASSERT_TRUE(url);

  const auto start = std::chrono::steady_clock::now();
  auto tested = pattern->test(url_text);
  const bool matched = pattern->matches(*url);
  const auto elapsed = std::chrono::steady_clock::now() - start;

  ASSERT_FALSE(tested);
  EXPECT_NE(tested.error().message.find("too much work"), std::string::npos)
      << tested.error().message;
  EXPECT_FALSE(matched);
  // Exponential backtracking on these inputs would run for years; the bound
  // stops each match within seconds even on a slow, sanitised build.
  EXPECT_LT(elapsed, std::chrono::seconds(30));
}

INSTANTIATE_TEST_SUITE_P(
    Backtracking, HostilePattern,
    ::testing::Values(Hostile{"/((?:a+)+b)", "/" + std::string(40, 'a') + "c"},
                      Hostile{"/((?:a|a)*b)", "/" + std::string(60, 'a')},
                      Hostile{"/((?:(?:a*)*)*b)", "/" + std::string(40, 'a') + "!"},
                      Hostile{"/:x((?:\\w+\\s?)+$)", "/" + std::string(40, 'x') + "%21"}));

TEST(HostilePattern, SameShapeStillMatchesWhenTheInputIsBenign) {
  auto pattern = UrlPattern::create(UrlPatternInit{.pathname = "/((?:a+)+b)"});
  ASSERT_TRUE(pattern);
  auto r = pattern->exec(std::string("https://example.com/aaab"));
  ASSERT_TRUE(r) << r.error().message;
  ASSERT_TRUE(r->has_value());
  EXPECT_EQ((*r)->pathname.groups.at(0).second, "aaab");
}

// Deep nesting in a pattern is refused or compiled, but never recursed into
// until the stack runs out.
TEST(HostilePattern, DeepNestingDoesNotCrash) {
  const std::string classes =
      "/(" + std::string(100000, '[') + "a" + std::string(100000, ']') + ")";
  auto p = UrlPattern::create(UrlPatternInit{.pathname = classes});
  ASSERT_FALSE(p);
  EXPECT_NE(p.error().message.find("nested too deeply"), std::string::npos) << p.error().message;

  std::string groups = "/(";
  for (int i = 0; i < 20000; ++i) groups += "(?:";
  groups += "a";
  for (int i = 0; i < 20000; ++i) groups += ")";
  groups += ")";
  auto q = UrlPattern::create(UrlPatternInit{.pathname = groups});
  if (q) {
    auto r = q->test(std::string("https://example.com/a"));
    EXPECT_TRUE(!r || *r);
  }
}

}  // namespace
}  // namespace vorlix
