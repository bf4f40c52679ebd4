#pragma once
// The description of one window and the web view inside it, and its JSON text
// form.
//
// Every member's default initialiser is the main window's value, so a
// default-constructed WindowRecord *is* the main window, and a field that a
// text-form record leaves out takes the main window's value.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/error.hpp"
#include "base/theme.hpp"
#include "base/url/url.hpp"

namespace vorlix {

// Start location ("url"): a page of the application, resolved against the
// frontend location; an http(s) URL; or a URL of any other scheme.
struct AppPath {
  std::string path;
  bool operator==(const AppPath&) const = default;
};
struct ExternalUrl {
  Url url;
  bool operator==(const ExternalUrl&) const = default;
};
struct CustomUrl {
  Url url;
  bool operator==(const CustomUrl&) const = default;
};
using StartLocation = std::variant<AppPath, ExternalUrl, CustomUrl>;

enum class TitleBarStyle { visible, transparent, overlay };
enum class BackgroundThrottling { disabled, suspend, throttle };
enum class ScrollBarStyle {
  standard,       // "default"
  fluent_overlay  // "fluentOverlay"
};

struct LogicalPosition {
  double x = 0;
  double y = 0;
  bool operator==(const LogicalPosition&) const = default;
};

// Margin kept free of the window when it is shrunk to fit the work area.
struct PhysicalMargin {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const PhysicalMargin&) const = default;
};
// `true`/`false`, or shrink to fit with a margin.
using PreventOverflow = std::variant<bool, PhysicalMargin>;

struct Color {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t alpha = 255;
  bool operator==(const Color&) const = default;
};

struct WindowEffects {
  std::vector<std::string> effects;
  std::optional<std::string> state;
  std::optional<double> radius;
  std::optional<Color> color;
  bool operator==(const WindowEffects&) const = default;
};

using DataStoreIdentifier = std::array<std::uint8_t, 16>;

// The 61 fields, in field order; the text-form key is in the comment.
struct WindowRecord {
  std::string label = "main";                                  // 1 label
  bool create = true;                                          // 2 create
  StartLocation url = AppPath{"index.html"};                   // 3 url
  std::optional<std::string> user_agent;                       // 4 userAgent
  bool drag_drop_enabled = true;                               // 5 dragDropEnabled
  bool center = true;                                          // 6 center
  std::optional<double> x;                                     // 7 x   (only set together with y)
  std::optional<double> y;                                     // 8 y
  double width = 1280;                                         // 9 width
  double height = 800;                                         // 10 height
  std::optional<double> min_width = 900;                       // 11 minWidth
  std::optional<double> min_height = 600;                      // 12 minHeight
  std::optional<double> max_width;                             // 13 maxWidth
  std::optional<double> max_height;                            // 14 maxHeight
  std::optional<PreventOverflow> prevent_overflow;             // 15 preventOverflow
  bool resizable = true;                                       // 16 resizable
  bool maximizable = true;                                     // 17 maximizable
  bool minimizable = true;                                     // 18 minimizable
  bool closable = true;                                        // 19 closable
  std::string title = "Vorlix";                                // 20 title
  bool fullscreen = false;                                     // 21 fullscreen
  bool focus = true;                                           // 22 focus
  bool focusable = true;                                       // 23 focusable
  bool transparent = false;                                    // 24 transparent
  bool maximized = false;                                      // 25 maximized
  bool visible = true;                                         // 26 visible
  bool decorations = true;                                     // 27 decorations
  bool always_on_bottom = false;                               // 28 alwaysOnBottom
  bool always_on_top = false;                                  // 29 alwaysOnTop
  bool visible_on_all_workspaces = false;                      // 30 visibleOnAllWorkspaces
  bool content_protected = false;                              // 31 contentProtected
  bool skip_taskbar = false;                                   // 32 skipTaskbar
  std::optional<std::string> window_classname;                 // 33 windowClassname
  std::optional<Theme> theme;                                  // 34 theme (absent: the system's)
  TitleBarStyle title_bar_style = TitleBarStyle::visible;      // 35 titleBarStyle
  std::optional<LogicalPosition> traffic_light_position;       // 36 trafficLightPosition
  bool hidden_title = false;                                   // 37 hiddenTitle
  bool accept_first_mouse = false;                             // 38 acceptFirstMouse
  std::optional<std::string> tabbing_identifier;               // 39 tabbingIdentifier
  std::optional<std::string> additional_browser_args;          // 40 additionalBrowserArgs
  bool shadow = true;                                          // 41 shadow
  std::optional<WindowEffects> window_effects;                 // 42 windowEffects
  bool incognito = false;                                      // 43 incognito
  std::optional<std::string> parent;                           // 44 parent
  std::optional<Url> proxy_url;                                // 45 proxyUrl
  bool zoom_hotkeys_enabled = false;                           // 46 zoomHotkeysEnabled
  bool browser_extensions_enabled = false;                     // 47 browserExtensionsEnabled
  bool use_https_scheme = false;                               // 48 useHttpsScheme
  std::optional<bool> devtools;                                // 49 devtools
  std::optional<Color> background_color;                       // 50 backgroundColor
  std::optional<BackgroundThrottling> background_throttling;   // 51 backgroundThrottling
  bool javascript_disabled = false;                            // 52 javascriptDisabled
  bool allow_link_preview = true;                              // 53 allowLinkPreview
  bool disable_input_accessory_view = false;                   // 54 disableInputAccessoryView
  std::optional<std::string> data_directory;                   // 55 dataDirectory
  std::optional<DataStoreIdentifier> data_store_identifier;    // 56 dataStoreIdentifier
  ScrollBarStyle scroll_bar_style = ScrollBarStyle::standard;  // 57 scrollBarStyle
  std::optional<std::string> activity_name;                    // 58 activityName
  std::optional<std::string> created_by_activity_name;         // 59 createdByActivityName
  std::optional<std::string> requested_by_scene_identifier;    // 60 requestedBySceneIdentifier
  bool general_autofill_enabled = true;                        // 61 generalAutofillEnabled

  bool operator==(const WindowRecord&) const = default;
};

inline constexpr std::size_t kWindowRecordFieldCount = 61;

// The main window of this application: every field at its default.
inline WindowRecord main_window_record() { return WindowRecord{}; }

// The accepted text-form keys (97): each field's key, then its other keys, in
// field order.
const std::vector<std::string_view>& window_record_keys();

// Reads a window record from its JSON text form: an object keyed by the
// accepted keys, or an array of the 61 values in field order. Unknown keys,
// a field given twice (under one key or two), malformed JSON and values of the
// wrong form are refused with an error that names what was wrong. `null` for
// an optional field means absent.
Result<WindowRecord> parse_window_record(std::string_view json_text);

}  // namespace vorlix
