#pragma once
// The window and web-view services' view of the shell's windows: the window
// manager's windows through the platform interface. Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/platform.hpp"
#include "shell/services/window/window_access.hpp"
#include "shell/window_manager.hpp"

namespace vorlix::shell {

class PlatformWindowAccess final : public WindowAccess {
 public:
  // Both outlive the adapter (they are the Shell's members). `create` makes a
  // window from the window record's text form; unset, creating fails.
  PlatformWindowAccess(platform::Platform& platform, WindowManager& windows,
                       std::function<Result<void>(const JsonText&)> create = {});
  ~PlatformWindowAccess() override;

  std::vector<std::string> window_labels() const override;
  WindowHandle* window(std::string_view label) override;
  std::vector<std::string> webview_labels() const override;
  WebviewHandle* webview(std::string_view label) override;
  std::vector<platform::Monitor> monitors() const override;
  std::optional<platform::Monitor> primary_monitor() const override;
  platform::PhysicalPosition cursor_position() const override;
  Result<void> create_window(const JsonText& options) override;

  class Window;
  class Webview;

 private:
  platform::Platform& platform_;
  WindowManager& windows_;
  std::function<Result<void>(const JsonText&)> create_;
  // Wrappers made on demand, dropped when their window is gone.
  std::map<std::string, std::unique_ptr<Window>, std::less<>> window_wrappers_;
  std::map<std::string, std::unique_ptr<Webview>, std::less<>> webview_wrappers_;
};

}  // namespace vorlix::shell
