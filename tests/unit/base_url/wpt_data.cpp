/*
 * Loads web-platform-tests JSON for the URL tests, first rewriting surrogate escapes that the
 * parser would refuse. The raw bytes pass through mark_lone_surrogates, which reads the hex digits
 * with hex4, and the marked text is then parsed. has_lone_surrogate later looks for the marker in
 * the parsed values, so a harness can tell which cases to skip.
 */
#include "wpt_data.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace vorlix::test {
namespace {

int hex4(std::string_view s, std::size_t at) {
  // A truncated escape gives -1, which lies outside both surrogate ranges in the caller.
  if (at + 4 > s.size()) return -1;
  int v = 0;
  for (std::size_t i = at; i < at + 4; ++i) {
    const char c = s[i];
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    if (d < 0) return -1;
    v = v * 16 + d;
  }
  return v;
}

// nlohmann-json refuses a lone surrogate escape outright, which would lose the
// whole file; rewrite those escapes into a marker before parsing.
std::string mark_lone_surrogates(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '\\' || i + 1 >= text.size()) {
      out += text[i++];
      continue;
    }
    if (text[i + 1] != 'u') {
      out.append(text.substr(i, 2));
      i += 2;
      continue;
    }
    const int unit = hex4(text, i + 2);
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
    // A pair takes 12 characters, so i + 11 must still be inside the text.
    if (high && i + 11 < text.size() && text[i + 6] == '\\' && text[i + 7] == 'u') {
      const int next = hex4(text, i + 8);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        out.append(text.substr(i, 12));
        i += 12;
        continue;
      }
    }
    if (high || low) {
      out += "\\u0001lone-surrogate\\u0001";
    } else {
      out.append(text.substr(i, 6));
    }
    i += 6;
  }
  return out;
}

}  // namespace

nlohmann::json load_wpt_json(const std::string& file_name) {
  const std::string path = std::string(VORLIX_TEST_DATA) + "/wpt/" + file_name;
  std::ifstream in(path, std::ios::binary);
  // EXPECT, because the ASSERT macros need a function that returns void.
  EXPECT_TRUE(in) << "cannot open " << path;
  std::stringstream ss;
  ss << in.rdbuf();
  return nlohmann::json::parse(mark_lone_surrogates(ss.str()));
}

bool has_lone_surrogate(const nlohmann::json& value) {
  if (value.is_string()) {
    return value.get_ref<const std::string&>().find(kLoneSurrogate) != std::string::npos;
  }
  if (value.is_structured()) {
    for (const auto& item : value) {
      if (has_lone_surrogate(item)) return true;
    }
  }
  return false;
}

}  // namespace vorlix::test
