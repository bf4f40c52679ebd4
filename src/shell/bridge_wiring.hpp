#pragma once
// Connects the bridge to each new web view: its page scripts at document
// start, the "ipc" scheme and the "ipc" script messages.
#include <string>

#include "bridge/bridge.hpp"
#include "platform/platform.hpp"

namespace vorlix::shell {

// Fills the page scripts and both transport handlers of `view`. The bridge,
// the evaluator and the loads must outlive the web view.
void wire_bridge(platform::WebViewOptions& view, const std::string& window_label,
                 bridge::Bridge& bridge, bridge::ScriptEvaluator& scripts,
                 const bridge::PageLoads& loads);

}  // namespace vorlix::shell
