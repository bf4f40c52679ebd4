#pragma once
// Where later parts of the shell plug into the lifecycle: the event bridge
// (close-request listeners, destroyed events, drags), the resource tables and
// the bridge's web-view wiring. Every hook has a working default.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/platform.hpp"

namespace vorlix::shell {

struct LifecycleHooks {
  // Whether page script listens for the close-request event of the window.
  std::function<bool(const std::string& window_label)> has_close_listener = [](const std::string&) {
    return false;
  };
  // The window's own happenings (size, position, focus, scale, theme): fills
  // the callbacks before the window is created.
  std::function<void(const std::string& window_label, platform::WindowCallbacks&)> watch_window;
  // The close was kept because of a listener: tell the window's pages.
  std::function<void(const std::string& window_label)> close_requested;
  // The window is gone: tell page script, before it is forgotten.
  std::function<void(const std::string& window_label)> window_destroyed;
  std::function<void(const std::string& webview_label, const platform::FileDrag&)> file_drag;
  std::function<void(const std::string& webview_label, const std::string& url, bool finished)>
      page_load;
  // The web view's main frame moved to load `load` (a commit, the end of its
  // content process, the view's end): drop what earlier loads left behind.
  std::function<void(const std::string& webview_label, std::uint64_t load)> drop_earlier_loads;
  // A window and its web view exist and are in the set of open windows.
  std::function<void(const std::string& window_label, const std::string& webview_label)>
      window_created;
  // Page scripts and transport handlers of a new web view.
  std::function<void(platform::WebViewOptions&, const std::string& window_label)> wire_web_view;

  // Exit clean-up, in this order.
  std::function<void()> exit_event;
  std::function<void()> clear_app_resources;
  std::function<void(const std::string& window_label)> clear_window_resources;
  std::function<void(const std::string& webview_label)> clear_webview_resources;
};

}  // namespace vorlix::shell
