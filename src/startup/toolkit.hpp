#pragma once
// The backend this build chose (VORLIX_TOOLKIT): GTK 3 + WebKitGTK 4.1 or
// GTK 4 + WebKitGTK 6.0. The only place that names a backend's entry point.
#include <memory>

#include "base/error.hpp"
#include "platform/platform.hpp"

namespace vorlix::startup {

// "gtk3" or "gtk4".
extern const char* const kToolkit;

// Initialises the toolkit and the web engine (see the backend's
// create_platform_with). Main thread only.
Result<std::unique_ptr<platform::Platform>> create_toolkit_platform(bool developer_tools);
inline Result<std::unique_ptr<platform::Platform>> create_toolkit_platform() {
  return create_toolkit_platform(false);
}

}  // namespace vorlix::startup
