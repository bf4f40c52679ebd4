/*
 * Lets host commands act on the open windows and web views. A lookup by label asks the window
 * manager for the live native object and returns a wrapper around it. The wrapper's apply turns a
 * named change into a platform call, and fails on an unknown name or, where a value is needed, on
 * one of the wrong type. Wrappers are cached by label and checked against the native object at
 * each lookup, so a returned pointer holds only until a later lookup replaces or erases it.
 */
#include "shell/window_host_adapter.hpp"

#include <algorithm>
#include <cmath>

namespace vorlix::shell {
namespace {

Result<void> not_available(const HostChange& change) {
  return fail(change.command + " is not available on this platform");
}

Result<void> wrong_value(const HostChange& change) {
  return fail("invalid value for " + change.command);
}

// lround takes halves away from zero, so 100.5 gives 101 and -100.5 gives -101, where a plain cast
// would truncate.
int rounded(double value) { return static_cast<int>(std::lround(value)); }

// Sizes already physical keep a factor of 1; logical ones are multiplied by the scale: a width of
// 801 at 1.25 is 1001.25, which rounds to 1001.
platform::PhysicalSize physical(const SizeValue& size, double scale) {
  const double factor = size.physical ? 1.0 : scale;
  return {rounded(size.width * factor), rounded(size.height * factor)};
}

platform::PhysicalPosition physical(const PositionValue& position, double scale) {
  const double factor = position.physical ? 1.0 : scale;
  return {rounded(position.x * factor), rounded(position.y * factor)};
}

// An absent size stays absent: for the min and max commands it empties the stored limit, while
// set_size refuses it.
std::optional<platform::PhysicalSize> physical(const std::optional<SizeValue>& size, double scale) {
  if (!size) return std::nullopt;
  return physical(*size, scale);
}

// Area shared by two rectangles, 0 when they are apart or only touch. A frame at x 1800, 400 wide,
// on a 1920 wide monitor at x 0 shares 120 columns. Both extents are tested before multiplying,
// because two negative ones would give a positive area.
long overlap(const platform::PhysicalRect& a, const platform::PhysicalRect& b) {
  const long left = std::max(a.position.x, b.position.x);
  const long top = std::max(a.position.y, b.position.y);
  const long right = std::min(a.position.x + a.size.width, b.position.x + b.size.width);
  const long bottom = std::min(a.position.y + a.size.height, b.position.y + b.size.height);
  return right > left && bottom > top ? (right - left) * (bottom - top) : 0;
}

// A command whose whole effect is to set one window trait to the bool it carries; apply handles it
// from its table row alone.
struct TraitChange {
  std::string_view command;
  platform::WindowTrait trait;
};
constexpr TraitChange kTraitChanges[] = {
    {"set_resizable", platform::WindowTrait::resizable},
    {"set_maximizable", platform::WindowTrait::maximizable},
    {"set_minimizable", platform::WindowTrait::minimizable},
    {"set_closable", platform::WindowTrait::closable},
    {"set_decorations", platform::WindowTrait::decorated},
    {"set_always_on_top", platform::WindowTrait::always_on_top},
    {"set_enabled", platform::WindowTrait::enabled},
    {"set_focusable", platform::WindowTrait::focusable},
    {"set_skip_taskbar", platform::WindowTrait::skip_taskbar},
};

}  // namespace

// Refers to a native window it does not own, so it must not be used once that window is gone;
// window() asks the manager first for that reason.
class WindowHostAdapter::Window final : public HostWindow {
 public:
  Window(platform::Platform& platform, platform::Window& window)
      : platform_(platform), window_(window) {}
  // For identity only: window() compares this address to see whether the cached wrapper still
  // belongs to the live window.
  const platform::Window* native() const { return &window_; }

  platform::PhysicalSize inner_size() const override { return window_.inner_size(); }
  platform::PhysicalSize outer_size() const override { return window_.outer_size(); }
  platform::PhysicalPosition inner_position() const override { return window_.inner_position(); }
  platform::PhysicalPosition outer_position() const override { return window_.outer_position(); }
  double scale_factor() const override { return window_.scale_factor(); }

  bool trait(WindowTrait trait) const override { return window_.trait(trait); }

  std::string title() const override { return window_.title(); }
  // Asked of the platform, not of the window, just as set_theme in apply changes it there.
  platform::Theme theme() const override { return platform_.theme(); }

