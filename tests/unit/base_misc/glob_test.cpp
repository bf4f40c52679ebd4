#include "base/glob.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vorlix {
namespace {

struct GlobCase {
  std::string pattern;
  std::string text;
  bool match;
};

TEST(GlobMatch, Table) {
  const GlobCase cases[] = {
      {"main", "main", true},
      {"main", "Main", false},   // case-sensitive
      {"main", "main2", false},  // whole text, not a prefix
      {"main", "xmain", false},
      {"*", "", true},
      {"*", "anything/with/slashes", true},
      {"https://example.com/*", "https://example.com/a/b/c?q=1", true},  // * crosses /
      {"https://example.com/*", "https://example.com", false},
      {"*.com", "a.b/c.com", true},
      {"?", "a", true},
      {"?", "", false},
      {"?", "ab", false},
      {"a?c", "a/c", true},  // ? matches / too
      {"[abc]x", "bx", true},
      {"[abc]x", "dx", false},
      {"[!abc]x", "dx", true},
      {"[^abc]x", "ax", false},
      {"[a-c]", "b", true},
      {"[a-c]", "B", false},
      {"[]]", "]", true},
      {"[[:digit:]]*", "7up", true},
      {"[[:digit:]]*", "up", false},
      {"a\\*", "a\\b", true},  // backslash is an ordinary character, * still a wildcard
      {"a\\*", "a*", false},
      {".*", ".hidden", true},  // no special treatment of leading dots
      {"", "", true},
      {"", "a", false},
      {"[abc", "[abc", true},  // unterminated bracket is literal for fnmatch
  };
  for (const auto& c : cases) {
    EXPECT_EQ(glob_match(c.pattern, c.text), c.match) << c.pattern << " vs " << c.text;
  }
}

TEST(GlobMatch, NulBytesNeverMatch) {
  using namespace std::string_literals;
  // If the text were cut at the NUL, "abc" would match "abc\0def".
  EXPECT_FALSE(glob_match("abc", "abc\0def"s));
  EXPECT_FALSE(glob_match("*", "a\0b"s));
  EXPECT_FALSE(glob_match("abc\0*"s, "abcdef"));
}

TEST(ValidateGlob, AcceptsWellFormedPatterns) {
  for (const char* p : {"", "main", "*", "a?b", "[abc]", "[!a-z]*", "[]]", "[!]]", "[[:alpha:]]",
                        "[[=a=]]", "[[.a.]]", "https://*.example.com/*", "[[]", "]"}) {
    EXPECT_TRUE(validate_glob(p).has_value()) << p;
  }
}

TEST(ValidateGlob, RefusesAndNamesTheFault) {
  using namespace std::string_literals;
  struct Bad {
    std::string pattern;
    std::string expect_in_message;
  };
  const Bad cases[] = {
      {"[abc", "never closed"},      {"a[", "never closed"},
      {"a\\[", "never closed"},  // backslash does not escape
      {"[]", "never closed"},    // the "]" right after "[" is a member
      {"[!]", "never closed"},       {"x[[:alpha:]", "never closed"},
      {"[[:alpha]", "unterminated"}, {"[[:bogus:]]", "unknown character class \"bogus\""},
      {"[[=a]", "unterminated"},     {"ab\0c"s, "NUL"},
  };
  for (const auto& c : cases) {
    auto r = validate_glob(c.pattern);
    ASSERT_FALSE(r.has_value()) << c.pattern;
    EXPECT_NE(r.error().message.find(c.expect_in_message), std::string::npos) << r.error().message;
    EXPECT_NE(r.error().message.find("invalid glob pattern"), std::string::npos);
  }
}

}  // namespace
}  // namespace vorlix
