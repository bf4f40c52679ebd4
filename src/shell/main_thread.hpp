#pragma once
// The bridge's view of the main thread and of script evaluation, served by the
// platform's event loop and the open web views.
#include <memory>

#include "bridge/runtime.hpp"
#include "platform/platform.hpp"
#include "shell/window_manager.hpp"

namespace vorlix::shell {

std::unique_ptr<bridge::MainThread> make_main_thread(platform::Platform& platform);

// Evaluations requested off the main thread are posted there, in order.
std::unique_ptr<bridge::ScriptEvaluator> make_script_evaluator(platform::Platform& platform,
                                                               const WindowManager& windows);

}  // namespace vorlix::shell
