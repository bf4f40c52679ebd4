#pragma once
// The scripts that deliver channel messages to the page callback.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vorlix::bridge {

// Names the queued message a channel-fetch request asks for.
inline constexpr std::string_view kChannelDataHeader = "Vorlix-Channel-Data";

// Messages this long or longer never go into script text: the page fetches
// them from the channel data queue as a reply body instead.
inline constexpr std::size_t kChannelJsonScriptLimit = 8192;
inline constexpr std::size_t kChannelRawScriptLimit = 1024;

// runCallback(channel, { message: <json>, index: <index> }). `json_text` is
// valid JSON.
std::string channel_json_script(std::uint32_t channel, std::uint32_t index,
                                std::string_view json_text);
// runCallback(channel, { message: new Uint8Array([...]).buffer, index: <index> }).
std::string channel_raw_script(std::uint32_t channel, std::uint32_t index, std::string_view bytes);
// Invokes the channel-fetch command for `data_id` and hands the reply to the
// callback as the message with `index`; a rejected fetch is written to the
// console.
std::string channel_fetch_script(std::uint32_t channel, std::uint32_t index, std::uint32_t data_id);
// runCallback(channel, { end: true, index: <count> }).
std::string channel_end_script(std::uint32_t channel, std::uint32_t count);

}  // namespace vorlix::bridge
