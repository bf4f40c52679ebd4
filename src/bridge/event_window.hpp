#pragma once
// The shell's own window events: their names and the JSON payloads the page
// receives. Sizes and positions are physical pixels. Plain values only, so
// the shell and the tests build them without a window.
#include <string>
#include <string_view>
#include <vector>

#include "base/drag_phase.hpp"
#include "bridge/event_target.hpp"

namespace vorlix::bridge::window_event {

inline constexpr std::string_view kResize = "vorlix://resize";
inline constexpr std::string_view kMove = "vorlix://move";
inline constexpr std::string_view kCloseRequested = "vorlix://close-requested";
inline constexpr std::string_view kDestroyed = "vorlix://destroyed";
inline constexpr std::string_view kFocus = "vorlix://focus";
inline constexpr std::string_view kBlur = "vorlix://blur";
inline constexpr std::string_view kScaleChange = "vorlix://scale-change";
inline constexpr std::string_view kThemeChanged = "vorlix://theme-changed";
inline constexpr std::string_view kDragEnter = "vorlix://drag-enter";
inline constexpr std::string_view kDragOver = "vorlix://drag-over";
inline constexpr std::string_view kDragDrop = "vorlix://drag-drop";
inline constexpr std::string_view kDragLeave = "vorlix://drag-leave";
inline constexpr std::string_view kWindowCreated = "vorlix://window-created";
inline constexpr std::string_view kWebviewCreated = "vorlix://webview-created";

// {"width":w,"height":h}
std::string size_payload(int width, int height);
// {"x":x,"y":y}
std::string position_payload(int x, int y);
// {"scaleFactor":s,"size":{"width":w,"height":h}}
std::string scale_payload(double scale_factor, int width, int height);
// "dark" or "light"
std::string theme_payload(bool dark);
// {"label":label}
std::string label_payload(std::string_view label);

using vorlix::DragPhase;

struct Drag {
  DragPhase phase = DragPhase::enter;
  std::vector<std::string> paths;  // enter and drop
  int x = 0;                       // enter, over and drop
  int y = 0;
};

std::string_view drag_event_name(DragPhase phase);
// enter and drop: {"paths":[...],"position":{"x":..,"y":..}}; over:
// {"position":{...}}; leave: null.
std::string drag_payload(const Drag& drag);
// Drags go to every listener labelled like the window when the window is a
// web-view window (its web view carries its label), otherwise to the window.
EventTarget drag_target(std::string_view window_label, bool webview_window);

}  // namespace vorlix::bridge::window_event
