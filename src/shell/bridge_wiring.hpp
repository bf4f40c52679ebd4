#pragma once
// Connects the bridge to each new web view: its page scripts at document
// start, the "ipc" scheme and the "ipc" script messages.
#include <string>

#include "bridge/bridge.hpp"
#include "platform/platform.hpp"
#include "shell/window_manager.hpp"

namespace vorlix::shell {

// Fills the page scripts and both transport handlers of `view`. The bridge and
// the window manager must outlive the web view.
void wire_bridge(platform::WebViewOptions& view, const std::string& window_label,
                 bridge::Bridge& bridge, const WindowManager& windows);

}  // namespace vorlix::shell
