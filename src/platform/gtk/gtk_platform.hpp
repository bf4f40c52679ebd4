#pragma once
// The GTK 3 + WebKitGTK 4.1 backend. Only src/app includes this header: it
// picks the backend; the shell sees platform.hpp alone.
#include <memory>

#include "base/error.hpp"
#include "platform/platform.hpp"

namespace vorlix::platform::gtk {

struct BackendOptions {
  // The developers' build: the web inspector and console messages on
  // standard error in every web view.
  bool developer_tools = false;
};

// Initialises GTK and the web engine's context. Fails on a thread other than
// the process's main thread, or when no display can be opened.
Result<std::unique_ptr<Platform>> create_platform_with(BackendOptions options);
inline Result<std::unique_ptr<Platform>> create_platform() { return create_platform_with({}); }

}  // namespace vorlix::platform::gtk
