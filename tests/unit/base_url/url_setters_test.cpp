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
  href,
  protocol,
  username,
  password,
  host,
  hostname,
  port,
  pathname,
  search,
  hash
};

struct SetterCase {
  Component component;
  const char* href;
  const char* value;
  const char* expected;  // href afterwards; equal to `href` when the value is refused
};

void apply(Url& url, Component component, std::string_view value) {
  switch (component) {
    case Component::href:
      url.set_href(value);
      break;
    case Component::protocol:
      url.set_protocol(value);
      break;
    case Component::username:
      url.set_username(value);
      break;
    case Component::password:
      url.set_password(value);
      break;
    case Component::host:
      url.set_host(value);
      break;
    case Component::hostname:
      url.set_hostname(value);
      break;
    case Component::port:
      url.set_port(value);
      break;
    case Component::pathname:
      url.set_pathname(value);
      break;
    case Component::search:
      url.set_search(value);
      break;
    case Component::hash:
      url.set_hash(value);
      break;
  }
}

using C = Component;
const std::vector<SetterCase> kCases = {
    // href: replaced only by a URL that parses.
    {C::href, "https://example.net/a", "not a url", "https://example.net/a"},
    {C::href, "https://example.net/a", "http://other.example/b?c", "http://other.example/b?c"},

    // protocol: special and non-special schemes do not trade places.
    {C::protocol, "a://example.net", "b", "b://example.net"},
    {C::protocol, "http://example.net", "b", "http://example.net/"},
    {C::protocol, "b://example.net", "http", "b://example.net"},
    {C::protocol, "mailto:me@example.net", "http", "mailto:me@example.net"},
    {C::protocol, "http://example.net:8080", "https", "https://example.net:8080/"},
    {C::protocol, "http://example.net:443", "https", "https://example.net/"},
    {C::protocol, "http://example.net", "https:foo : bar", "https://example.net/"},
    {C::protocol, "http://example.net", "1http", "http://example.net/"},
    {C::protocol, "http://example.net", "ht%70", "http://example.net/"},
    {C::protocol, "http://test@example.net", "file", "http://test@example.net/"},
    {C::protocol, "http://example.net:8080", "file", "http://example.net:8080/"},
    {C::protocol, "file:///test", "https", "file:///test"},
    {C::protocol, "file://hi/path", "https", "https://hi/path"},

    // username / password: only where there is a real host and not file.
    {C::username, "http://example.net", "me", "http://me@example.net/"},
    {C::username, "http://me:secret@example.net", "", "http://:secret@example.net/"},
    {C::username, "file:///home/me", "me", "file:///home/me"},
    {C::username, "unix:/run/foo.socket", "me", "unix:/run/foo.socket"},
    {C::username, "sc:///path", "me", "sc:///path"},
    {C::username, "http://example.net", "\x01 !\"#$%&'()*+,-./09:;<=>?@AZ[\\]^_`az{|}~\x7f\xc3\xa9",
     "http://"
     "%01%20!%22%23$%&'()*+,-.%2F09%3A%3B%3C%3D%3E%3F%40AZ%5B%5C%5D%5E_%60az%7B%7C%7D~%7F%C3%"
     "A9@example.net/"},
    {C::password, "http://example.net", "secret", "http://:secret@example.net/"},
    {C::password, "http://me:secret@example.net", "", "http://me@example.net/"},
    {C::password, "http://example.net", "a:b@c", "http://:a%3Ab%40c@example.net/"},
    {C::password, "file://host/p", "x", "file://host/p"},

    // host: port taken when given, delimiters end the value.
    {C::host, "http://example.net", "example.com:8080", "http://example.com:8080/"},
    {C::host, "http://example.net:8080", "example.com", "http://example.com:8080/"},
    {C::host, "http://example.net/path", "example.com:8080stuff2", "http://example.com:8080/path"},
    {C::host, "http://example.net/path", "example.com:65536", "http://example.com/path"},
    {C::host, "http://example.net/path", "example.com?stuff", "http://example.com/path"},
    {C::host, "http://example.net/path", "example.com#stuff", "http://example.com/path"},
    {C::host, "http://example.net/path", "example.com/stuff", "http://example.com/path"},
    {C::host, "http://example.net/path", "example.com\\stuff", "http://example.com/path"},
    {C::host, "sc://x/", "example.com\\stuff", "sc://x/"},
    {C::host, "http://example.net", "", "http://example.net/"},
    {C::host, "sc://x/", "", "sc:///"},
    {C::host, "sc://me@x/", "", "sc://me@x/"},
    {C::host, "sc://x:12/", "", "sc://x:12/"},
    {C::host, "mailto:me@example.net", "example.com", "mailto:me@example.net"},
    {C::host, "http://example.net", "[::1]", "http://[::1]/"},
    {C::host, "http://example.net", "[::1", "http://example.net/"},
    {C::host, "http://example.net", "0x7f.1", "http://127.0.0.1/"},
    {C::host, "http://example.net",
     "B\xc3\xbc"
     "cher.de",
     "http://xn--bcher-kva.de/"},
    {C::host, "http://example.net", "a b", "http://example.net/"},
    {C::host, "http://example.net", "\t\nexample.com", "http://example.com/"},
    {C::host, "file://y/", "x:123", "file://y/"},
    {C::host, "file://y/", "loc%41lhost", "file:///"},
    {C::host, "file://y/", "", "file:///"},

    // hostname: a port is refused with the whole value.
    {C::hostname, "http://example.net/path", "example.com:8080", "http://example.net/path"},
    {C::hostname, "http://example.net:8080", "example.com", "http://example.com:8080/"},
    {C::hostname, "http://example.net", "[::1]:8080", "http://example.net/"},
    {C::hostname, "http://example.net", "[::1]", "http://[::1]/"},
    {C::hostname, "sc://x/", "", "sc:///"},
    {C::hostname, "http://example.net", "", "http://example.net/"},

    // port: digits up to the first other character; default ports vanish.
    {C::port, "http://example.net", "8080", "http://example.net:8080/"},
    {C::port, "http://example.net:8080", "", "http://example.net/"},
    {C::port, "http://example.net:8080", "80", "http://example.net/"},
    {C::port, "http://example.net/path", "8080stuff", "http://example.net:8080/path"},
    {C::port, "http://example.net:8080/path", "stuff", "http://example.net:8080/path"},
    {C::port, "http://example.net:8080", "65536", "http://example.net:8080/"},
    {C::port, "http://example.net:8080", "65535", "http://example.net:65535/"},
    {C::port, "http://example.net", "00000000000000000000443", "http://example.net:443/"},
    {C::port, "file://test/", "12", "file://test/"},
    {C::port, "sc://x/", "12", "sc://x:12/"},
    {C::port, "unix:/run/foo.socket", "12", "unix:/run/foo.socket"},

    // pathname
    {C::pathname, "http://example.net/home?lang=fr#nav", "\\a\\%2E\\b\\%2e.\\c",
     "http://example.net/a/c?lang=fr#nav"},
    {C::pathname, "unix:/run/foo.socket?timeout=10", "/var/log/../run/bar.socket",
     "unix:/var/run/bar.socket?timeout=10"},
    {C::pathname, "mailto:me@example.net", "/foo", "mailto:me@example.net"},
    {C::pathname, "sc://example.net", "", "sc://example.net"},
    {C::pathname, "file:///some/path", "", "file:///"},
    {C::pathname, "http://example.net", "a b", "http://example.net/a%20b"},
    {C::pathname, "http://example.net", "?x#y", "http://example.net/%3Fx%23y"},
    {C::pathname, "non-spec:/", "//p", "non-spec:/.//p"},
    {C::pathname, "file:///", "C|/x", "file:///C:/x"},

    // search
    {C::search, "https://example.net#nav", "lang=fr", "https://example.net/?lang=fr#nav"},
    {C::search, "https://example.net?lang=en-US#nav", "", "https://example.net/#nav"},
    {C::search, "https://example.net?lang=en-US#nav", "?", "https://example.net/?#nav"},
    {C::search, "https://example.net", "??x", "https://example.net/??x"},
    {C::search, "https://example.net", "#x 'y'", "https://example.net/?%23x%20%27y%27"},
    {C::search, "a:/", "'", "a:/?'"},
    {C::search, "non-special:opaque  ?hi", "", "non-special:opaque %20"},

    // hash
    {C::hash, "https://example.net", "main", "https://example.net/#main"},
    {C::hash, "https://example.net#nav", "", "https://example.net/"},
    {C::hash, "https://example.net", "#", "https://example.net/#"},
    {C::hash, "https://example.net", "##nav", "https://example.net/##nav"},
    {C::hash, "https://example.net", "a b<>`\"", "https://example.net/#a%20b%3C%3E%60%22"},
    {C::hash, "javascript:alert(1)", "castle", "javascript:alert(1)#castle"},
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
      {"https://x/", S::scheme_start, "http:", true, "http://x/"},
      {"https://x/", S::scheme_start, "1x:", false, "https://x/"},
      {"https://x/", S::hostname, "EXAMPLE.com", true, "https://example.com/"},
      {"https://x/", S::hostname, "example.com:8080", false, "https://x/"},
      {"https://x/", S::hostname, "exa mple", false, "https://x/"},
      {"https://x/", S::host, "example.com:8080", true, "https://example.com:8080/"},
      {"https://x/", S::port, "8080stuff", true, "https://x:8080/"},
      {"https://x/", S::port, "stuff", false, "https://x/"},
      {"https://x/", S::port, "65536", false, "https://x/"},
      {"https://x/", S::query, "a b'", true, "https://x/?a%20b%27"},
      {"https://x/", S::fragment, "a b", true, "https://x/#a%20b"},
      {"https://x/", S::opaque_path, "y", false, "https://x/"},
      {"a:", S::opaque_path, "x y?z", true, "a:x y?z"},
      {"a:b", S::hostname, "h", false, "a:b"},
      {"a:b", S::path_start, "/p", false, "a:b"},
      {nullptr, S::hostname, "EXAMPLE.com", true, "://EXAMPLE.com"},
      {nullptr, S::path_start, "/a/../b", true, ":/b"},
      {nullptr, S::port, "8080", true, ":"},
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
  ASSERT_TRUE(record.parse_with_state_override("8080", Url::StateOverride::port));
  EXPECT_EQ(record.port(), "8080");
}

}  // namespace
}  // namespace vorlix
