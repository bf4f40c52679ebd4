// Conversion of scope values into the opener's scope entries.
#include "opener/scope_entry.hpp"

#include <gtest/gtest.h>

#include "opener/scope_check.hpp"

namespace vorlix::opener {
namespace {

using Kind = AppCondition::Kind;

TEST(ScopeEntryConversion, EachForm) {
  struct Case {
    ScopeValue value;
    ScopeEntry expected;
  } cases[] = {
      {{{"url", "https://*"}}, {ScopeEntry::Form::url, "https://*", {Kind::default_handler, ""}}},
      {{{"url", "https://*"}, {"app", nullptr}},
       {ScopeEntry::Form::url, "https://*", {Kind::default_handler, ""}}},
      {{{"url", "x:*"}, {"app", true}}, {ScopeEntry::Form::url, "x:*", {Kind::enabled, ""}}},
      {{{"url", "x:*"}, {"app", false}}, {ScopeEntry::Form::url, "x:*", {Kind::disabled, ""}}},
      {{{"url", "x:*"}, {"app", "firefox"}},
       {ScopeEntry::Form::url, "x:*", {Kind::named, "firefox"}}},
      {{{"path", "/srv/[ab]*"}},
       {ScopeEntry::Form::path, "/srv/[ab]*", {Kind::default_handler, ""}}},
      {{{"path", "/srv/*"}, {"app", "gimp"}},
       {ScopeEntry::Form::path, "/srv/*", {Kind::named, "gimp"}}},
  };
  for (const Case& c : cases) {
    auto e = convert_scope_entry(c.value);
    ASSERT_TRUE(e) << c.value.dump() << ": " << e.error().message;
    EXPECT_EQ(*e, c.expected) << c.value.dump();
  }
}

// The values fail for different reasons: not an object, neither url nor path present, a url that
// is not a string, or an app that is a number or an array.
TEST(ScopeEntryConversion, InvalidValuesFailWithATextNamingThem) {
  for (const ScopeValue& v :
       {ScopeValue("https://*"), ScopeValue(nullptr), ScopeValue::array({"a"}),
        ScopeValue{{"uri", "https://*"}}, ScopeValue{{"url", 3}}, ScopeValue::object(),
        ScopeValue{{"url", "x:*"}, {"app", 1}}, ScopeValue{{"path", "/a"}, {"app", {1, 2}}}}) {
    auto e = convert_scope_entry(v);
    ASSERT_FALSE(e) << v.dump();
    // The message must contain the value's own JSON text, such as {"url":3}, so that the bad entry
    // can be found among many.
    EXPECT_NE(e.error().message.find(v.dump()), std::string::npos) << e.error().message;
  }
}

TEST(ScopeEntryConversion, BadGlobFailsWithTheGlobError) {
  for (const char* key : {"url", "path"}) {
    // The bracket is never closed, which makes the pattern malformed. The same text is used under
    // both keys because only the glob syntax matters here.
    auto e = convert_scope_entry(ScopeValue{{key, "https://[a-*"}});
    ASSERT_FALSE(e);
    EXPECT_NE(e.error().message.find("invalid glob pattern \"https://[a-*\""), std::string::npos)
        << e.error().message;
  }
}

// The argument is the application asked for, or none for the default one. default_handler holds
// only for none, enabled for both, disabled for neither, and named only for exactly the same text,
// so "Firefox" does not satisfy "firefox".
TEST(AppConditionHolds, Table) {
  // `empty` holds a value, an empty string, and so differs from `none`, which holds nothing.
  const std::optional<std::string> none, firefox = "firefox", empty = "";
  EXPECT_TRUE((AppCondition{Kind::default_handler, ""}.holds(none)));
  EXPECT_FALSE((AppCondition{Kind::default_handler, ""}.holds(firefox)));
  EXPECT_TRUE((AppCondition{Kind::enabled, ""}.holds(none)));
  EXPECT_TRUE((AppCondition{Kind::enabled, ""}.holds(firefox)));
  EXPECT_FALSE((AppCondition{Kind::disabled, ""}.holds(none)));
  EXPECT_FALSE((AppCondition{Kind::disabled, ""}.holds(firefox)));
  EXPECT_TRUE((AppCondition{Kind::named, "firefox"}.holds(firefox)));
  EXPECT_FALSE((AppCondition{Kind::named, "firefox"}.holds(none)));
  EXPECT_FALSE((AppCondition{Kind::named, "firefox"}.holds(std::string("Firefox"))));
  EXPECT_FALSE((AppCondition{Kind::named, "firefox"}.holds(empty)));
}

// Without `app` the condition is a default AppCondition, which the checks below expect to admit no
// named application.
ScopeEntry path(std::string pattern, AppCondition app = {}) {
  return {ScopeEntry::Form::path, std::move(pattern), std::move(app)};
}
ScopeEntry url(std::string pattern, AppCondition app = {}) {
  return {ScopeEntry::Form::url, std::move(pattern), std::move(app)};
}

TEST(CheckPath, PathScope) {
  const std::vector<ScopeEntry> allow = {path("/srv/share/*"), url("https://*")};
  const std::vector<ScopeEntry> deny = {path("/srv/share/secret*")};
  const std::optional<std::string> none;
  EXPECT_TRUE(check_path(allow, deny, "/srv/share/a.txt", none, false));
  EXPECT_TRUE(check_path(allow, deny, "/srv/share/sub/a.txt", none, false));
  EXPECT_FALSE(check_path(allow, deny, "/srv/share/secret.txt", none, false));
  EXPECT_FALSE(check_path(allow, deny, "/srv/other", none, false));
  // A URL entry never admits a path, and ".." cannot climb out of a pattern.
  EXPECT_FALSE(check_path(allow, deny, "https://x", none, false));
  // The message repeats the path as it was asked for, with its ".." parts still in it.
  EXPECT_EQ(check_path(allow, deny, "/srv/share/../../etc/passwd", none, false).error().message,
            "Not allowed to open path /srv/share/../../etc/passwd");
  // The path itself matches here; the requested application is what fails, and the message names
  // it.
  EXPECT_EQ(check_path(allow, deny, "/srv/share/a.txt", std::string("gimp"), false).error().message,
            "Not allowed to open path /srv/share/a.txt with gimp");
  // The literal leading dot setting.
  EXPECT_TRUE(check_path(allow, deny, "/srv/share/.hidden", none, false));
  // With the last argument true, a star no longer matches a leading dot; the pattern must spell
  // the dot out, as the next one does.
  EXPECT_FALSE(check_path(allow, deny, "/srv/share/.hidden", none, true));
  const std::vector<ScopeEntry> dotted = {path("/srv/share/.*")};
  EXPECT_TRUE(check_path(dotted, {}, "/srv/share/.hidden", none, true));
}

}  // namespace
}  // namespace vorlix::opener
