// The URL API setters: the parser with a state override. Each row sets one
// component and checks the whole serialisation, so a setter that touches
// more (or less) than it should shows up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/url/url.hpp"

namespace vorlix {
namespace {

enum class Component {
  kHref,
  kProtocol,
  kUsername,
  kPassword,
  kHost,
  kHostname,
  kPort,
  kPathname,
  kSearch,
  kHash
};

struct SetterCase {
  Component component;
  const char* href;
  const char* value;
  const char* expected;  // href afterwards; equal to `href` when the value is refused
};

void apply(Url& url, Component component, std::string_view value) {
  switch (component) {
    case Component::kHref:
      url.set_href(value);
      break;
    case Component::kProtocol:
      url.set_protocol(value);
      break;
    case Component::kUsername:
      url.set_username(value);
      break;
    case Component::kPassword:
      url.set_password(value);
      break;
    case Component::kHost:
      url.set_host(value);
      break;
    case Component::kHostname:
      url.set_hostname(value);
      break;
    case Component::kPort:
      url.set_port(value);
      break;
    case Component::kPathname:
      url.set_pathname(value);
      break;
    case Component::kSearch:
      url.set_search(value);
      break;
    case Component::kHash:
      url.set_hash(value);
      break;
  }
}

using C = Component;
const std::vector<SetterCase> kCases = {
    // href: replaced only by a URL that parses.
    {C::kHref, "https://example.net/a", "not a url", "https://example.net/a"},
    {C::kHref, "https://example.net/a", "http://other.example/b?c", "http://other.example/b?c"},

    // protocol: special and non-special schemes do not trade places.
    {C::kProtocol, "a://example.net", "b", "b://example.net"},
    {C::kProtocol, "http://example.net", "b", "http://example.net/"},
    {C::kProtocol, "b://example.net", "http", "b://example.net"},
    {C::kProtocol, "mailto:me@example.net", "http", "mailto:me@example.net"},
    {C::kProtocol, "http://example.net:8080", "https", "https://example.net:8080/"},
    {C::kProtocol, "http://example.net:443", "https", "https://example.net/"},
    {C::kProtocol, "http://example.net", "https:foo : bar", "https://example.net/"},
    {C::kProtocol, "http://example.net", "1http", "http://example.net/"},
    {C::kProtocol, "http://example.net", "ht%70", "http://example.net/"},
    {C::kProtocol, "http://test@example.net", "file", "http://test@example.net/"},
    {C::kProtocol, "http://example.net:8080", "file", "http://example.net:8080/"},
    {C::kProtocol, "file:///test", "https", "file:///test"},
    {C::kProtocol, "file://hi/path", "https", "https://hi/path"},

    // username / password: only where there is a real host and not file.
    {C::kUsername, "http://example.net", "me", "http://me@example.net/"},
    {C::kUsername, "http://me:secret@example.net", "", "http://:secret@example.net/"},
    {C::kUsername, "file:///home/me", "me", "file:///home/me"},
    {C::kUsername, "unix:/run/foo.socket", "me", "unix:/run/foo.socket"},
    {C::kUsername, "sc:///path", "me", "sc:///path"},
    {C::kUsername, "http://example.net",
     "\x01 !\"#$%&'()*+,-./09:;<=>?@AZ[\\]^_`az{|}~\x7f\xc3\xa9",
     "http://"
     "%01%20!%22%23$%&'()*+,-.%2F09%3A%3B%3C%3D%3E%3F%40AZ%5B%5C%5D%5E_%60az%7B%7C%7D~%7F%C3%"
     "A9@example.net/"},
    {C::kPassword, "http://example.net", "secret", "http://:secret@example.net/"},
    {C::kPassword, "http://me:secret@example.net", "", "http://me@example.net/"},
    {C::kPassword, "http://example.net", "a:b@c", "http://:a%3Ab%40c@example.net/"},
    {C::kPassword, "file://host/p", "x", "file://host/p"},

    // host: port taken when given, delimiters end the value.
    {C::kHost, "http://example.net", "example.com:8080", "http://example.com:8080/"},
    {C::kHost, "http://example.net:8080", "example.com", "http://example.com:8080/"},
    {C::kHost, "http://example.net/path", "example.com:8080stuff2", "http://example.com:8080/path"},
    {C::kHost, "http://example.net/path", "example.com:65536", "http://example.com/path"},
    {C::kHost, "http://example.net/path", "example.com?stuff", "http://example.com/path"},
    {C::kHost, "http://example.net/path", "example.com#stuff", "http://example.com/path"},
    {C::kHost, "http://example.net/path", "example.com/stuff", "http://example.com/path"},
    {C::kHost, "http://example.net/path", "example.com\\stuff", "http://example.com/path"},
    {C::kHost, "sc://x/", "example.com\\stuff", "sc://x/"},
    {C::kHost, "http://example.net", "", "http://example.net/"},
    {C::kHost, "sc://x/", "", "sc:///"},
    {C::kHost, "sc://me@x/", "", "sc://me@x/"},
    {C::kHost, "sc://x:12/", "", "sc://x:12/"},
    {C::kHost, "mailto:me@example.net", "example.com", "mailto:me@example.net"},
    {C::kHost, "http://example.net", "[::1]", "http://[::1]/"},
    {C::kHost, "http://example.net", "[::1", "http://example.net/"},
    {C::kHost, "http://example.net", "0x7f.1", "http://127.0.0.1/"},
    {C::kHost, "http://example.net",
     "B\xc3\xbc"
     "cher.de",
     "http://xn--bcher-kva.de/"},
    {C::kHost, "http://example.net", "a b", "http://example.net/"},
    {C::kHost, "http://example.net", "\t\nexample.com", "http://example.com/"},
    {C::kHost, "file://y/", "x:123", "file://y/"},
    {C::kHost, "file://y/", "loc%41lhost", "file:///"},
    {C::kHost, "file://y/", "", "file:///"},

    // hostname: a port is refused with the whole value.
    {C::kHostname, "http://example.net/path", "example.com:8080", "http://example.net/path"},
    {C::kHostname, "http://example.net:8080", "example.com", "http://example.com:8080/"},
    {C::kHostname, "http://example.net", "[::1]:8080", "http://example.net/"},
    {C::kHostname, "http://example.net", "[::1]", "http://[::1]/"},
    {C::kHostname, "sc://x/", "", "sc:///"},
    {C::kHostname, "http://example.net", "", "http://example.net/"},

    // port: digits up to the first other character; default ports vanish.
    {C::kPort, "http://example.net", "8080", "http://example.net:8080/"},
    {C::kPort, "http://example.net:8080", "", "http://example.net/"},
    {C::kPort, "http://example.net:8080", "80", "http://example.net/"},
    {C::kPort, "http://example.net/path", "8080stuff", "http://example.net:8080/path"},
    {C::kPort, "http://example.net:8080/path", "stuff", "http://example.net:8080/path"},
    {C::kPort, "http://example.net:8080", "65536", "http://example.net:8080/"},
    {C::kPort, "http://example.net:8080", "65535", "http://example.net:65535/"},
    {C::kPort, "http://example.net", "00000000000000000000443", "http://example.net:443/"},
    {C::kPort, "file://test/", "12", "file://test/"},
    {C::kPort, "sc://x/", "12", "sc://x:12/"},
    {C::kPort, "unix:/run/foo.socket", "12", "unix:/run/foo.socket"},

    // pathname
    {C::kPathname, "http://example.net/home?lang=fr#nav", "\\a\\%2E\\b\\%2e.\\c",
     "http://example.net/a/c?lang=fr#nav"},
    {C::kPathname, "unix:/run/foo.socket?timeout=10", "/var/log/../run/bar.socket",
     "unix:/var/run/bar.socket?timeout=10"},
    {C::kPathname, "mailto:me@example.net", "/foo", "mailto:me@example.net"},
    {C::kPathname, "sc://example.net", "", "sc://example.net"},
    {C::kPathname, "file:///some/path", "", "file:///"},
    {C::kPathname, "http://example.net", "a b", "http://example.net/a%20b"},
    {C::kPathname, "http://example.net", "?x#y", "http://example.net/%3Fx%23y"},
    {C::kPathname, "non-spec:/", "//p", "non-spec:/.//p"},
    {C::kPathname, "file:///", "C|/x", "file:///C:/x"},

    // search
    {C::kSearch, "https://example.net#nav", "lang=fr", "https://example.net/?lang=fr#nav"},
    {C::kSearch, "https://example.net?lang=en-US#nav", "", "https://example.net/#nav"},
    {C::kSearch, "https://example.net?lang=en-US#nav", "?", "https://example.net/?#nav"},
    {C::kSearch, "https://example.net", "??x", "https://example.net/??x"},
    {C::kSearch, "https://example.net", "#x 'y'", "https://example.net/?%23x%20%27y%27"},
    {C::kSearch, "a:/", "'", "a:/?'"},
    {C::kSearch, "non-special:opaque  ?hi", "", "non-special:opaque %20"},

    // hash
    {C::kHash, "https://example.net", "main", "https://example.net/#main"},
    {C::kHash, "https://example.net#nav", "", "https://example.net/"},
    {C::kHash, "https://example.net", "#", "https://example.net/#"},
    {C::kHash, "https://example.net", "##nav", "https://example.net/##nav"},
    {C::kHash, "https://example.net", "a b<>`\"", "https://example.net/#a%20b%3C%3E%60%22"},
    {C::kHash, "javascript:alert(1)", "castle", "javascript:alert(1)#castle"},
};

TEST(UrlSetters, Table) {
  for (const SetterCase& c : kCases) {
    auto url = Url::parse(c.href);
    ASSERT_TRUE(url) << c.href << ": " << url.error().message;
    apply(*url, c.component, c.value);
    EXPECT_EQ(url->href(), c.expected) << "setting component " << static_cast<int>(c.component)
                                       << " of " << c.href << " to \"" << c.value << "\"";
    // Whatever a setter leaves must still be a URL that reads back as itself.
    auto again = Url::parse(url->href());
    ASSERT_TRUE(again) << url->href();
    EXPECT_EQ(again->href(), url->href());
  }
}

// The raw state-override parser reports refusals, which the setters swallow.
TEST(UrlStateOverride, ReportsRefusedValues) {
  using S = Url::StateOverride;
  struct Row {
    const char* href;  // nullptr: a new URL record
    S state;
    const char* input;
    bool accepted;
    const char* expected_href;
  };
  const Row rows[] = {
      {"https://x/", S::kSchemeStart, "http:", true, "http://x/"},
      {"https://x/", S::kSchemeStart, "1x:", false, "https://x/"},
      {"https://x/", S::kHostname, "EXAMPLE.com", true, "https://example.com/"},
      {"https://x/", S::kHostname, "example.com:8080", false, "https://x/"},
      {"https://x/", S::kHostname, "exa mple", false, "https://x/"},
      {"https://x/", S::kHost, "example.com:8080", true, "https://example.com:8080/"},
      {"https://x/", S::kPort, "8080stuff", true, "https://x:8080/"},
      {"https://x/", S::kPort, "stuff", false, "https://x/"},
      {"https://x/", S::kPort, "65536", false, "https://x/"},
      {"https://x/", S::kQuery, "a b'", true, "https://x/?a%20b%27"},
      {"https://x/", S::kFragment, "a b", true, "https://x/#a%20b"},
      {"https://x/", S::kOpaquePath, "y", false, "https://x/"},
      {"a:", S::kOpaquePath, "x y?z", true, "a:x y?z"},
      {"a:b", S::kHostname, "h", false, "a:b"},
      {"a:b", S::kPathStart, "/p", false, "a:b"},
      {nullptr, S::kHostname, "EXAMPLE.com", true, "://EXAMPLE.com"},
      {nullptr, S::kPathStart, "/a/../b", true, ":/b"},
      {nullptr, S::kPort, "8080", true, ":"},
  };
  for (const Row& row : rows) {
    Url url;
    if (row.href != nullptr) url = *Url::parse(row.href);
    const auto result = url.parse_with_state_override(row.input, row.state);
    EXPECT_EQ(result.has_value(), row.accepted) << row.input;
    if (!result) {
      EXPECT_FALSE(result.error().message.empty()) << row.input;
    }
    EXPECT_EQ(url.href(), row.expected_href) << row.input;
  }
  Url record;
  ASSERT_TRUE(record.parse_with_state_override("8080", Url::StateOverride::kPort));
  EXPECT_EQ(record.port(), "8080");
}

}  // namespace
}  // namespace vorlix
