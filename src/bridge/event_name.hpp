#pragma once
// Event names. The name is written between apostrophes into scripts that the
// shell evaluates in the page, so this check is what keeps those scripts safe:
// no apostrophe, backslash, quote or line break can pass it.
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "bridge/args.hpp"

namespace vorlix::bridge {

// The detail of the argument error for a name that fails the check.
inline constexpr std::string_view kEventNameDetail =
    "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.";

// Valid UTF-8 made only of letters and digits in the Unicode sense (the
// Alphabetic property or a Number category), "-", "/", ":" and "_". The empty
// name is valid.
bool is_valid_event_name(std::string_view name);

// Reads the argument `key` (a string) and checks it as an event name; every
// failure is the argument error for `key`.
Result<std::string> event_name_arg(const Args& args, std::string_view key = "event");

}  // namespace vorlix::bridge
