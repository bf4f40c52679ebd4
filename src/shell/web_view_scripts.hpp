#pragma once
// The bridge's script evaluation, served by the open web views.
#include <memory>

#include "bridge/page_load.hpp"
#include "bridge/script_evaluator.hpp"
#include "platform/platform.hpp"
#include "shell/window_manager.hpp"

namespace vorlix::shell {

// Every evaluation is posted to the main thread, in order, and runs only in
// the load it was meant for.
std::unique_ptr<bridge::ScriptEvaluator> make_script_evaluator(platform::Platform& platform,
                                                               const WindowManager& windows,
                                                               const bridge::PageLoads& loads);

}  // namespace vorlix::shell
