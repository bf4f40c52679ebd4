#pragma once
#include <string_view>

namespace vorlix::startup {
// The panel URL build setting. Defined by each executable (see
// cmake/panel_url.cpp.in), so the demo and the e2e builds reuse every other
// object of the release build.
extern const std::string_view kPanelUrl;

// Empty in every shipped executable: the invocation key is drawn at launch.
// Only the test executable that plays a page which already holds the key
// (tests/CMakeLists.txt) sets one, so tests can present a valid key from
// places no real page could learn it.
extern const std::string_view kFixedInvocationKey;

// The developers' build setting (VORLIX_DEVELOPER_TOOLS): the web inspector
// and page console messages on standard error. False in every executable the
// package ships; the packaging configuration refuses it.
extern const bool kDeveloperTools;
}  // namespace vorlix::startup
