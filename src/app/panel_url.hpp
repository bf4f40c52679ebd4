#pragma once
#include <string_view>

namespace vorlix::app {
// The panel URL build setting. Defined by each executable (see
// cmake/panel_url.cpp.in), so the demo and the e2e builds reuse every other
// object of the release build.
extern const std::string_view kPanelUrl;
}  // namespace vorlix::app
