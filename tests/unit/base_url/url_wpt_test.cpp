// The web-platform-tests URL data: every case must pass, except cases that
// need UTF-16 lone surrogates, which are skipped and counted.
#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "base/url/url.hpp"
#include "wpt_data.hpp"

namespace vorlix {
namespace {

using nlohmann::json;
using test::has_lone_surrogate;
using test::load_wpt_json;

// A case that fails is in `total` but in neither other count, so failures number total - passed -
// skipped.
struct Tally {
  int total = 0;
  int passed = 0;
  int skipped = 0;
};

// Prints the line and also records it as a property of the running test, so the counts reach
// gtest's XML or JSON report. It must therefore be called from within a test body.
void report(const char* name, const Tally& t) {
  const std::string line = std::string(name) + ": passed " + std::to_string(t.passed) +
                           " / total " + std::to_string(t.total) + " / skipped " +
                           std::to_string(t.skipped);
  std::cout << line << "\n";
  ::testing::Test::RecordProperty(name, line);
}

// Checks one urltestdata case; returns whether it passed. Mismatches are
// reported as failures naming the case.
bool check_url_case(const json& c) {
  const std::string input = c.at("input").get<std::string>();
  const std::string where =
      "input \"" + input + "\"" +
      (c.at("base").is_null() ? std::string(" (no base)")
                              : " base \"" + c.at("base").get<std::string>() + "\"");
  // Kept at function scope because the parse below takes a pointer to it; a null base in the data
  // leaves it empty and the pointer null.
  std::optional<Url> base;
  if (!c.at("base").is_null()) {
    auto parsed = Url::parse(c.at("base").get<std::string>());
    // The base has to parse even when the case expects failure: a bad base fails the case before
    // the input is tried.
    if (!parsed) {
      ADD_FAILURE() << where << ": base does not parse: " << parsed.error().message;
      return false;
    }
    base = std::move(*parsed);
  }
  auto url = Url::parse(input, base ? &*base : nullptr);
  // Cases that should parse carry no "failure" key, hence the default of false.
  if (c.value("failure", false)) {
    bool ok = true;
    if (url) {
      ADD_FAILURE() << where << ": expected failure, got " << url->href();
      ok = false;
    }
    // A URL that fails with a base also fails as a base itself.
    if (Url::parse(input)) {
      ADD_FAILURE() << where << ": expected failure without a base too";
      ok = false;
    }
    if (!url && url.error().message.empty()) {
      ADD_FAILURE() << where << ": failure without a message";
      ok = false;
    }
    return ok;
  }
  if (!url) {
    ADD_FAILURE() << where << ": expected success, failed: " << url.error().message;
    return false;
  }
  bool ok = true;
  // Compares one component, skipping keys the case doesn't list. It clears `ok` rather than
  // returning, so one run reports every wrong component of a URL.
  auto expect = [&](const char* key, const std::string& actual) {
    if (!c.contains(key)) return;
    const std::string expected = c.at(key).get<std::string>();
    if (actual != expected) {
      ADD_FAILURE() << where << ": " << key << " is \"" << actual << "\", expected \"" << expected
                    << "\"";
      ok = false;
    }
  };
  expect("href", url->href());
  expect("origin", url->origin());
  expect("protocol", url->protocol());
  expect("username", url->username());
  expect("password", url->password());
  expect("host", url->host());
  expect("hostname", url->hostname());
  expect("port", url->port());
  expect("pathname", url->pathname());
  expect("search", url->search());
  expect("hash", url->hash());
  // The serialisation must read back as the same URL.
  auto again = Url::parse(url->href());
  if (!again || again->href() != url->href()) {
    ADD_FAILURE() << where << ": href \"" << url->href() << "\" does not reparse to itself";
    ok = false;
  }
  return ok;
}

Tally run_url_file(const std::string& file) {
  const json data = load_wpt_json(file);
  Tally t;
  for (const auto& c : data) {
    if (c.is_string()) continue;  // comments
    // Counted before the surrogate check, so skipped cases are part of the total.
    ++t.total;
    if (has_lone_surrogate(c)) {
      ++t.skipped;
      continue;
    }
    if (check_url_case(c)) ++t.passed;
  }
  return t;
}

TEST(UrlWpt, UrlTestData) {
  const Tally t = run_url_file("urltestdata.json");
  report("urltestdata.json", t);
  // Guards against an empty or cut-down data file, for which the equality below would hold
  // trivially as 0 + 0 == 0.
  EXPECT_GT(t.total, 800);
  // Holds only if no case failed: of 900 cases with 3 skipped, 896 passes give 899 and the test
  // fails.
  EXPECT_EQ(t.passed + t.skipped, t.total);
}

TEST(UrlWpt, JavaScriptOnlyCasesAreSkippedAndCounted) {
  // Its one case puts lone surrogates in the path: nothing for a UTF-8 API.
  const Tally t = run_url_file("urltestdata-javascript-only.json");
  report("urltestdata-javascript-only.json", t);
  EXPECT_EQ(t.total, 1);
  EXPECT_EQ(t.skipped, 1);
}

// toascii.json the way the WPT harness uses it: through the parser as
// https://<input>/x, through the host and hostname setters, and (our own
// addition) domain_to_ascii directly.
bool check_toascii_case(const json& c) {
  const std::string input = c.at("input").get<std::string>();
  // A null output means the input must be refused; `output` is then an empty placeholder that no
  // comparison uses.
  const bool fails = c.at("output").is_null();
  const std::string output = fails ? std::string() : c.at("output").get<std::string>();
  bool ok = true;
  // Like `expect` above, records the mismatch and carries on, so each of the routes is tried and
  // named on its own.
  auto mismatch = [&](const std::string& how, const std::string& actual) {
    ADD_FAILURE() << "toascii \"" << input << "\" " << how << ": got \"" << actual
                  << "\", expected " << (fails ? std::string("failure") : "\"" + output + "\"");
    ok = false;
  };

  auto url = Url::parse("https://" + input + "/x");
  if (fails && url) mismatch("via URL parse", url->href());
  if (!fails && !url) mismatch("via URL parse", "failure: " + url.error().message);
  if (!fails && url) {
    // Host and hostname differ only by a port, and none is expected here, so both must equal the
    // output.
    if (url->host() != output || url->hostname() != output || url->pathname() != "/x" ||
        url->href() != "https://" + output + "/x") {
      mismatch("via URL parse", url->href());
    }
  }

  for (const bool hostname : {false, true}) {
    // A fresh URL for each setter, so the result of set_host can't mask what set_hostname does.
    Url u = *Url::parse("https://x/x");
    if (hostname) {
      u.set_hostname(input);
    } else {
      u.set_host(input);
    }
    // The setters return no error to check: a refused input shows as the host still being the
    // initial "x".
    const std::string expected = fails ? "x" : output;
    if (u.host() != expected || u.hostname() != expected) {
      mismatch(hostname ? "via hostname setter" : "via host setter", u.host());
    }
  }

  auto ascii = domain_to_ascii(input);
  if (fails && ascii) mismatch("via domain_to_ascii", *ascii);
  // `!ascii` comes first so that a failed result is never dereferenced.
  if (!fails && (!ascii || *ascii != output)) {
    mismatch("via domain_to_ascii", ascii ? *ascii : "failure: " + ascii.error().message);
  }
  return ok;
}

TEST(UrlWpt, ToAscii) {
  const json data = load_wpt_json("toascii.json");
  Tally t;
  for (const auto& c : data) {
    if (c.is_string()) continue;
    ++t.total;
    if (has_lone_surrogate(c)) {
      ++t.skipped;
      continue;
    }
    if (check_toascii_case(c)) ++t.passed;
  }
  report("toascii.json", t);
  // As for urltestdata.json, a floor on the count keeps a nearly empty file from passing.
  EXPECT_GT(t.total, 80);
  EXPECT_EQ(t.passed + t.skipped, t.total);
}

}  // namespace
}  // namespace vorlix
