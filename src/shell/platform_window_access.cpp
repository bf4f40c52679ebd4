/*
 * Lets services work on native windows and web views by label, through small wrappers that forward
 * each call. A lookup asks the window manager for the live window first, then reuses the cached
 * wrapper if it still points at that object and otherwise replaces it. Sizes and positions arrive
 * as logical or physical values and become whole pixels, using the window's current scale factor,
 * before they reach the platform. The returned handles belong to the maps here, so a caller must
 * not keep one past a later lookup of the same label, which may destroy it.
 */
#include "shell/platform_window_access.hpp"

#include <algorithm>
#include <cmath>

namespace vorlix::shell {
namespace {

// lround takes halves away from zero, so 2.5 gives 3 and -2.5 gives -3; a plain cast would cut
// both towards zero.
int rounded(double value) { return static_cast<int>(std::lround(value)); }

// Physical values keep a factor of 1 and are only rounded. Logical ones are multiplied by the
// scale: 800 x 600 at 1.5 becomes 1200 x 900.
platform::PhysicalSize physical(const SizeValue& size, double scale) {
  const double factor = size.physical ? 1.0 : scale;
  return {rounded(size.width * factor), rounded(size.height * factor)};
}

platform::PhysicalPosition physical(const PositionValue& position, double scale) {
  const double factor = position.physical ? 1.0 : scale;
  return {rounded(position.x * factor), rounded(position.y * factor)};
}

// Keeps "no limit" apart from a size of zero, so that an empty value can lift a limit.
std::optional<platform::PhysicalSize> physical(const std::optional<SizeValue>& size, double scale) {
  if (!size) return std::nullopt;
  return physical(*size, scale);
}

// The area two rectangles share, in square pixels. For 100 x 100 squares at (0, 0) and (60, 50)
// the shared part runs from (60, 50) to (100, 100), which gives 40 * 50 = 2000. Both sides must be
// positive: rectangles that only touch give 0, and two negative sides cannot multiply into a false
// area.
long overlap(const platform::PhysicalRect& a, const platform::PhysicalRect& b) {
  const long left = std::max(a.position.x, b.position.x);
  const long top = std::max(a.position.y, b.position.y);
  const long right = std::min(a.position.x + a.size.width, b.position.x + b.size.width);
  const long bottom = std::min(a.position.y + a.size.height, b.position.y + b.size.height);
  return right > left && bottom > top ? (right - left) * (bottom - top) : 0;
}

}  // namespace

// Holds references only, so it may be used only while the native window lives. Calls without a
// result of their own to pass on are answered with success.
class PlatformWindowAccess::Window final : public WindowHandle {
 public:
  Window(platform::Platform& platform, platform::Window& window)
      : platform_(platform), window_(window) {}
  // For comparing addresses in window(); the window behind it may already be gone, so the result
  // must not be followed there.
  const platform::Window* native() const { return &window_; }

  platform::PhysicalSize inner_size() const override { return window_.inner_size(); }
  platform::PhysicalSize outer_size() const override { return window_.outer_size(); }
  platform::PhysicalPosition inner_position() const override { return window_.inner_position(); }
  platform::PhysicalPosition outer_position() const override { return window_.outer_position(); }
  double scale_factor() const override { return window_.scale_factor(); }

  bool trait(WindowTrait trait) const override { return window_.trait(trait); }

  std::string title() const override { return window_.title(); }
  // The theme is read from the platform, not from this window, and set_theme writes it there too.
  platform::Theme theme() const override { return platform_.theme(); }

  // Picks the monitor that shows the largest part of the window's outer frame. Empty when the
  // frame lies on no monitor at all.
  std::optional<platform::Monitor> current_monitor() const override {
    const platform::PhysicalRect frame{window_.outer_position(), window_.outer_size()};
    std::optional<platform::Monitor> best;
    long best_area = 0;
    for (auto& monitor : platform_.monitors()) {
      const long area = overlap(frame, monitor.bounds);
      // The strict comparison leaves out monitors with no overlap, and on a tie keeps the one
      // listed first.
      if (area > best_area) {
        best_area = area;
        best = std::move(monitor);
      }
    }
    return best;
  }

  Result<void> set_trait(platform::WindowTrait trait, bool on) override {
    return window_.set_trait(trait, on);
  }
  Result<void> show() override {
    window_.show();
    return {};
  }
  Result<void> focus() override {
    window_.focus();
    return {};
  }
  Result<void> minimize() override {
    window_.iconify();
    return {};
  }
  Result<void> set_maximized(bool on) override { return window_.set_maximized(on); }
  Result<void> toggle_maximize() override {
    window_.toggle_maximize();
    return {};
  }
  Result<void> set_fullscreen(bool on) override {
    window_.set_fullscreen(on);
    return {};
  }
  Result<void> close() override {
    window_.request_close();
    return {};
  }
  Result<void> destroy() override {
    window_.destroy();
    return {};
  }
  Result<void> start_dragging() override { return window_.begin_move_drag(); }
  Result<void> set_title(const std::string& title) override { return window_.set_title(title); }
  Result<void> set_size(const SizeValue& size) override {
    return window_.set_inner_size(physical(size, window_.scale_factor()));
  }
  Result<void> set_min_size(const std::optional<SizeValue>& size) override {
    // The platform takes both limits in one call, so each setter stores its own and sends the
    // other along unchanged; otherwise setting a minimum would lose the maximum. The stored pixels
    // come from the scale at the time of this call.
    min_size_ = physical(size, window_.scale_factor());
    return window_.set_size_limits(min_size_, max_size_);
  }
  Result<void> set_max_size(const std::optional<SizeValue>& size) override {
    max_size_ = physical(size, window_.scale_factor());
    return window_.set_size_limits(min_size_, max_size_);
  }
  Result<void> set_position(const PositionValue& position) override {
    return window_.set_outer_position(physical(position, window_.scale_factor()));
  }
  Result<void> set_icon(const ImageResource& icon) override {
    return window_.set_icon(icon.rgba(), static_cast<int>(icon.width()),
                            static_cast<int>(icon.height()));
  }
  Result<void> set_theme(std::optional<platform::Theme> theme) override {
    return platform_.set_theme(theme);
  }

