// open_url against the application's scope: what is opened, what is refused.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "service_fixture.hpp"

namespace vorlix::opener {
namespace {

using testing::Launch;
using testing::ServiceHarness;

// Builds the JSON arguments. The "with" key is left out when no application is given; an explicit
// null is a separate case, tested in NullWithMeansNone.
std::string args(const std::string& url, const std::optional<std::string>& with = std::nullopt) {
  nlohmann::json j = {{"url", url}};
  if (with) j["with"] = *with;
  return j.dump();
}

struct Row {
  std::string url;
  std::optional<std::string> with;
  bool opens;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to print the parameter
// of a failing row.
void PrintTo(const Row& r, std::ostream* os) {
  *os << r.url << (r.with ? " with " + *r.with : std::string());
}

class OpenUrl : public ::testing::TestWithParam<Row> {};

TEST_P(OpenUrl, OpensExactTextOrRefuses) {
  const Row& row = GetParam();
  ServiceHarness h;
  const auto out = h.call("open_url", args(row.url, row.with));
  ASSERT_TRUE(out.handled);
  EXPECT_FALSE(h.replied_before_pool) << "the work belongs on the worker pool";
  ASSERT_TRUE(out.reply);
  if (row.opens) {
    EXPECT_EQ(out.reply->kind, bridge::Reply::Kind::ok_json);
    EXPECT_EQ(out.reply->body, "null");
    // Comparing the whole list checks three things at once: exactly one launch, the text
    // unchanged, and no application named.
    EXPECT_EQ(h.launcher->launches, (std::vector<Launch>{{row.url, std::nullopt}}));
  } else {
    EXPECT_EQ(out.reply->kind, bridge::Reply::Kind::error);
    const std::string expected =
        "Not allowed to open url " + row.url + (row.with ? " with " + *row.with : "");
    EXPECT_EQ(out.reply->body, nlohmann::json(expected).dump());
    EXPECT_TRUE(h.launcher->launches.empty());
  }
}

// Schemes match by case and from the first character, so HTTPS: and a leading blank are refused.
// The row with the leading blank expects the scope's message and not the one about spaces, which
// means the scope decides before the text is checked for forbidden characters. Naming an
// application is refused even for an allowed URL, because this scope enables none.
INSTANTIATE_TEST_SUITE_P(
    DecisionTable, OpenUrl,
    ::testing::Values(Row{"https://example.com/a/b?q=1&r=%20x#frag", std::nullopt, true},
                      Row{"http://example.com", std::nullopt, true},
                      Row{"mailto:a@b.example", std::nullopt, true},
                      Row{"tel:+4912345", std::nullopt, true}, Row{"https://", std::nullopt, true},
                      // Passed on verbatim, never normalised: not even a valid URL.
                      Row{"https://exa%20mple.com/\"'$(id)`id`%0A", std::nullopt, true},
                      Row{"ftp://example.com/file", std::nullopt, false},
                      Row{"file:///etc/passwd", std::nullopt, false},
                      Row{"javascript:alert(1)", std::nullopt, false},
                      Row{"HTTPS://example.com", std::nullopt, false},
                      Row{"Mailto:a@b.example", std::nullopt, false},
                      Row{" https://example.com", std::nullopt, false},
                      Row{"https:/example.com", std::nullopt, false}, Row{"", std::nullopt, false},
                      Row{"-https://example.com", std::nullopt, false},
                      Row{"https://example.com", "firefox", false},
                      Row{"https://example.com", "inAppBrowser", false},
                      Row{"ftp://example.com", "firefox", false}));

// Texts that a handler would not read as the one URL the scope saw are
// refused even when the scope allows them.
class UnsafeUrlText : public ::testing::TestWithParam<std::string> {};

TEST_P(UnsafeUrlText, IsRefusedAndNothingStarts) {
  ServiceHarness h;  // the application's scope: https://*, mailto:*, ...
  // dump() escapes control characters, so the arguments stay valid JSON even with a newline or an
  // escape byte in the URL.
  const auto out = h.call("open_url", args(GetParam()));
  ASSERT_TRUE(out.reply);
  EXPECT_EQ(out.reply->kind, bridge::Reply::Kind::error);
  // A fixed text that, unlike the scope's refusal, does not repeat the URL.
  EXPECT_EQ(out.reply->body,
            R"("Not allowed to open url: it holds a control character, a space or a backslash")");
  EXPECT_TRUE(h.launcher->launches.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, UnsafeUrlText,
                         ::testing::Values("https://a\nfile:///etc/passwd", "https://a\r\nb",
                                           "https://a\tb", "https://a\x1b[31m", "https://a\x7f",
                                           "https://a b", "https://a\\b",
                                           "https://a.example\\@evil.example",
                                           "https://a.example/\x01", "mailto:a@b.example\n--help"));

// A NUL ends the text for the scope's pattern matching, which refuses it
// already; either refusal will do, as long as nothing starts.
TEST(OpenUrlService, ATextWithANulStartsNothing) {
  ServiceHarness h;
  // The explicit length keeps the NUL: 18 characters up to the last slash, then the NUL and the x
  // make 20. Without it the string would end at the slash and be an ordinary URL.
  const auto out = h.call("open_url", args(std::string("https://a.example/\0x", 20)));
  ASSERT_TRUE(out.reply);
  EXPECT_EQ(out.reply->kind, bridge::Reply::Kind::error);
  EXPECT_TRUE(h.launcher->launches.empty());
}

TEST(OpenUrlService, ATextWithoutControlsStillOpensVerbatim) {
  ServiceHarness h;
  // Percent-encoded controls and spaces are plain printable characters here, and the two UTF-8
  // bytes of the accented letter must not be taken for controls.
  const std::string url = "https://a.example/%0A%20\xc3\xa9?q=\"'$(id)";
  EXPECT_EQ(h.call("open_url", args(url)).reply->body, "null");
  EXPECT_EQ(h.launcher->launches, (std::vector<Launch>{{url, std::nullopt}}));
}

// A page calling open_url in a loop starts a burst of handlers, then one a
// second; the clock is the test's.
TEST(OpenUrlService, LaunchesAreLimited) {
  // The limiter's clock function shares this pointer, so changing *now moves its time without any
  // waiting.
  auto now = std::make_shared<LaunchLimiter::Clock::time_point>(LaunchLimiter::Clock::time_point{} +
                                                                std::chrono::hours(1));
  auto limiter = std::make_shared<LaunchLimiter>([now] { return *now; });
  ServiceHarness h;
  // A second service that uses the harness's launcher, so launches are still recorded in
  // h.launcher, but with the limiter driven by the test.
  OpenerService service(h.launcher, h.revealer, {}, limiter);
  ASSERT_TRUE(service.setup(h.context));
  auto call = [&] {
    bridge::CommandRequest request;
    request.key = "plugin:opener|open_url";
    request.command = "open_url";
    request.payload = std::move(*json::Document::parse(args("https://example.com")));
    // The slot is shared with the channel's callback, which fills it when the reply comes.
    auto reply = std::make_shared<std::optional<bridge::Reply>>();
    bridge::ReplyChannel channel([reply](bridge::Reply r) { *reply = std::move(r); },
                                 h.main_thread);
    service.handle(request, channel);
    // The queued work has to run before the reply is read; with no reply, value() on the next line
    // would throw.
    h.pool.run_all();
    return reply->value().body;
  };
  int opened = 0;
  std::string refusal;
  // Time stands still during the loop, so no allowance comes back. The count must exceed
  // kLaunchBurst, or refusal would stay empty and the check on its text would fail.
  for (int i = 0; i < 200; ++i) {
    std::string body = call();
    if (body == "null")
      ++opened;
    else
      refusal = body;
  }
  EXPECT_EQ(opened, kLaunchBurst);
  EXPECT_EQ(h.launcher->launches.size(), static_cast<std::size_t>(kLaunchBurst));
  EXPECT_EQ(refusal, nlohmann::json(std::string(kTooManyLaunches)).dump());
  *now += std::chrono::milliseconds(999);
  // One launch comes back after a full second: refused at 999 ms, allowed at 1000 ms, refused
  // again straight after. The refused call at 999 ms must not restart the wait, or the one a
  // millisecond later would fail.
  EXPECT_NE(call(), "null");
  *now += std::chrono::milliseconds(1);
  EXPECT_EQ(call(), "null");
  EXPECT_NE(call(), "null");
}

TEST(OpenUrlService, NullWithMeansNone) {
  ServiceHarness h;
  // Written by hand because args() leaves the key out instead of sending null.
  const auto out = h.call("open_url", R"({"url":"https://example.com","with":null})");
  ASSERT_TRUE(out.reply);
  EXPECT_EQ(out.reply->body, "null");
  ASSERT_EQ(h.launcher->launches.size(), 1u);
}

TEST(OpenUrlService, ArgumentErrors) {
  ServiceHarness h;
  // A missing url, a url of the wrong type, and a "with" of the wrong type next to a well-formed
  // url. Each must fail as an argument error and start nothing.
  for (const char* bad : {R"({})", R"({"url":3})", R"({"url":"https://x","with":1})"}) {
    const auto out = h.call("open_url", bad);
    ASSERT_TRUE(out.reply) << bad;
    EXPECT_EQ(out.reply->kind, bridge::Reply::Kind::error) << bad;
    EXPECT_NE(out.reply->body.find("invalid args"), std::string::npos) << out.reply->body;
  }
  EXPECT_TRUE(h.launcher->launches.empty());
}

TEST(OpenUrlService, LaunchFailureBecomesTheReply) {
  ServiceHarness h;
  // The launcher's own error text becomes the reply, as a JSON string.
  h.launcher->result = fail("No such file or directory");
  const auto out = h.call("open_url", args("https://example.com"));
  ASSERT_TRUE(out.reply);
  EXPECT_EQ(out.reply->body, R"("No such file or directory")");
}

TEST(OpenUrlService, ScopeWithNamedAndEnabledApplications) {
  // The first list allows and the second denies. An "app" holding a name allows only that
  // application, while true allows any named application as well as none.
  ServiceHarness h(
      {{"opener", ResolvedScope{{{{"url", "https://*"}, {"app", "firefox"}},
                                 {{"url", "mailto:*"}, {"app", true}}},
                                {{{"url", "https://bad.example/*"}, {"app", true}}}}}});
  EXPECT_EQ(h.call("open_url", args("https://a.example", "firefox")).reply->body, "null");
  EXPECT_EQ(h.call("open_url", args("mailto:x@y", "thunderbird")).reply->body, "null");
  // inAppBrowser is accepted but not passed on as a program: the launch is recorded without an
  // application, just like the call after it.
  EXPECT_EQ(h.call("open_url", args("mailto:x@y", "inAppBrowser")).reply->body, "null");
  EXPECT_EQ(h.call("open_url", args("mailto:x@y")).reply->body, "null");
  // The https entry requires firefox, so a request without an application is refused.
  EXPECT_NE(h.call("open_url", args("https://a.example")).reply->body, "null");
  // The allow entry matches this URL and application too, so the refusal shows that a deny entry
  // wins.
  EXPECT_NE(h.call("open_url", args("https://bad.example/x", "firefox")).reply->body, "null");
  // Six calls, four launches: the two refused ones leave no trace.
  EXPECT_EQ(h.launcher->launches, (std::vector<Launch>{{"https://a.example", "firefox"},
                                                       {"mailto:x@y", "thunderbird"},
                                                       {"mailto:x@y", std::nullopt},
                                                       {"mailto:x@y", std::nullopt}}));
}

TEST(OpenUrlService, ConversionErrorIsTheReplyEveryTime) {
  // The bracket is never closed, so the pattern cannot be compiled. The second round checks that
  // the error is still reported once the first call has met it.
  ServiceHarness h({{"opener", ResolvedScope{{{{"url", "https://[*"}}}, {}}}});
  for (int i = 0; i < 2; ++i) {
    const auto out = h.call("open_url", args("https://example.com"));
    ASSERT_TRUE(out.reply);
    EXPECT_EQ(out.reply->kind, bridge::Reply::Kind::error);
    EXPECT_NE(out.reply->body.find("invalid glob pattern"), std::string::npos) << out.reply->body;
  }
  EXPECT_TRUE(h.launcher->launches.empty());
}

TEST(OpenerServiceCommands, OnlyTheThreeNamesAreHandled) {
  ServiceHarness h;
  // Names must match exactly: another case, a trailing blank or a shortened name is left
  // unhandled.
  for (const char* other : {"open", "OPEN_URL", "open_url ", "reveal", ""})
    EXPECT_FALSE(h.call(other, "{}").handled) << other;
  // An empty list of paths still counts as handled; what is replied is not checked here.
  EXPECT_TRUE(h.call("reveal_item_in_dir", R"({"paths":[]})").handled);
}

TEST(OpenPath, NoPathEntryInThisScopeRefuses) {
  ServiceHarness h;
  // The refusal has the same form as for URLs, with the path and the application named.
  const auto out = h.call("open_path", R"({"path":"/tmp","with":"gimp"})");
  ASSERT_TRUE(out.reply);
  EXPECT_EQ(out.reply->body, R"("Not allowed to open path /tmp with gimp")");
  EXPECT_TRUE(h.launcher->launches.empty());
}

TEST(OpenPath, AllowedPathIsOpened) {
  // A "path" entry is what permits open_path; the path reaches the launcher unchanged and without
  // an application.
  ServiceHarness h({{"opener", ResolvedScope{{{{"path", "/srv/*"}}}, {}}}});
  EXPECT_EQ(h.call("open_path", R"({"path":"/srv/a.pdf"})").reply->body, "null");
  EXPECT_EQ(h.launcher->launches, (std::vector<Launch>{{"/srv/a.pdf", std::nullopt}}));
}

TEST(PageScript, IsTheLinkClickScript) {
  ServiceHarness h;
  const auto script = h.service.page_script();
  ASSERT_TRUE(script);
  // The script has to name the full command key, plugin prefix included, since that is the key a
  // request carries.
  EXPECT_NE(script->find("plugin:opener|open_url"), std::string::npos);
  EXPECT_NE(script->find("\"_blank\""), std::string::npos);
}

}  // namespace
}  // namespace vorlix::opener
