// Generated inputs built from the pieces that steer the parser (scheme
// characters, slashes, brackets, dots, escapes, drive letters, non-ASCII and
// invalid UTF-8): nothing may crash or hang (the suite runs under ASan and
// UBSan), and every URL produced, by parsing or by a setter, must serialise
// to printable ASCII that parses back to the same URL.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/url/url.hpp"

namespace vorlix {
namespace {

const std::vector<std::string> kPieces = {"http",
                                          "https",
                                          "file",
                                          "sc",
                                          "ws",
                                          "blob:",
                                          "data:",
                                          ":",
                                          ":",
                                          "/",
                                          "/",
                                          "//",
                                          "\\",
                                          "?",
                                          "#",
                                          "@",
                                          "[",
                                          "]",
                                          "::",
                                          ".",
                                          "..",
                                          "%2e",
                                          "%2E%2e",
                                          "%",
                                          "%41",
                                          "%ff",
                                          "%00",
                                          "%zz",
                                          "C:",
                                          "c|",
                                          "xn--",
                                          "xn--zca",
                                          "0x",
                                          "0",
                                          "1",
                                          "255",
                                          "256",
                                          "4294967296",
                                          "65535",
                                          "65536",
                                          "99999",
                                          " ",
                                          "\t",
                                          "\n",
                                          std::string(1, '\0'),
                                          "\x01",
                                          "\x7f",
                                          "\xff",
                                          "\xc3\xa9",
                                          "\xc3\x9f",
                                          "\xe2\x80\x8d",
                                          "\xd8\xa7",
                                          "\xe2\x80",
                                          "\xef\xbf\xbd",
                                          "\xf0\x9f\x98\x80",
                                          "localhost",
                                          "a",
                                          "B",
                                          "-",
                                          "^",
                                          "|",
                                          "<",
                                          ">",
                                          "\"",
                                          "'",
                                          "`",
                                          "{",
                                          "}",
                                          "=",
                                          ";",
                                          ",",
                                          "+",
                                          "&",
                                          "$",
                                          "!",
                                          "~",
                                          "1.2.3.4",
                                          "[::1]",
                                          "[1:2:3:4:5:6:7:8]",
                                          "[::ffff:1.2.3.4]",
                                          "example.com",
                                          "user:pass@"};

std::string random_input(std::mt19937& rng) {
  std::uniform_int_distribution<std::size_t> count(0, 14);
  std::uniform_int_distribution<std::size_t> pick(0, kPieces.size() - 1);
  std::string s;
  for (std::size_t n = count(rng); n > 0; --n) s += kPieces[pick(rng)];
  return s;
}

bool is_printable_ascii(const std::string& s) {
  for (char c : s) {
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

void check_url(const Url& url, const std::string& how) {
  const std::string href = url.href();
  ASSERT_TRUE(is_printable_ascii(href)) << how << " gave " << href;
  auto again = Url::parse(href);
  ASSERT_TRUE(again) << how << " gave " << href << ", which fails: " << again.error().message;
  ASSERT_EQ(again->href(), href) << how;
  // The getters must not trip on anything the parser builds.
  (void)url.origin();
  (void)url.host();
  (void)url.search();
  (void)url.hash();
}

TEST(UrlRobustness, GeneratedInputs) {
  std::mt19937 rng(20261216);
  const std::vector<Url> bases = {*Url::parse("http://user:pw@example.com:8080/a/b?q#f"),
                                  *Url::parse("file:///C:/dir/file"), *Url::parse("sc://host/path"),
                                  *Url::parse("about:blank")};
  int parsed = 0;
  for (int i = 0; i < 20000; ++i) {
    const std::string input = random_input(rng);
    const Url& base = bases[static_cast<std::size_t>(i) % bases.size()];
    for (const Url* b : {static_cast<const Url*>(nullptr), &base}) {
      auto url = Url::parse(input, b);
      if (!url) {
        ASSERT_FALSE(url.error().message.empty()) << input;
        continue;
      }
      ++parsed;
      check_url(*url, "parsing \"" + input + "\"");
      if (HasFatalFailure()) return;
    }
    // Every setter, with another generated value, on a URL of each kind.
    Url url = bases[static_cast<std::size_t>(i / 4) % bases.size()];
    const std::string value = random_input(rng);
    switch (i % 10) {
      case 0:
        url.set_href(value);
        break;
      case 1:
        url.set_protocol(value);
        break;
      case 2:
        url.set_username(value);
        break;
      case 3:
        url.set_password(value);
        break;
      case 4:
        url.set_host(value);
        break;
      case 5:
        url.set_hostname(value);
        break;
      case 6:
        url.set_port(value);
        break;
      case 7:
        url.set_pathname(value);
        break;
      case 8:
        url.set_search(value);
        break;
      case 9:
        url.set_hash(value);
        break;
    }
    check_url(url, "setter " + std::to_string(i % 10) + " with \"" + value + "\"");
    if (HasFatalFailure()) return;
    // The raw state-override parser, on a URL of each kind and on a new record.
    const std::size_t kind = rng() % (bases.size() + 1);
    Url raw = kind == bases.size() ? Url{} : bases[kind];
    const auto state = static_cast<Url::StateOverride>(rng() % 8);
    (void)raw.parse_with_state_override(value, state);
    // A new record has an empty scheme, so its href is not a URL; and the
    // opaque-path state keeps a final space exactly as the URL Pattern
    // canonicaliser needs it, which an href cannot carry.
    if (kind != bases.size() && state != Url::StateOverride::opaque_path) {
      check_url(raw, "state override " + std::to_string(static_cast<int>(state)) + " with \"" +
                         value + "\"");
      if (HasFatalFailure()) return;
    }
  }
  // The generator must reach the parser's success paths, not only failures.
  EXPECT_GT(parsed, 10000);
}

TEST(UrlRobustness, InvalidUtf8IsReadAsReplacementCharacter) {
  auto url = Url::parse(
      "http://example.com/a\xff"
      "b?c\xc3#d\xe2\x82");
  ASSERT_TRUE(url);
  EXPECT_EQ(url->href(), "http://example.com/a%EF%BF%BDb?c%EF%BF%BD#d%EF%BF%BD");
  // In a host it is a disallowed character, so the URL fails.
  EXPECT_FALSE(Url::parse("http://exa\xffmple.com/"));
  EXPECT_FALSE(Url::parse("http://exa%ffmple.com/"));
  EXPECT_FALSE(domain_to_ascii("exa\xffmple.com"));
}

TEST(UrlRobustness, LongInputsStayLinear) {
  // Deep dot-segment paths and long hosts must neither overflow nor take
  // quadratic time (the suite has a timeout; the sizes make a slip visible).
  std::string path;
  for (int i = 0; i < 100000; ++i) path += "/a/..";
  auto url = Url::parse("http://h" + path + "/z");
  ASSERT_TRUE(url);
  EXPECT_EQ(url->pathname(), "/z");
  const std::string host(1 << 20, 'a');
  auto long_host = Url::parse("http://" + host + "/");
  ASSERT_TRUE(long_host);
  EXPECT_EQ(long_host->hostname().size(), host.size());
  EXPECT_FALSE(Url::parse("http://h:" + std::string(100000, '9') + "/"));
  EXPECT_EQ(Url::parse("http://h:" + std::string(100000, '0') + "80/")->port(), "");
}

}  // namespace
}  // namespace vorlix
