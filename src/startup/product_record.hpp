#pragma once
// This application's configuration record: its identity, its one window, the
// panel URL, and the resolved grant.
#include <string_view>

#include "base/error.hpp"
#include "config/config_record.hpp"

namespace vorlix::startup {

inline constexpr std::string_view kProductName = "Vorlix";
inline constexpr std::string_view kVersionText = "1.0.0";
inline constexpr std::string_view kIdentifier = "com.vorlix.webapp";
inline constexpr std::string_view kPackageName = "vorlix";

// Builds the record from the compiled-in panel URL (kPanelUrl). `assets` is
// taken over into the record. Fails when the panel URL or the version text
// does not parse or the grant does not resolve; called once, at start-up.
Result<ConfigRecord> build_record(EmbeddedAssets assets);

// The same with another panel URL text; build_record passes kPanelUrl.
Result<ConfigRecord> build_record_for(std::string_view panel_url, EmbeddedAssets assets);

}  // namespace vorlix::startup
