#pragma once
// The bridge's view of the main thread and of script evaluation, served by the
// platform's event loop and the open web views.
#include <memory>

#include "bridge/runtime.hpp"
#include "platform/platform.hpp"
#include "shell/window_manager.hpp"

namespace vorlix::shell {

std::unique_ptr<bridge::MainThread> make_main_thread(platform::Platform& platform);

// Every evaluation is posted to the main thread, in order, and runs only in
// the load it was meant for.
std::unique_ptr<bridge::ScriptEvaluator> make_script_evaluator(platform::Platform& platform,
                                                               const WindowManager& windows,
                                                               const bridge::PageLoads& loads);

}  // namespace vorlix::shell
