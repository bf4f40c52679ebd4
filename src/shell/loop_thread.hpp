#pragma once
// The bridge's view of the main thread, served by the platform's event loop.
#include <memory>

#include "bridge/main_thread.hpp"
#include "platform/platform.hpp"

namespace vorlix::shell {

std::unique_ptr<bridge::MainThread> make_main_thread(platform::Platform& platform);

}  // namespace vorlix::shell
