#include "shell/window_host_adapter.hpp"

namespace vorlix::shell {

namespace {

Result<void> not_available(const HostChange& change) {
  return fail(change.command + " is not available on this platform");
}

}  // namespace

class WindowHostAdapter::Window final : public HostWindow {
 public:
  explicit Window(platform::Window& window) : window_(window) {}
  platform::Window& native() { return window_; }

  platform::PhysicalSize inner_size() const override { return window_.inner_size(); }
  platform::PhysicalSize outer_size() const override { return window_.outer_size(); }
  platform::PhysicalPosition inner_position() const override { return window_.inner_position(); }
  platform::PhysicalPosition outer_position() const override { return window_.outer_position(); }
  double scale_factor() const override { return window_.scale_factor(); }
  bool flag(WindowFlag flag) const override {
    switch (flag) {
      case WindowFlag::focused:
        return window_.is_focused();
      case WindowFlag::fullscreen:
        return window_.is_fullscreen();
      case WindowFlag::maximized:
        return window_.is_maximized();
      default:
        return false;
    }
  }
  std::string title() const override { return {}; }
  platform::Theme theme() const override { return platform::Theme::light; }
  std::optional<platform::Monitor> current_monitor() const override { return std::nullopt; }
  Result<void> apply(const HostChange& change) override {
    const auto& c = change.command;
    if (c == "show") return window_.show(), Result<void>{};
    if (c == "set_focus") return window_.focus(), Result<void>{};
    if (c == "minimize") return window_.iconify(), Result<void>{};
    if (c == "toggle_maximize" || c == "internal_toggle_maximize")
      return window_.toggle_maximize(), Result<void>{};
    if (c == "close") return window_.request_close(), Result<void>{};
    if (c == "destroy") return window_.destroy(), Result<void>{};
    if (c == "set_fullscreen") {
      if (const bool* on = std::get_if<bool>(&change.value)) {
        window_.set_fullscreen(*on);
        return {};
      }
    }
    return not_available(change);
  }

 private:
  platform::Window& window_;
};

class WindowHostAdapter::Webview final : public HostWebview {
 public:
  Webview(std::string window_label, platform::Window& window)
      : window_label_(std::move(window_label)), window_(window) {}

  std::string window_label() const override { return window_label_; }
  platform::PhysicalPosition position() const override { return {}; }
  platform::PhysicalSize size() const override { return window_.inner_size(); }
  Result<void> apply(const HostChange& change) override { return not_available(change); }

 private:
  std::string window_label_;
  platform::Window& window_;
};

WindowHostAdapter::WindowHostAdapter(platform::Platform& platform, WindowManager& windows,
                                     std::function<Result<void>(const JsonText&)> create)
    : platform_(platform), windows_(windows), create_(std::move(create)) {}

WindowHostAdapter::~WindowHostAdapter() = default;

std::vector<std::string> WindowHostAdapter::window_labels() const { return windows_.labels(); }

HostWindow* WindowHostAdapter::window(std::string_view label) {
  platform::Window* native = windows_.find(label);
  auto it = window_wrappers_.find(label);
  if (!native) {
    if (it != window_wrappers_.end()) window_wrappers_.erase(it);
    return nullptr;
  }
  // A new window under a label seen before gets a new wrapper.
  if (it == window_wrappers_.end() || &it->second->native() != native)
    it = window_wrappers_.insert_or_assign(std::string(label), std::make_unique<Window>(*native))
             .first;
  return it->second.get();
}

std::vector<std::string> WindowHostAdapter::webview_labels() const {
  std::vector<std::string> labels;
  for (const auto& label : windows_.labels())
    if (auto* w = windows_.find(label); w && w->web_view())
      labels.push_back(w->web_view()->label());
  return labels;
}

HostWebview* WindowHostAdapter::webview(std::string_view label) {
  for (const auto& window_label : windows_.labels()) {
    auto* w = windows_.find(window_label);
    if (!w || !w->web_view() || w->web_view()->label() != label) continue;
    webview_wrappers_.insert_or_assign(std::string(label),
                                       std::make_unique<Webview>(window_label, *w));
    return webview_wrappers_.find(label)->second.get();
  }
  webview_wrappers_.erase(std::string(label));
  return nullptr;
}

std::vector<platform::Monitor> WindowHostAdapter::monitors() const {
  std::vector<platform::Monitor> all;
  if (auto primary = platform_.primary_monitor()) all.push_back(*primary);
  return all;
}

std::optional<platform::Monitor> WindowHostAdapter::primary_monitor() const {
  return platform_.primary_monitor();
}

platform::PhysicalPosition WindowHostAdapter::cursor_position() const { return {}; }

Result<void> WindowHostAdapter::create_window(const JsonText& options) {
  if (!create_) return fail("creating windows is not available");
  return create_(options);
}

}  // namespace vorlix::shell
