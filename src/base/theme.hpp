#pragma once
// The desktop's light or dark appearance: what the configuration asks for,
// what the backend reports and sets, and what the page reads.
#include <optional>
#include <string_view>

namespace vorlix {

enum class Theme { light, dark };

// "light" or "dark", as the page and the configuration name them.
constexpr std::optional<Theme> theme_from_name(std::string_view name) {
  if (name == "light") return Theme::light;
  if (name == "dark") return Theme::dark;
  return std::nullopt;
}

}  // namespace vorlix