  // Uses the monitor the window is on, or the primary one when it is on none.
  Result<void> center() override {
    auto monitor = current_monitor();
    if (!monitor) monitor = platform_.primary_monitor();
    if (!monitor) return fail("there is no monitor to centre the window on");
    const auto& area = monitor->work_area;
    const auto size = window_.outer_size();
    // Half of the space left over goes before the window: an 800 wide frame in a work area 1920
    // wide at x = 0 lands at 560. The area's own origin is added because it need not be zero. The
    // outer size is used since the position set is the frame's.
    return window_.set_outer_position({area.position.x + (area.size.width - size.width) / 2,
                                       area.position.y + (area.size.height - size.height) / 2});
  }

 private:
  platform::Platform& platform_;
  platform::Window& window_;
  std::optional<platform::PhysicalSize> min_size_;
  std::optional<platform::PhysicalSize> max_size_;
};

// Remembers the label of the window that holds the view, which webview() compares along with the
// address.
class PlatformWindowAccess::Webview final : public WebviewHandle {
 public:
  Webview(std::string window_label, platform::WebView& view)
      : window_label_(std::move(window_label)), view_(view) {}
  const platform::WebView* native() const { return &view_; }

  std::string window_label() const override { return window_label_; }
  platform::PhysicalPosition position() const override { return view_.bounds().position; }
  platform::PhysicalSize size() const override { return view_.bounds().size; }

  Result<void> set_zoom(double factor) override { return view_.set_zoom(factor); }
  Result<void> set_visible(bool visible) override { return view_.set_visible(visible); }
  Result<void> focus() override { return view_.focus(); }

 private:
  std::string window_label_;
  platform::WebView& view_;
};

PlatformWindowAccess::PlatformWindowAccess(platform::Platform& platform, WindowManager& windows,
                                           std::function<Result<void>(const JsonText&)> create)
    : platform_(platform), windows_(windows), create_(std::move(create)) {}

// Defined here because destroying the wrapper maps needs the complete Window and Webview types,
// which the header only declares.
PlatformWindowAccess::~PlatformWindowAccess() = default;

std::vector<std::string> PlatformWindowAccess::window_labels() const { return windows_.labels(); }

WindowHandle* PlatformWindowAccess::window(std::string_view label) {
  platform::Window* native = windows_.find(label);
  auto it = window_wrappers_.find(label);
  if (!native) {
    // Dropping the wrapper here keeps a reference to a destroyed window from staying in the map.
    if (it != window_wrappers_.end()) window_wrappers_.erase(it);
    return nullptr;
  }
  // A new window under a label seen before gets a new wrapper. Stale
  // wrappers are only compared by address, never used.
  if (it == window_wrappers_.end() || it->second->native() != native)
    it = window_wrappers_
             .insert_or_assign(std::string(label), std::make_unique<Window>(platform_, *native))
             .first;
  return it->second.get();
}

std::vector<std::string> PlatformWindowAccess::webview_labels() const {
  std::vector<std::string> labels;
  // Windows without a web view are skipped, so this list can be shorter than window_labels().
  for (const auto& label : windows_.labels())
    if (auto* w = windows_.find(label); w && w->web_view())
      labels.push_back(w->web_view()->label());
  return labels;
}

// The manager finds windows by their own label, so a web view is found by going through the
// windows and comparing the label of the view each one holds. The first match wins.
WebviewHandle* PlatformWindowAccess::webview(std::string_view label) {
  for (const auto& window_label : windows_.labels()) {
    auto* w = windows_.find(window_label);
    platform::WebView* view = w ? w->web_view() : nullptr;
    if (!view || view->label() != label) continue;
    auto it = webview_wrappers_.find(label);
    // The window label is compared as well, so a view now found under another window gets a
    // wrapper that reports the right one.
    if (it == webview_wrappers_.end() || it->second->native() != view ||
        it->second->window_label() != window_label)
      it = webview_wrappers_
               .insert_or_assign(std::string(label), std::make_unique<Webview>(window_label, *view))
               .first;
    return it->second.get();
  }
  // No window holds this view now, so a wrapper left from before goes; erasing an absent key does
  // nothing.
  webview_wrappers_.erase(std::string(label));
  return nullptr;
}

std::vector<platform::Monitor> PlatformWindowAccess::monitors() const {
  return platform_.monitors();
}

std::optional<platform::Monitor> PlatformWindowAccess::primary_monitor() const {
  return platform_.primary_monitor();
}

platform::PhysicalPosition PlatformWindowAccess::cursor_position() const {
  return platform_.cursor_position();
}

Result<void> PlatformWindowAccess::create_window(const JsonText& options) {
  // Calling an empty std::function would throw, so this case is answered with an error instead.
  if (!create_) return not_available("creating windows");
  return create_(options);
}

}  // namespace vorlix::shell
