#pragma once
// The command key a page's channel script calls to fetch streamed data. The
// access check lets it through for every caller (the data goes only to the
// channel's own page), and the bridge writes it into that script, so both
// read this one definition.
#include <string_view>

namespace vorlix::acl {

inline constexpr std::string_view kChannelFetchKey = "plugin:__vorlix_channel__|fetch";

}  // namespace vorlix::acl
