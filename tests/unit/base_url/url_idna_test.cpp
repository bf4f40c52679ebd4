// UTS #46 conformance (IdnaTestV2.json, as converted by web-platform-tests)
// through the URL parser, the way the WPT harness runs it.
#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <iostream>

#include "base/url/url.hpp"
#include "wpt_data.hpp"

namespace vorlix {
namespace {

// Whether the text has a code point that the linked ICU does not know:
// IDNA treats such a character as disallowed, whatever the newer tables say.
bool needs_newer_unicode(const std::string& s) {
  int32_t i = 0;
  const auto length = static_cast<int32_t>(s.size());
  while (i < length) {
    UChar32 c = 0;
    U8_NEXT(s.data(), i, length, c);
    if (c >= 0 && !u_isdefined(c)) return true;
  }
  return false;
}

TEST(UrlIdna, IdnaTestV2ThroughTheParser) {
  const nlohmann::json data = test::load_wpt_json("IdnaTestV2.json");
  int total = 0, passed = 0, skipped_surrogate = 0, skipped_empty = 0, skipped_unicode = 0;
  for (const auto& c : data) {
    if (c.is_string()) continue;
    ++total;
    if (test::has_lone_surrogate(c)) {
      ++skipped_surrogate;
      continue;
    }
    const std::string input = c.at("input").get<std::string>();
    // An empty host cannot go through "https://<input>/x"; WPT skips it too.
    if (input.empty()) {
      ++skipped_empty;
      continue;
    }
    // Only a success needs the newer tables: ICU refuses unknown characters,
    // which agrees with every expected failure.
    if (!c.at("output").is_null() && needs_newer_unicode(input)) {
      ++skipped_unicode;
      continue;
    }
    auto url = Url::parse("https://" + input + "/x");
    if (c.at("output").is_null()) {
      if (url) {
        ADD_FAILURE() << "\"" << input << "\": expected failure, got host " << url->host();
        continue;
      }
    } else {
      const std::string output = c.at("output").get<std::string>();
      if (!url || url->host() != output) {
        ADD_FAILURE() << "\"" << input << "\": expected host \"" << output << "\", got "
                      << (url ? "\"" + url->host() + "\"" : "failure: " + url.error().message);
        continue;
      }
    }
    ++passed;
  }
  const std::string line = "IdnaTestV2.json: passed " + std::to_string(passed) + " / total " +
                           std::to_string(total) + " / skipped " +
                           std::to_string(skipped_surrogate + skipped_empty + skipped_unicode) +
                           " (lone surrogates " + std::to_string(skipped_surrogate) +
                           ", empty input " + std::to_string(skipped_empty) +
                           ", characters newer than ICU " + std::to_string(skipped_unicode) + ")";
  std::cout << line << "\n";
  RecordProperty("IdnaTestV2.json", line);
  EXPECT_GT(total, 2500);
  EXPECT_EQ(passed + skipped_surrogate + skipped_empty + skipped_unicode, total);
}

}  // namespace
}  // namespace vorlix
