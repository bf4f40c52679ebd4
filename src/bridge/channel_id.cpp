#include "bridge/channel_id.hpp"

#include <charconv>
#include <string>

namespace vorlix::bridge {

Result<std::uint32_t> parse_channel_id(json::Value value) {
  if (!value.is_string()) {
    return fail("invalid channel value `" + value.to_json() + "`, expected a string in the `" +
                std::string(kChannelPrefix) + "ID` format");
  }
  const std::string_view text = value.get_string();
  if (!text.starts_with(kChannelPrefix)) return fail("invalid channel string");
  // Digits only: from_chars takes no sign, so "-1" and "+1" are refused
  // like any other text that is not a plain decimal number.
  const std::string_view digits = text.substr(kChannelPrefix.size());
  std::uint32_t id = 0;
  const char* end = digits.data() + digits.size();
  auto [stop, ec] = std::from_chars(digits.data(), end, id);
  if (digits.empty() || ec != std::errc() || stop != end) return fail("invalid channel ID");
  return id;
}

Result<std::uint32_t> channel_id_arg(const Args& args, std::string_view key) {
  auto id = parse_channel_id(VORLIX_TRY(args.value(key)));
  if (!id) return std::unexpected(args.error(key, id.error().message));
  return *id;
}

}  // namespace vorlix::bridge