  // Picks the monitor that shares the largest area with the outer frame. The comparison is strict,
  // so on a tie the monitor listed first wins, and a frame that overlaps none, such as one wholly
  // off screen, gives an empty result.
  std::optional<platform::Monitor> current_monitor() const override {
    const platform::PhysicalRect frame{window_.outer_position(), window_.outer_size()};
    std::optional<platform::Monitor> best;
    long best_area = 0;
    for (auto& monitor : platform_.monitors()) {
      const long area = overlap(frame, monitor.bounds);
      if (area > best_area) {
        best_area = area;
        best = std::move(monitor);
      }
    }
    return best;
  }

  // Matches the command by name: the trait table first, then the commands that take no value, then
  // those that check their own value type. A value sent with show or close is ignored. The comma
  // expressions pair a call whose result is not used with an empty success.
  Result<void> apply(const HostChange& change) override {
    const std::string& c = change.command;
    // Null when the value is not a bool; that matters only once a command that needs a flag has
    // matched.
    const auto* flag = std::get_if<bool>(&change.value);
    for (const auto& t : kTraitChanges)
      if (c == t.command) return flag ? window_.set_trait(t.trait, *flag) : wrong_value(change);

    if (c == "show") return window_.show(), Result<void>{};
    if (c == "hide") return window_.set_trait(platform::WindowTrait::visible, false);
    if (c == "set_focus") return window_.focus(), Result<void>{};
    if (c == "minimize") return window_.iconify(), Result<void>{};
    if (c == "unminimize") return window_.set_trait(platform::WindowTrait::minimized, false);
    if (c == "maximize") return window_.set_maximized(true);
    if (c == "unmaximize") return window_.set_maximized(false);
    if (c == "toggle_maximize") return window_.toggle_maximize(), Result<void>{};
    if (c == "close") return window_.request_close(), Result<void>{};
    if (c == "destroy") return window_.destroy(), Result<void>{};
    if (c == "start_dragging") return window_.begin_move_drag();
    if (c == "center") return center();
    if (c == "set_fullscreen") {
      if (!flag) return wrong_value(change);
      window_.set_fullscreen(*flag);
      return {};
    }
    if (c == "set_title") {
      const auto* text = std::get_if<std::string>(&change.value);
      return text ? window_.set_title(*text) : wrong_value(change);
    }
    // The three share one value type, an optional size, converted with the window's scale at the
    // time of the call.
    if (c == "set_size" || c == "set_min_size" || c == "set_max_size") {
      const auto* size = std::get_if<std::optional<SizeValue>>(&change.value);
      if (!size) return wrong_value(change);
      const auto value = physical(*size, window_.scale_factor());
      if (c == "set_size") {
        if (!value) return wrong_value(change);
        return window_.set_inner_size(*value);
      }
      // Each command changes one limit and keeps the other.
      if (c == "set_min_size") min_size_ = value;
      if (c == "set_max_size") max_size_ = value;
      return window_.set_size_limits(min_size_, max_size_);
    }
    if (c == "set_position") {
      const auto* position = std::get_if<PositionValue>(&change.value);
      return position ? window_.set_outer_position(physical(*position, window_.scale_factor()))
                      : wrong_value(change);
    }
    if (c == "set_icon") {
      const auto* image = std::get_if<std::shared_ptr<const ImageResource>>(&change.value);
      // The value can have the right type and still hold a null pointer, which the next line would
      // dereference.
      if (!image || !*image) return wrong_value(change);
      return window_.set_icon((*image)->rgba(), static_cast<int>((*image)->width()),
                              static_cast<int>((*image)->height()));
    }
    if (c == "set_theme") {
      // The pointer is null for a value of the wrong type; the optional inside is empty when no
      // theme is named, and that is passed on as nullopt. Names match exactly, so "Dark" is
      // refused.
      const auto* name = std::get_if<std::optional<std::string>>(&change.value);
      if (!name) return wrong_value(change);
      if (!*name) return platform_.set_theme(std::nullopt);
      if (**name == "light") return platform_.set_theme(platform::Theme::light);
      if (**name == "dark") return platform_.set_theme(platform::Theme::dark);
      return fail("unknown theme \"" + **name + "\": expected \"light\", \"dark\" or null");
    }
    return not_available(change);
  }

