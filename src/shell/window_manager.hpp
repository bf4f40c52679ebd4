#pragma once
// The set of open windows, by label. Main thread only.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.hpp"

namespace vorlix::shell {

class WindowManager {
 public:
  void add(std::unique_ptr<platform::Window> window);
  platform::Window* find(std::string_view label) const;
  // The web view labelled `label`, in whichever window holds it.
  platform::WebView* find_web_view(std::string_view label) const;
  // The label of the window holding the web view labelled `webview_label`.
  std::optional<std::string> window_of_web_view(std::string_view webview_label) const;
  // Drops the window; the native window is destroyed with it if still there.
  void remove(std::string_view label);
  bool empty() const { return windows_.empty(); }
  std::vector<std::string> labels() const;

 private:
  std::map<std::string, std::unique_ptr<platform::Window>, std::less<>> windows_;
};

}  // namespace vorlix::shell
