#pragma once
// The GTK 3 + WebKitGTK 4.1 backend. Only src/app includes this header: it
// picks the backend; the shell sees platform.hpp alone.
#include <memory>

#include "base/error.hpp"
#include "platform/platform.hpp"

namespace vorlix::platform::gtk {

// Initialises GTK and the web engine's context. Fails on a thread other than
// the process's main thread, or when no display can be opened.
Result<std::unique_ptr<Platform>> create_platform();

}  // namespace vorlix::platform::gtk
