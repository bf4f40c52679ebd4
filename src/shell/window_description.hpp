#pragma once
// A window record turned into what the platform creates: the window and its
// web view.
#include <optional>

#include "base/error.hpp"
#include "config/window_record.hpp"
#include "platform/platform.hpp"

namespace vorlix::shell {

struct WindowDescription {
  platform::WindowOptions window;
  platform::WebViewOptions web_view;  // handlers and page scripts not yet set
};

// `frontend` is the frontend URL (null when it is not a URL); `monitor` the
// primary monitor, used to centre a window that has no position.
Result<WindowDescription> describe_window(const WindowRecord& record, const Url* frontend,
                                          const std::optional<platform::Monitor>& monitor);

}  // namespace vorlix::shell
