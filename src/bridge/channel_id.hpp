#pragma once
// Channel arguments: a page callback identifier written as "__CHANNEL__:" +
// the identifier in decimal, which a command keeps to stream values to it.
#include <cstdint>
#include <string_view>

#include "base/error.hpp"
#include "base/json.hpp"
#include "bridge/args.hpp"

namespace vorlix::bridge {

inline constexpr std::string_view kChannelPrefix = "__CHANNEL__:";

// The identifier in `value`. The error is the detail of an argument error:
// "invalid channel string", "invalid channel ID" or "invalid channel value
// `<JSON>`, expected a string in the `__CHANNEL__:ID` format".
Result<std::uint32_t> parse_channel_id(json::Value value);

// The identifier in argument `key`, failing as any other argument does
// ("invalid args `K` for command `C`: " + detail).
Result<std::uint32_t> channel_id_arg(const Args& args, std::string_view key);

}  // namespace vorlix::bridge
