#pragma once
// What a channel sends into the page: its messages, the fetch of a large one,
// and its end. Each is a call for one document only (page_call.hpp) that hands
// the callback what runCallback would.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "bridge/channel_data_queue.hpp"

namespace vorlix::bridge {

// Names the queued message a channel-fetch request asks for.
inline constexpr std::string_view kChannelDataHeader = "Vorlix-Channel-Data";

// Messages this long or longer never go into script text: the page fetches
// them from the channel data queue as a reply body instead.
inline constexpr std::size_t kChannelJsonScriptLimit = 8192;
inline constexpr std::size_t kChannelRawScriptLimit = 1024;

// The callback gets { message: <json>, index: <index> }. `json_text` is valid
// JSON.
std::string channel_json_script(std::string_view document, std::uint32_t channel,
                                std::uint32_t index, std::string_view json_text);
// The callback gets { message: <ArrayBuffer of the bytes>, index: <index> }.
std::string channel_raw_script(std::string_view document, std::uint32_t channel,
                               std::uint32_t index, std::string_view bytes);
// The page invokes the channel-fetch command for `data_id` and hands the reply
// to the callback as the message with `index`; a rejected fetch is written to
// the console.
std::string channel_fetch_script(std::string_view document, std::uint32_t channel,
                                 std::uint32_t index, ChannelDataId data_id);
// The callback gets { end: true, index: <count> }.
std::string channel_end_script(std::string_view document, std::uint32_t channel,
                               std::uint32_t count);

}  // namespace vorlix::bridge
