#pragma once
// The desktop's startup-notification ids (X11), read the same way by both
// backends.
#include <cstdint>
#include <optional>
#include <string_view>

namespace vorlix::platform::glib {

// The X server time of the launcher's click or key, which a startup id
// carries as "..._TIME<number>" at its end; nullopt when it has none (or 0,
// which means "no time").
std::optional<std::uint32_t> time_in_startup_id(std::string_view id);

}  // namespace vorlix::platform::glib
