#include "bridge/channel_scripts.hpp"

#include "bridge/page_scripts.hpp"
#include "bridge/reply_script.hpp"

namespace vorlix::bridge {
namespace {

std::string message_script(std::uint32_t channel, std::uint32_t index, std::string_view value) {
  std::string out;
  out.reserve(value.size() + 80);
  append_callback_head(out, channel);
  out += "{ message: ";
  out += value;
  out += ", index: ";
  out += std::to_string(index);
  out += " })";
  return out;
}

}  // namespace

std::string channel_json_script(std::uint32_t channel, std::uint32_t index,
                                std::string_view json_text) {
  return message_script(channel, index, json_text);
}

std::string channel_raw_script(std::uint32_t channel, std::uint32_t index, std::string_view bytes) {
  return message_script(channel, index,
                        "new Uint8Array(" + bytes_as_json_array(bytes) + ").buffer");
}

std::string channel_fetch_script(std::uint32_t channel, std::uint32_t index,
                                 std::uint32_t data_id) {
  // The key, the header name and the identifier are fixed texts and a
  // number, so nothing from the message reaches this script.
  std::string out = "window.";
  out += kBridgeObject;
  out += ".invoke('";
  out += kChannelFetchKey;
  out += "', null, { headers: { '";
  out += kChannelDataHeader;
  out += "': '";
  out += std::to_string(data_id);
  // The rejection handler is the second argument of then, not a catch after
  // it: an error thrown by the page's own callback is the page's and must
  // surface as its unhandled rejection, not be logged as a failed fetch.
  out += "' } }).then(function (response) { ";
  out += message_script(channel, index, "response");
  out += "; }, function (error) { console.error(error); })";
  return out;
}

std::string channel_end_script(std::uint32_t channel, std::uint32_t count) {
  std::string out;
  append_callback_head(out, channel);
  return out + "{ end: true, index: " + std::to_string(count) + " })";
}

}  // namespace vorlix::bridge
