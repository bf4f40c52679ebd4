#pragma once
// What the window and web-view services need from the shell's windows. The
// shell implements it over its window manager and the platform; the services
// stay testable without a toolkit. Main thread only, like every command
// handler.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/error.hpp"
#include "platform/platform.hpp"
#include "shell/services/image_resource.hpp"

namespace vorlix::shell {

// The window properties the queries read, by the platform's names.
using platform::WindowTrait;

// A size or position argument: logical pixels unless `physical`.
struct SizeValue {
  double width = 0;
  double height = 0;
  bool physical = false;
  bool operator==(const SizeValue&) const = default;
};
struct PositionValue {
  double x = 0;
  double y = 0;
  bool physical = false;
  bool operator==(const PositionValue&) const = default;
};
// A JSON argument handed through unchanged (window options, effects, ...).
struct JsonText {
  std::string text;
  bool operator==(const JsonText&) const = default;
};

// The argument of a changing command, as its reader found it
// (change_args.hpp).
using ChangeValue =
    std::variant<std::monostate, bool, double, std::string, std::optional<std::string>,
                 std::optional<SizeValue>, PositionValue, std::optional<std::int64_t>,
                 std::shared_ptr<const ImageResource>, JsonText>;

class WebviewHandle {
 public:
  virtual ~WebviewHandle() = default;
  virtual std::string window_label() const = 0;
  // Inside its window, physical pixels.
  virtual platform::PhysicalPosition position() const = 0;
  virtual platform::PhysicalSize size() const = 0;
  // Changes, each the handler of one or more rows of the "webview" table;
  // an error for a change the platform cannot make.
  virtual Result<void> set_zoom(double factor) = 0;
  virtual Result<void> set_visible(bool visible) = 0;
  virtual Result<void> focus() = 0;
};

class WindowHandle {
 public:
  virtual ~WindowHandle() = default;
  virtual platform::PhysicalSize inner_size() const = 0;
  virtual platform::PhysicalSize outer_size() const = 0;
  virtual platform::PhysicalPosition inner_position() const = 0;
  virtual platform::PhysicalPosition outer_position() const = 0;
  virtual double scale_factor() const = 0;
  virtual bool trait(WindowTrait trait) const = 0;
  virtual std::string title() const = 0;
  virtual platform::Theme theme() const = 0;
  // The monitor holding most of the window, if any.
  virtual std::optional<platform::Monitor> current_monitor() const = 0;

  // Changes, each the handler of one or more rows of the "window" table; an
  // error for a change the platform cannot make. Sizes and positions are
  // logical unless they say otherwise.
  virtual Result<void> set_trait(platform::WindowTrait trait, bool on) = 0;
  virtual Result<void> show() = 0;
  virtual Result<void> focus() = 0;
  virtual Result<void> minimize() = 0;
  virtual Result<void> set_maximized(bool on) = 0;
  virtual Result<void> toggle_maximize() = 0;
  virtual Result<void> set_fullscreen(bool on) = 0;
  // As the user would: the close request's listeners may keep the window.
  virtual Result<void> close() = 0;
  virtual Result<void> destroy() = 0;
  virtual Result<void> start_dragging() = 0;
  // On the monitor holding most of it (or the primary one), in its work area.
  virtual Result<void> center() = 0;
  virtual Result<void> set_title(const std::string& title) = 0;
  virtual Result<void> set_size(const SizeValue& size) = 0;
  // Each changes one limit and keeps the other; nothing lifts the limit.
  virtual Result<void> set_min_size(const std::optional<SizeValue>& size) = 0;
  virtual Result<void> set_max_size(const std::optional<SizeValue>& size) = 0;
  virtual Result<void> set_position(const PositionValue& position) = 0;
  virtual Result<void> set_icon(const ImageResource& icon) = 0;
  // The application's appearance; nothing follows the system's again.
  virtual Result<void> set_theme(std::optional<platform::Theme> theme) = 0;
};

class WindowAccess {
 public:
  virtual ~WindowAccess() = default;
  virtual std::vector<std::string> window_labels() const = 0;
  virtual WindowHandle* window(std::string_view label) = 0;
  virtual std::vector<std::string> webview_labels() const = 0;
  virtual WebviewHandle* webview(std::string_view label) = 0;
  virtual std::vector<platform::Monitor> monitors() const = 0;
  virtual std::optional<platform::Monitor> primary_monitor() const = 0;
  // The pointer on the desktop, physical pixels.
  virtual platform::PhysicalPosition cursor_position() const = 0;
  // Creates a window (and its web view) from the window record's text form.
  virtual Result<void> create_window(const JsonText& options) = 0;
};

}  // namespace vorlix::shell
