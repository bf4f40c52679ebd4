#pragma once
// Where a window without a position goes: centred on a monitor's work area.
#include <optional>

#include "platform/platform.hpp"

namespace vorlix::shell {

// The window's inner size (logical) is scaled to physical pixels, rounded,
// held to the size limits, and centred in the work area with whole-number
// division; the result goes back to logical pixels. A work area smaller than
// the window gives a negative offset: the window keeps its size.
platform::LogicalPosition centred_position(platform::LogicalSize inner,
                                           std::optional<platform::LogicalSize> min,
                                           std::optional<platform::LogicalSize> max,
                                           const platform::Monitor& monitor);

}  // namespace vorlix::shell
