// The access check of one request: origin classification, resolution against
// the grant, the application-command rule and the channel-fetch exception.
#include "acl/authority.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "acl/grant.hpp"
#include "base/url_pattern/url_pattern.hpp"

namespace vorlix::acl {
namespace {

// Checks the access decision for a request by pairing an Authority with a grant and a base URL,
// then asking about a command key, two labels and a source URL. Some tests use the application's
// compiled grant, and the others use small grants put together by grant_with(), entry() and
// remote_entry(). check() takes the source URL itself, while resolve() takes the Origin that
// classify() returned. Such an Origin can point back at the Url it was made from, so tests that
// keep one hold that Url in a named variable.
Url url(std::string_view text) {
  auto u = Url::parse(text);
  EXPECT_TRUE(u) << text;
  // EXPECT_TRUE does not stop the test, so a failed parse falls back to an empty Url here instead
  // of dereferencing a result that holds no value.
  return u ? *u : Url{};
}

// Pairs the compiled grant with a chosen base, so a test varies only where the panel is served
// from. The grant is built anew and moved in on each call, which lets a test change its own
// Authority, as OrderOfTheLocalTests does through schemes().
Authority make_authority(std::string_view base) {
  auto data = build_access_data();
  EXPECT_TRUE(data) << data.error().message;
  return Authority(std::move(*data), url(base));
}

// One request and its expected outcome. A row that passes with 0 entries was let through by a rule
// other than a grant entry: an application command from a local page, or channel data. In refused
// rows the entries value is not read.
struct Row {
  std::string key;
  std::string window;
  std::string source;
  bool passes;
  std::size_t entries;  // size of the access result when it passes
};

// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the same
// namespace as Row. Without it a failing row would be shown as raw bytes.
void PrintTo(const Row& r, std::ostream* os) {
  *os << "'" << r.key << "' in '" << r.window << "' from " << r.source;
}

class PanelCheck : public ::testing::TestWithParam<Row> {};

TEST_P(PanelCheck, PassesOrIsRefusedWithTheKeyAsSent) {
  const Row& row = GetParam();
  const Authority authority = make_authority("https://panel.vorlix.com/panel");
  // The row's one label serves as both window and webview label, so this table cannot tell which
  // of the two matched. WebviewOrWindowPatternAndTableOrder passes different labels for that.
  const auto result = authority.check(row.key, row.window, row.window, url(row.source));
  if (row.passes) {
    // Has to be an ASSERT, because the next line dereferences the result.
    ASSERT_TRUE(result) << result.error().message;
    EXPECT_EQ(result->entries.size(), row.entries);
  } else {
    ASSERT_FALSE(result);
    // The message repeats the key untouched: for the row with "plugin:window|title " the trailing
    // space must still be there, giving two spaces before "not".
    EXPECT_EQ(result.error().message, "Command " + row.key + " not allowed by ACL");
  }
}

constexpr const char* kPanel = "https://panel.vorlix.com/panel";
constexpr const char* kTitle = "plugin:window|title";

// The accepted spellings all parse to the panel's origin: 443 is the default port of https and is
// dropped, host names are lowercased, and user name, path, query and fragment are no part of an
// origin. The two evil.example rows that contain "panel.vorlix.com" would pass if origins were
// compared by prefix or by substring.
INSTANTIATE_TEST_SUITE_P(
    Table, PanelCheck,
    ::testing::Values(
        // The panel itself, and any page of the same server.
        Row{kTitle, "main", kPanel, true, 1},
        Row{"plugin:opener|open_url", "main", kPanel, true, 1},
        Row{"plugin:window|internal_toggle_maximize", "main", kPanel, true, 1},
        Row{"plugin:tray|new", "main", kPanel, true, 1},
        Row{kTitle, "main", "https://panel.vorlix.com", true, 1},
        Row{kTitle, "main", "https://panel.vorlix.com/", true, 1},
        Row{kTitle, "main", "https://panel.vorlix.com/other/page", true, 1},
        Row{kTitle, "main", "https://panel.vorlix.com/panel?x=1", true, 1},
        Row{kTitle, "main", "https://panel.vorlix.com/panel#frag", true, 1},
        Row{kTitle, "main", "https://user:pw@panel.vorlix.com/panel", true, 1},
        Row{kTitle, "main", "https://panel.vorlix.com:443/panel", true, 1},
        Row{kTitle, "main", "https://PANEL.vorlix.com/panel", true, 1},
        Row{kTitle, "main", "vorlix://localhost", true, 1},
        // Keys compared byte by byte.
        Row{"plugin:window|title ", "main", kPanel, false, 0},
        Row{"plugin:window|Title", "main", kPanel, false, 0},
        Row{"plugin:Window|title", "main", kPanel, false, 0},
        // Without the exact "plugin:" prefix a key names an application
        // command: it reaches the dispatcher, which knows no such command.
        Row{" plugin:window|title", "main", kPanel, true, 0},
        Row{"Plugin:window|title", "main", kPanel, true, 0},
        Row{"Plugin:window|title", "main", "https://evil.example", false, 0},
        Row{"plugin:", "main", kPanel, false, 0}, Row{"plugin:window|", "main", kPanel, false, 0},
        Row{"plugin:opener|open_path", "main", kPanel, false, 0},
        Row{"plugin:window|set_title", "main", kPanel, false, 0},
        Row{"plugin:window|start_dragging", "main", kPanel, false, 0},
        Row{"plugin:webview|print", "main", kPanel, false, 0},
        // Only the window "main", as a whole label, case-sensitive.
        Row{kTitle, "main2", kPanel, false, 0}, Row{kTitle, "Main", kPanel, false, 0},
        Row{kTitle, "mai", kPanel, false, 0}, Row{kTitle, "", kPanel, false, 0},
        // Another scheme, port or host is a remote origin.
        Row{kTitle, "main", "http://panel.vorlix.com/panel", false, 0},
        Row{kTitle, "main", "https://panel.vorlix.com:8443/panel", false, 0},
        Row{kTitle, "main", "https://other.vorlix.com/panel", false, 0},
        Row{kTitle, "main", "https://vorlix.com/panel", false, 0},
        Row{kTitle, "main", "https://panel.vorlix.com.evil.example/panel", false, 0},
        Row{kTitle, "main", "https://evil.example/panel.vorlix.com", false, 0},
        Row{kTitle, "main", "wss://panel.vorlix.com/panel", false, 0},
        Row{kTitle, "main", "vorlix://localhost.evil", false, 0},
        Row{kTitle, "main", "vorlix://other", false, 0},
        Row{kTitle, "main", "file:///panel", false, 0},
        Row{kTitle, "main", "data:text/html,hi", false, 0},
        // The application's own command: open to local pages only; the
        // dispatcher answers unknown names.
        Row{"greet", "main", kPanel, true, 0},
        Row{"greet", "main", "https://panel.vorlix.com:8443", false, 0},
        Row{"greet", "main", "https://evil.example", false, 0},
        Row{"gret", "main", kPanel, true, 0}, Row{"greet", "main2", kPanel, true, 0},
        // Channel data from anywhere.
        Row{"plugin:__vorlix_channel__|fetch", "main", kPanel, true, 0},
        Row{"plugin:__vorlix_channel__|fetch", "other", "https://evil.example", true, 0},
        Row{"plugin:__vorlix_channel__|fetch", "main", "http://panel.vorlix.com:81", true, 0},
        Row{"plugin:__vorlix_channel__|fetch ", "main", kPanel, false, 0}));

// The end-to-end panel servers: a base with an explicit port on an IP host.
TEST(LocalServerBase, AnotherPortOrHostSpellingIsRemote) {
  const Authority authority = make_authority("http://127.0.0.1:18431/panel");
  EXPECT_TRUE(authority.check(kTitle, "main", "main", url("http://127.0.0.1:18431")));
  EXPECT_TRUE(authority.check("greet", "main", "main", url("http://127.0.0.1:18431/x?y")));
  // Each source differs from the base in one part: host name, port number, missing port (80 for
  // http) and scheme. "localhost" counts as another host, since hosts are compared as written and
  // not resolved.
  for (const char* source : {"http://localhost:18431", "http://127.0.0.1:18432", "http://127.0.0.1",
                             "https://127.0.0.1:18431"}) {
    EXPECT_FALSE(authority.check(kTitle, "main", "main", url(source))) << source;
    EXPECT_EQ(authority.check("greet", "main", "main", url(source)).error().message,
              "Command greet not allowed by ACL")
        << source;
    // The same source was just refused for two other keys, so this pass comes from the key alone
    // and not from the origin.
    EXPECT_TRUE(authority.check(kChannelFetchKey, "main", "main", url(source))) << source;
  }
}

TEST(Classify, OrderOfTheLocalTests) {
  // Not const, unlike in the other tests, because a scheme is added below. The same URL is
  // classified before and after, so the change from remote to local can only come from that
  // addition.
  Authority authority = make_authority("https://panel.vorlix.com/panel");
  EXPECT_EQ(authority.classify(url("vorlix://localhost/x")).kind, OriginKind::local);
  EXPECT_EQ(authority.classify(url("https://panel.vorlix.com/")).kind, OriginKind::local);
  EXPECT_EQ(authority.classify(url("myscheme://anything")).kind, OriginKind::remote);
  authority.schemes().add("myscheme");
  EXPECT_EQ(authority.classify(url("myscheme://anything")).kind, OriginKind::local);
  EXPECT_EQ(authority.classify(url("other://anything")).kind, OriginKind::remote);
  // Named rather than passed as a temporary: the remote Origin holds the address of this Url,
  // which must outlive it. The last check compares addresses, not URL text.
  const Url evil = url("https://evil.example/a");
  const Origin remote = authority.classify(evil);
  EXPECT_EQ(remote.kind, OriginKind::remote);
  EXPECT_EQ(remote.url, &evil);
}

TEST(Classify, BaseThatCannotServeAsBaseMakesNothingLocal) {
  const Authority authority = make_authority("mailto:panel@vorlix.com");
  EXPECT_EQ(authority.classify(url("mailto:panel@vorlix.com")).kind, OriginKind::remote);
  EXPECT_EQ(authority.classify(url("vorlix://localhost")).kind, OriginKind::local);
}

// Hand-made grants for the rules this application's grant does not exercise.
AccessData grant_with(std::string key, std::vector<GrantEntry> allowed,
                      std::vector<GrantEntry> denied = {}) {
  AccessData data;
  data.allowed[key] = std::move(allowed);
  // Without denied entries the key is left out of the denied table altogether, rather than stored
  // with an empty list. The key is used a second time here, so the line above must not move it.
  if (!denied.empty()) data.denied[key] = std::move(denied);
  return data;
}

// Builds an entry that applies when a window pattern or a webview pattern matches; an empty list
// matches nothing. With local set to false the context is remote but has no URL pattern yet, and
// remote_entry() adds one.
GrantEntry entry(std::vector<std::string> windows, std::vector<std::string> webviews,
                 bool local = true) {
  GrantEntry e;
  e.origin.local = local;
  e.window_patterns = std::move(windows);
  e.webview_patterns = std::move(webviews);
  return e;
}

TEST(Resolve, DeniedEntryForTheOriginWinsOverAllowed) {
  // The allowed entry alone would let "main" in, so the refusal can only come from the denied
  // entry, although its label is "x".
  const Authority authority(grant_with("plugin:s|c", {entry({"main"}, {})}, {entry({"x"}, {})}),
                            url("https://a.example/"));
  const Url source = url("https://a.example/");
  const Origin local = authority.classify(source);
  // The denied entry's labels do not matter, only its origin context.
  EXPECT_FALSE(authority.resolve("plugin:s|c", "main", "main", local));
}

TEST(Resolve, DeniedEntryForAnotherOriginDoesNotDeny) {
  // Here the denied entry does name "main", so its remote context is the only thing that keeps it
  // from applying to this local page.
  const Authority authority(
      grant_with("plugin:s|c", {entry({"main"}, {})}, {entry({"main"}, {}, /*local=*/false)}),
      url("https://a.example/"));
  const Url source = url("https://a.example/");
  const Origin local = authority.classify(source);
  EXPECT_TRUE(authority.resolve("plugin:s|c", "main", "main", local));
}

TEST(Resolve, WebviewOrWindowPatternAndTableOrder) {
  // For window "win-1" and webview "wv-main", the first entry matches by webview only, the second
  // by window only and the third by neither. The result holds the first two, in the order of the
  // table.
  const Authority authority(grant_with("plugin:s|c", {entry({"nomatch"}, {"wv-*"}),
                                                      entry({"win-?"}, {}), entry({"x"}, {"y"})}),
                            url("https://a.example/"));
  const Url source = url("https://a.example/");
  const Origin local = authority.classify(source);
  auto both = authority.resolve("plugin:s|c", "win-1", "wv-main", local);
  ASSERT_TRUE(both);
  ASSERT_EQ(both->entries.size(), 2u);
  EXPECT_EQ(both->entries[0].webview_patterns, std::vector<std::string>{"wv-*"});
  EXPECT_EQ(both->entries[1].window_patterns, std::vector<std::string>{"win-?"});
  // "?" stands for exactly one character, so "win-12" is one too long, and "wv" lacks the hyphen
  // that "wv-*" asks for.
  EXPECT_FALSE(authority.resolve("plugin:s|c", "win-12", "wv", local));
}

TEST(Resolve, LocalAndRemoteContextsNeverCross) {
  const Authority authority(grant_with("plugin:s|c", {entry({"main"}, {}, /*local=*/false)}),
                            url("https://a.example/"));
  // A remote context without a usable pattern accepts no remote page, and a
  // remote context never serves a local one.
  EXPECT_FALSE(authority.check("plugin:s|c", "main", "main", url("https://a.example/")));
  // This host differs from the base, so the page is remote like the entry's context. It is still
  // refused, because the entry has no pattern that could accept it.
  EXPECT_FALSE(authority.check("plugin:s|c", "main", "main", url("https://b.example/")));
}

GrantEntry remote_entry(std::string_view pattern) {
  auto p = UrlPattern::create(pattern);
  EXPECT_TRUE(p) << pattern;
  GrantEntry e = entry({"main"}, {}, /*local=*/false);
  // Held by shared pointer, so the copies made when entries are put into a grant's vector all
  // refer to one compiled pattern.
  e.origin.remote_pattern = std::make_shared<const UrlPattern>(std::move(*p));
  e.origin.remote_pattern_text = std::string(pattern);
  return e;
}

// Remote origin x command -> outcome, with a remote grant entry for
// "https://*.partner.example/*" on one service command.
TEST(Check, RemoteEntryServesOnlyTheOriginsItsPatternAccepts) {
  const std::string key = "plugin:s|c";
  const Authority authority(grant_with(key, {remote_entry("https://*.partner.example/*")}),
                            url("https://panel.vorlix.com/panel"));
  struct Case {
    const char* source;
    const char* key;
    bool passes;
  } cases[] = {
      {"https://a.partner.example/x", "plugin:s|c", true},
      {"https://a.partner.example", "plugin:s|c", true},
      {"https://a.partner.example/x", "greet", false},
      {"https://a.partner.example/x", "plugin:window|title", false},
      {"https://a.partner.example/x", "plugin:__vorlix_channel__|fetch", true},
      {"http://a.partner.example/x", "plugin:s|c", false},
      {"https://partner.example.evil/x", "plugin:s|c", false},
      {"https://a.partner.example:8443/x", "plugin:s|c", false},
      // The panel's own origin is local, and a remote entry never serves it.
      {"https://panel.vorlix.com/panel", "plugin:s|c", false},
      {"https://panel.vorlix.com/panel", "greet", true},
  };
  for (const Case& c : cases) {
    const auto r = authority.check(c.key, "main", "main", url(c.source));
    EXPECT_EQ(r.has_value(), c.passes) << c.source << " " << c.key;
    // The error is read only when the request really was refused. If it passed against
    // expectation, the check above has already reported that and there is no error to look at.
    if (!c.passes && !r) {
      EXPECT_EQ(r.error().message, denial_text(c.key));
    }
  }
  // The labels still apply to remote entries.
  EXPECT_FALSE(authority.check(key, "main2", "main2", url("https://a.partner.example/")));
}

TEST(Check, ApplicationManifestTakesAwayTheOpenApplicationCommand) {
  AccessData data;
  // Only this flag is set and the tables stay empty. "greet" from a local page passes in the
  // PanelCheck table, where the flag is false, so the refusal here is due to the flag; channel
  // data is not affected by it.
  data.has_app_manifest = true;
  const Authority authority(std::move(data), url("https://a.example/"));
  EXPECT_EQ(authority.check("greet", "main", "main", url("https://a.example/")).error().message,
            "Command greet not allowed by ACL");
  EXPECT_TRUE(authority.check(kChannelFetchKey, "main", "main", url("https://a.example/")));
}

TEST(Check, ResultCarriesCopiesOfTheEntries) {
  const Authority authority = make_authority("https://panel.vorlix.com/panel");
  auto r = authority.check("plugin:opener|open_url", "main", "main", url(kPanel));
  ASSERT_TRUE(r);
  ASSERT_EQ(r->entries.size(), 1u);
  EXPECT_EQ(r->entries[0].window_patterns, std::vector<std::string>{"main"});
  // No scope id, because the opener's URL list is a scope of the whole service and not of this
  // command; GrantTest finds it in global_scopes.
  EXPECT_FALSE(r->entries[0].scope_id);
}

}  // namespace
}  // namespace vorlix::acl
