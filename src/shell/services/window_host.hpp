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

// One changing command, its arguments already checked: `command` is the
// short command name ("set_title", "set_webview_zoom", ...).
struct HostChange {
  using Value = std::variant<std::monostate, bool, double, std::string, std::optional<std::string>,
                             std::optional<SizeValue>, PositionValue, std::optional<std::int64_t>,
                             std::shared_ptr<const ImageResource>, JsonText>;
  std::string command;
  Value value;
};

class HostWebview {
 public:
  virtual ~HostWebview() = default;
  virtual std::string window_label() const = 0;
  // Inside its window, physical pixels.
  virtual platform::PhysicalPosition position() const = 0;
  virtual platform::PhysicalSize size() const = 0;
  // An error for a change the platform cannot make, e.g. "printing is not
  // available on this platform".
  virtual Result<void> apply(const HostChange& change) = 0;
};

class HostWindow {
 public:
  virtual ~HostWindow() = default;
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
  virtual Result<void> apply(const HostChange& change) = 0;
};

class WindowHost {
 public:
  virtual ~WindowHost() = default;
  virtual std::vector<std::string> window_labels() const = 0;
  virtual HostWindow* window(std::string_view label) = 0;
  virtual std::vector<std::string> webview_labels() const = 0;
  virtual HostWebview* webview(std::string_view label) = 0;
  virtual std::vector<platform::Monitor> monitors() const = 0;
  virtual std::optional<platform::Monitor> primary_monitor() const = 0;
  // The pointer on the desktop, physical pixels.
  virtual platform::PhysicalPosition cursor_position() const = 0;
  // Creates a window (and its web view) from the window record's text form.
  virtual Result<void> create_window(const JsonText& options) = 0;
};

}  // namespace vorlix::shell
