// The standard's regular expressions are JavaScript ones; ICU differs in
// places. Each row is a JavaScript behaviour that a naive pass-through to
// ICU would get wrong.
#include <gtest/gtest.h>

#include "base/url_pattern/url_pattern_regex.hpp"

namespace vorlix::url_pattern {
namespace {

struct Row {
  const char* source;
  const char* input;
  bool matches;
};

class JsRegexSemantics : public ::testing::TestWithParam<Row> {};

TEST_P(JsRegexSemantics, MatchesAsJavaScriptWould) {
  const Row& row = GetParam();
  auto re = Regex::compile(row.source, false);
  ASSERT_TRUE(re) << re.error().message;
  auto r = re->exec(row.input);
  ASSERT_TRUE(r) << r.error().message;
  EXPECT_EQ(r->has_value(), row.matches) << row.source << " on \"" << row.input << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, JsRegexSemantics,
    ::testing::Values(Row{"^a$", "a\n", false},  // ICU's $ also matches before a final newline
                      Row{"^\\d$", "\xD9\xA3", false},  // U+0663: a digit to ICU, not to JavaScript
                      Row{"^\\d$", "7", true},          //
                      Row{"^\\w$", "\xC3\xA9", false},  // é is not a JavaScript word character
                      Row{"^\\s$", "\xEF\xBB\xBF", true},  // U+FEFF is JavaScript white space
                      Row{"^\\s$", "\xC2\x85", false},     // U+0085 is not
                      Row{"^.$", "\xC2\x85", true},        // and "." matches it
                      Row{"^.$", "\n", false},             //
                      Row{"^[^]$", "\n", true},            // [^] is any code point
                      Row{"^a[]$", "a", false},            // [] is nothing
                      Row{"^[[a-z]--a]$", "a", false},     // "v" flag set difference
                      Row{"^[[a-z]--a]$", "b", true},      //
                      Row{"^[\\d&&[0-1]]$", "1", true},    // "v" flag intersection
                      Row{"^[\\d&&[0-1]]$", "3", false},   //
                      Row{"^\\u{1F6B2}$", "\xF0\x9F\x9A\xB2", true},  // \u{...} escape
                      Row{"^\\x41\\u0042$", "AB", true},              //
                      Row{"^[\\D]$", "5", false},  // class escapes inside a class
                      Row{"^\\v$", "\x0B", true},  // ICU's \v is a class, JavaScript's a character
                      Row{"^\\v$", "\n", false},   //
                      Row{"^(?:ab)+$", "abab", true},
                      Row{"^a{2,3}$", "aaa", true},  // quantifiers still work
                      Row{"^a{2}$", "aaa", false},   //
                      Row{"^\\uD83D\\uDEB2$", "\xF0\x9F\x9A\xB2",
                          true},  // an escaped surrogate pair
                      Row{"^.\\bfoo$",
                          "\xC3\xA9"
                          "foo",
                          true},                        // é is no word character: a boundary
                      Row{"^.\\bfoo$", "afoo", false},  //
                      Row{"^.\\Bfoo$",
                          "\xC3\xA9"
                          "foo",
                          false},                                      //
                      Row{"^(?<my_name>a)\\k<my_name>$", "aa", true},  // "_" in a group name
                      Row{"^(?<my_name>a)\\k<my_name>$", "ab", false}));

TEST(JsRegexSyntax, RejectsWhatJavaScriptRejects) {
  for (const char* source :
       {"\\a", "\\q", "a*+", "[(]", "[a|b]", "\\u{110000}", "(?>a)", "\\01", "[abc", "\\",
        "\\k<nope>", "(?<a>x)(?<a>y)", "a{", "a{x}", "a}", "a]", "a{2}+"}) {
    auto re = Regex::compile(source, false);
    ASSERT_FALSE(re) << source;
    EXPECT_NE(re.error().message.find("invalid regular expression"), std::string::npos)
        << re.error().message;
  }
}

TEST(JsRegexSyntax, IgnoreCase) {
  auto re = Regex::compile("^caf\xC3\xA9$", true);
  ASSERT_TRUE(re);
  auto r = re->exec("CAF\xC3\x89");
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->has_value());
}

TEST(JsRegexSyntax, UnsetGroupsAreDistinctFromEmptyOnes) {
  auto re = Regex::compile("^(a)?(b?)(c)$", false);
  ASSERT_TRUE(re);
  auto r = re->exec("c");
  ASSERT_TRUE(r && r->has_value());
  const Regex::Groups& g = **r;
  ASSERT_EQ(g.size(), 3u);
  EXPECT_EQ(g[0], std::nullopt);
  EXPECT_EQ(g[1], std::optional<std::string>(""));
  EXPECT_EQ(g[2], std::optional<std::string>("c"));
}

TEST(CaptureCount, CountsOnlyCapturingGroups) {
  EXPECT_EQ(count_capture_groups("a(?:b)(?=c)(?!d)(?<=e)(?<!f)"), 0);
  EXPECT_EQ(count_capture_groups("(?<x>a)(b)\\(c[(]"), 2);
}

}  // namespace
}  // namespace vorlix::url_pattern