 private:
  // Centres the outer frame in the work area, on the primary monitor when the frame overlaps none.
  // With a work area at y 40, 1040 high, and a frame 600 high, y is 40 + 440 / 2 = 260. A frame
  // larger than the area overhangs it on both sides.
  Result<void> center() {
    auto monitor = current_monitor();
    if (!monitor) monitor = platform_.primary_monitor();
    if (!monitor) return fail("there is no monitor to centre the window on");
    const auto& area = monitor->work_area;
    const auto size = window_.outer_size();
    return window_.set_outer_position({area.position.x + (area.size.width - size.width) / 2,
                                       area.position.y + (area.size.height - size.height) / 2});
  }

  platform::Platform& platform_;
  platform::Window& window_;
  // The limits last given through set_min_size and set_max_size, in physical pixels. The platform
  // call takes both at once, so the one a command does not name has to be remembered here.
  std::optional<platform::PhysicalSize> min_size_;
  std::optional<platform::PhysicalSize> max_size_;
};

// Refers to a web view it does not own and keeps a copy of its window's label; webview() makes a
// new wrapper when either one differs.
class WindowHostAdapter::Webview final : public HostWebview {
 public:
  Webview(std::string window_label, platform::WebView& view)
      : window_label_(std::move(window_label)), view_(view) {}
  const platform::WebView* native() const { return &view_; }

  std::string window_label() const override { return window_label_; }
  platform::PhysicalPosition position() const override { return view_.bounds().position; }
  platform::PhysicalSize size() const override { return view_.bounds().size; }

  Result<void> apply(const HostChange& change) override {
    const std::string& c = change.command;
    if (c == "set_webview_zoom") {
      const auto* factor = std::get_if<double>(&change.value);
      return factor ? view_.set_zoom(*factor) : wrong_value(change);
    }
    if (c == "webview_show") return view_.set_visible(true);
    if (c == "webview_hide") return view_.set_visible(false);
    if (c == "set_webview_focus") return view_.focus();
    if (c == "print") return fail("printing is not available on this platform");
    return not_available(change);
  }

 private:
  std::string window_label_;
  platform::WebView& view_;
};

WindowHostAdapter::WindowHostAdapter(platform::Platform& platform, WindowManager& windows,
                                     std::function<Result<void>(const JsonText&)> create)
    : platform_(platform), windows_(windows), create_(std::move(create)) {}

// Defined here because the wrapper classes are complete only in this file, and destroying the
// cached wrappers needs their full types.
WindowHostAdapter::~WindowHostAdapter() = default;

std::vector<std::string> WindowHostAdapter::window_labels() const { return windows_.labels(); }

// The manager decides whether the label exists. The wrapper holds the window's size limits, so it
// has to be kept between lookups for as long as the window stays the same.
HostWindow* WindowHostAdapter::window(std::string_view label) {
  platform::Window* native = windows_.find(label);
  auto it = window_wrappers_.find(label);
  if (!native) {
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

// The labels come from the views, not from their windows, and windows without a view are skipped,
// so this list can be shorter than window_labels().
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
    platform::WebView* view = w ? w->web_view() : nullptr;
    if (!view || view->label() != label) continue;
    auto it = webview_wrappers_.find(label);
    // The window label is compared as well, because a wrapper made for another window would go on
    // reporting that window's label.
    if (it == webview_wrappers_.end() || it->second->native() != view ||
        it->second->window_label() != window_label)
      it = webview_wrappers_
               .insert_or_assign(std::string(label), std::make_unique<Webview>(window_label, *view))
               .first;
    return it->second.get();
  }
  // Reached only when no open window holds such a view; a wrapper left from an earlier one is
  // dropped.
  webview_wrappers_.erase(std::string(label));
  return nullptr;
}

std::vector<platform::Monitor> WindowHostAdapter::monitors() const { return platform_.monitors(); }

std::optional<platform::Monitor> WindowHostAdapter::primary_monitor() const {
  return platform_.primary_monitor();
}

platform::PhysicalPosition WindowHostAdapter::cursor_position() const {
  return platform_.cursor_position();
}

Result<void> WindowHostAdapter::create_window(const JsonText& options) {
  // Calling an empty std::function would throw bad_function_call, so a missing creator is reported
  // as a failure instead.
  if (!create_) return fail("creating windows is not available on this platform");
  return create_(options);
}

}  // namespace vorlix::shell
