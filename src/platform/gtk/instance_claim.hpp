#pragma once
// One Vorlix per user: claims the instance at start-up, on the session bus
// where there is one, and always with the lock on the web data folder.
#include <string_view>

#include "platform/platform.hpp"

namespace vorlix::platform::gtk {

// The GTK backend's InstanceClaimer. Call before create_platform: a launch
// that hands over has by then started no toolkit, no window and no engine,
// and has not touched the web data folders.
ClaimResult claim_instance(std::string_view identifier);

}  // namespace vorlix::platform::gtk
