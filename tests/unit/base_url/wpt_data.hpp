#pragma once
// Reading the web-platform-tests URL data files.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace vorlix::test {

// Stands in for a lone UTF-16 surrogate escape, which has no UTF-8 form: a
// case whose strings contain it needs UTF-16 strings and is skipped (and
// counted) by the harness.
inline constexpr std::string_view kLoneSurrogate = "\x01lone-surrogate\x01";

// Parses a WPT JSON file from tests/data/wpt, with every lone surrogate
// escape replaced by kLoneSurrogate. Fails the calling test if unreadable.
nlohmann::json load_wpt_json(const std::string& file_name);

bool has_lone_surrogate(const nlohmann::json& value);

}  // namespace vorlix::test
