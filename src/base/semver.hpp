#pragma once
// Semantic versions (MAJOR.MINOR.PATCH[-PRERELEASE][+BUILD]).
#include <cstdint>
#include <string>
#include <string_view>

#include "base/error.hpp"

namespace vorlix {

struct SemVer {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string pre_release;  // without the leading "-"; empty when there is none
  std::string build;        // without the leading "+"; empty when there is none
  bool operator==(const SemVer&) const = default;
};

// Strict parse: three numeric parts without leading zeros, dot-separated
// identifiers of [0-9A-Za-z-] after "-" and "+", numeric pre-release
// identifiers without leading zeros, nothing else (no "v" prefix, no spaces).
Result<SemVer> parse_semver(std::string_view text);

std::string to_string(const SemVer& v);

}  // namespace vorlix
