#pragma once
// Reads JSON text into an nlohmann::json value, refusing what nlohmann's own
// DOM parser would accept silently: an object that names one key twice (the
// DOM keeps the last one, so a reader of the value could not tell) and
// nesting deeper than a configuration record ever needs.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string_view>

#include "base/error.hpp"

namespace vorlix {

inline constexpr std::size_t kStrictJsonMaxDepth = 64;

// The error message says what was wrong (syntax with byte offset, the
// duplicated key and where it sits, the depth) without a subject prefix; the
// caller adds its own.
Result<nlohmann::json> parse_strict_json(std::string_view text,
                                         std::size_t max_depth = kStrictJsonMaxDepth);

}  // namespace vorlix
