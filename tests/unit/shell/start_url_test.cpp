/*
 * Runs resolve_start_url over a table of start locations and checks either the exact resulting
 * address or the refusal. Each row says whether a frontend URL is passed, and a row without an
 * expected address demands an error that mentions data URLs. The one test body serves both
 * outcomes and is repeated for each row under the row's name.
 */
#include "shell/start_url.hpp"

#include <gtest/gtest.h>

namespace vorlix::shell {
namespace {

// ASSERT macros need a function returning void, so a literal that does not parse is reported with
// EXPECT.
Url url(std::string_view text) {
  auto u = Url::parse(text);
  EXPECT_TRUE(u.has_value()) << text;
  return *u;
}

struct Case {
  const char* name;
  StartLocation location;
  bool with_frontend;
  const char* expected;  // nullptr: refused
};

class StartUrlTable : public ::testing::TestWithParam<Case> {};

TEST_P(StartUrlTable, Resolves) {
  const Case& c = GetParam();
  // The path has no trailing slash, so a relative page replaces `panel`: `settings.html` gives
  // `/settings.html`, not `/panel/settings.html`.
  const Url frontend = url("https://panel.vorlix.com/panel");
  auto got = resolve_start_url(c.location, c.with_frontend ? &frontend : nullptr);
  // A refused row ends here, since the checks further down read a value that `got` does not hold.
  if (!c.expected) {
    ASSERT_FALSE(got.has_value()) << c.name << ": " << got->href();
    EXPECT_NE(got.error().message.find("data URLs are not supported"), std::string::npos)
        << got.error().message;
    return;
  }
  ASSERT_TRUE(got.has_value()) << c.name << ": " << got.error().message;
  EXPECT_EQ(got->href(), c.expected) << c.name;
}

// The row name becomes part of the test name, so it has to be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    StartUrl, StartUrlTable,
    ::testing::Values(
        // The panel URL itself: nothing appended, no trailing slash.
        Case{"index", AppPath{"index.html"}, true, "https://panel.vorlix.com/panel"},
        Case{"other_page", AppPath{"settings.html"}, true,
             "https://panel.vorlix.com/settings.html"},
        Case{"nested_with_query", AppPath{"sub/page?x=1"}, true,
             "https://panel.vorlix.com/sub/page?x=1"},
        Case{"absolute_path", AppPath{"/root"}, true, "https://panel.vorlix.com/root"},
        Case{"index_without_frontend_url", AppPath{"index.html"}, false, "vorlix://localhost"},
        Case{"page_without_frontend_url", AppPath{"other.html"}, false,
             "vorlix://localhost/other.html"},
        Case{"external", ExternalUrl{url("https://example.com/a/b?c#d")}, true,
             "https://example.com/a/b?c#d"},
        Case{"custom_scheme", CustomUrl{url("myapp://thing/x")}, true, "myapp://thing/x"},
        Case{"data_external", ExternalUrl{url("data:text/html,hello")}, true, nullptr},
        Case{"data_custom", CustomUrl{url("data:text/plain,x")}, true, nullptr},
        Case{"data_as_app_path", AppPath{"data:text/html,x"}, true, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vorlix::shell
