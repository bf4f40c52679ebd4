/*
 * Reads the decimal time that ends a startup id, refusing an id whose tail is not entirely a
 * number.
 */
#include "platform/glib/startup_id.hpp"

#include <charconv>

namespace vorlix::platform::glib {

std::optional<std::uint32_t> time_in_startup_id(std::string_view id) {
  const auto at = id.rfind("_TIME");
  if (at == std::string_view::npos) return std::nullopt;
  const std::string_view digits = id.substr(at + 5);
  std::uint32_t time = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), time);
  // "12x" leaves a character over and "4294967296" overflows 32 bits; both are refused.
  if (error != std::errc{} || end != digits.data() + digits.size() || time == 0)
    return std::nullopt;
  return time;
}

}  // namespace vorlix::platform::glib
