#include "bridge/event_name.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vorlix::bridge {
namespace {

TEST(EventName, Accepted) {
  const std::string names[] = {
      "",
      "resize",
      "vorlix://close-requested",
      "a-b/c:d_e",
      "Event42",
      "\xC3\xA9v\xC3\xA9nement",                           // événement
      "\xE6\x97\xA5\xE6\x9C\xAC",                          // 日本
      "\xD9\xA3\xD9\xA4",                                  // Arabic-Indic digits three and four
      "\xE2\x85\xAB",                                      // Roman numeral twelve (a letter number)
      "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82",  // привет
      "__proto__",
  };
  for (const std::string& name : names) EXPECT_TRUE(is_valid_event_name(name)) << name;
}

// Everything that could end the apostrophe-quoted literal in the page scripts
// (or is simply not a name character) is refused.
TEST(EventName, Refused) {
  const std::string names[] = {
      "a b",
      "a.b",
      "it's",
      "'",
      "x'); alert(1); ('",
      "a\\b",
      "a\"b",
      "a\nb",
      "a\rb",
      "a\tb",
      std::string("a\0b", 3),
      "\xE2\x80\xA8",  // U+2028 line separator
      "\xE2\x80\xA9",  // U+2029 paragraph separator
      "a`b",
      "a${b}",
      "a<b>",
      "a+b",
      "a#b",
      "\xC2\xA0",          // no-break space
      "\xF0\x9F\x98\x80",  // emoji: neither letter nor digit
      "\xFF",              // not UTF-8
      "ok\xC3",            // truncated sequence
      "\xC0\xAF",          // overlong "/"
      "\xED\xA0\x80",      // encoded surrogate
  };
  for (const std::string& name : names) EXPECT_FALSE(is_valid_event_name(name)) << name;
}

}  // namespace
}  // namespace vorlix::bridge
