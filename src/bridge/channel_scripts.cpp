#include "bridge/channel_scripts.hpp"

#include "bridge/page_call.hpp"

namespace vorlix::bridge {
namespace {

// [channel, index], and any further numbers given.
std::string head(std::uint32_t channel, std::uint32_t index) {
  return "[" + std::to_string(channel) + "," + std::to_string(index) + "]";
}

}  // namespace

std::string channel_json_script(std::string_view document, std::uint32_t channel,
                                std::uint32_t index, std::string_view json_text) {
  return page_call(document, kChannelMessageTarget, head(channel, index), json_text);
}

std::string channel_raw_script(std::string_view document, std::uint32_t channel,
                               std::uint32_t index, std::string_view bytes) {
  return page_call_bytes(document, kChannelMessageTarget, head(channel, index), bytes);
}

std::string channel_fetch_script(std::string_view document, std::uint32_t channel,
                                 std::uint32_t index, ChannelDataId data_id) {
  // The identifier travels as the header's text: a 64-bit number is beyond
  // what a page's numbers hold exactly.
  const std::string first = "[" + std::to_string(channel) + "," + std::to_string(index) + ",\"" +
                            std::to_string(data_id) + "\"]";
  return page_call(document, kChannelFetchTarget, first, "null");
}

std::string channel_end_script(std::string_view document, std::uint32_t channel,
                               std::uint32_t count) {
  return page_call(document, kChannelEndTarget, head(channel, count), "null");
}

}  // namespace vorlix::bridge
