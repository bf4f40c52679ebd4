// The UrlPattern API beyond the WPT data: error messages, group numbering
// around nested named groups, matches() on parsed URLs, and sharing a pattern
// between threads.
#include <gtest/gtest.h>

#include <thread>

#include "base/url/url.hpp"
#include "base/url_pattern/url_pattern.hpp"

namespace vorlix {
namespace {

// One pattern string that create() must refuse, with a fragment of the error message; the fragment
// is searched for, so the rest of the wording may change.
struct BadPattern {
  const char* pattern;
  const char* message_part;
};

class RejectedPattern : public ::testing::TestWithParam<BadPattern> {};

TEST_P(RejectedPattern, SaysWhatIsWrong) {
  auto p = UrlPattern::create(GetParam().pattern);
  ASSERT_FALSE(p) << GetParam().pattern;
  EXPECT_NE(p.error().message.find(GetParam().message_part), std::string::npos)
      << p.error().message;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RejectedPattern,
    ::testing::Values(BadPattern{"https://example.com/:id/:id", "duplicate group name \"id\""},
                      BadPattern{"https://example.com/(a", "unbalanced regular expression group"},
                      BadPattern{"https://example.com/*#(?a)", "starts with \"?\""},
                      BadPattern{"https://example.com/(a(b))", "capturing group inside"},
                      BadPattern{"https://example.com/:", "valid group name"},
                      BadPattern{"https://example.com/{a", "expected \"}\""},
                      BadPattern{"https://example.com/(\\q)", "invalid escape \\q"},
                      BadPattern{"/relative/path", "no base URL"},
                      BadPattern{"https://exa mple.com/", "not a valid hostname"},
                      BadPattern{"https://example.com:99999/", "not a valid port"}));

// The inner named group takes a capture number of its own: for /xy/second the captures in order
// are "xy", "x" and "second". Pairing names with captures by position would give b the value "x",
// so the nested capture has to be stepped over and must not appear in groups.
TEST(UrlPatternGroups, NamedGroupInsideARegexpDoesNotShiftLaterGroups) {
  auto p = UrlPattern::create(UrlPatternInit{.pathname = "/:a((?<inner>x)y)/:b"});
  ASSERT_TRUE(p) << p.error().message;
  auto r = p->exec(UrlPatternInit{.pathname = "/xy/second"});
  ASSERT_TRUE(r && r->has_value());
  const auto& groups = (*r)->pathname.groups;
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0], (std::pair<std::string, std::optional<std::string>>{"a", "xy"}));
  EXPECT_EQ(groups[1], (std::pair<std::string, std::optional<std::string>>{"b", "second"}));
}

struct UrlRow {
  const char* url;
  bool matches;
};

class RemoteGrantPattern : public ::testing::TestWithParam<UrlRow> {};

// Checks two entry points against one expectation: matches() on a parsed Url and test() on the raw
// text must agree, so a row fails if either gives a different answer.
TEST_P(RemoteGrantPattern, MatchesParsedUrls) {
  auto p = UrlPattern::create("https://*.vendor.example/panel/*");
  ASSERT_TRUE(p) << p.error().message;
  auto url = Url::parse(GetParam().url);
  ASSERT_TRUE(url) << GetParam().url;
  EXPECT_EQ(p->matches(*url), GetParam().matches) << GetParam().url;
  auto tested = p->test(std::string(GetParam().url));
  ASSERT_TRUE(tested);
  EXPECT_EQ(*tested, GetParam().matches);
}

// Several refused rows change one part of an accepted URL, such as port, scheme or path, so that a
// failure points at the component concerned. The last row matches because parsing resolves
// other/.. before the pattern sees the path, leaving /panel/x.
INSTANTIATE_TEST_SUITE_P(
    Rows, RemoteGrantPattern,
    ::testing::Values(UrlRow{"https://app.vendor.example/panel/x", true},
                      UrlRow{"https://APP.Vendor.Example:443/panel/x?y#z",
                             true},  // canonical host, default port
                      UrlRow{"https://app.vendor.example/panel/", true},
                      UrlRow{"https://vendor.example/panel/x", false},  // "*." needs a label
                      UrlRow{"https://app.vendor.example:8443/panel/x", false},
                      UrlRow{"http://app.vendor.example/panel/x", false},
                      UrlRow{"https://app.vendor.example/panelx", false},
                      UrlRow{"https://evil.example/app.vendor.example/panel/x", false},
                      UrlRow{"https://app.vendor.example.evil.example/panel/x", false},
                      UrlRow{"https://app.vendor.example/other/../panel/x", true}));

TEST(UrlPatternSharing, CopiesMatchFromSeveralThreadsAtOnce) {
  auto p = UrlPattern::create("https://example.com/items/:id(\\d+)");
  ASSERT_TRUE(p);
  auto yes = Url::parse("https://example.com/items/12345");
  // One letter among the digits is enough for a non-match, because \d+ has to cover the whole
  // segment.
  auto no = Url::parse("https://example.com/items/12a45");
  ASSERT_TRUE(yes && no);
  std::vector<std::thread> threads;
  std::atomic<int> wrong{0};
  for (int t = 0; t < 4; ++t) {
    // Every thread holds its own copy of the pattern but reads the same two Url objects by
    // reference, which stay alive until the joins below. The lambda is not mutable, so matches()
    // is called on a const copy.
    threads.emplace_back([copy = *p, &yes, &no, &wrong] {
      for (int i = 0; i < 500; ++i) {
        if (!copy.matches(*yes) || copy.matches(*no)) ++wrong;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace vorlix
