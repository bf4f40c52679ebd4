#pragma once
// The shell's own events ("vorlix://resize", "vorlix://close-requested", ...):
// what the windows and the lifecycle report, handed to the event service so
// that page listeners receive it. [main thread]
#include <memory>
#include <string>

#include "bridge/event_service.hpp"
#include "platform/platform.hpp"
#include "shell/window_manager.hpp"

namespace vorlix::shell {

using ShellEventSink = std::shared_ptr<const bridge::EventService>;

// Fills the callbacks that report the window's own happenings (size,
// position, focus, scale, theme), before the window is created. `windows`
// must outlive the callbacks; `events` is shared with them.
void watch_window(ShellEventSink events, const WindowManager& windows, const std::string& label,
                  platform::WindowCallbacks& callbacks);

// Whether page script listens for the close request of the window: only then
// is a close kept for the page to decide.
bool has_close_listener(const bridge::EventService& events, const std::string& window_label);
// The close was kept because of a listener: tell the window's pages.
void emit_close_requested(const bridge::EventService& events, const std::string& window_label);
// The window is gone: tell page script, before the window is forgotten.
void emit_destroyed(const bridge::EventService& events, const std::string& window_label);
void emit_file_drag(const bridge::EventService& events, const WindowManager& windows,
                    const std::string& webview_label, const platform::FileDrag& drag);
// A window and its web view exist and are in the set of open windows.
void emit_created(const bridge::EventService& events, const std::string& window_label,
                  const std::string& webview_label);

}  // namespace vorlix::shell
