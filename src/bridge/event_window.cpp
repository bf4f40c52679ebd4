#include "bridge/event_window.hpp"

#include <charconv>
#include <cmath>

#include "base/json_writer.hpp"

namespace vorlix::bridge::window_event {
namespace {

std::string position_object(int x, int y) {
  return "{\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) + "}";
}

// JSON has no NaN or infinity; a scale factor is never either, but the
// payload must stay valid JSON whatever the backend reports.
std::string number(double value) {
  if (!std::isfinite(value)) return "1";
  // Shortest form that reads back the same (1, 1.25), whatever the locale.
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return std::string(buffer, end);
}

}  // namespace

std::string size_payload(int width, int height) {
  return "{\"width\":" + std::to_string(width) + ",\"height\":" + std::to_string(height) + "}";
}

std::string position_payload(int x, int y) { return position_object(x, y); }

std::string scale_payload(double scale_factor, int width, int height) {
  return "{\"scaleFactor\":" + number(scale_factor) + ",\"size\":" + size_payload(width, height) +
         "}";
}

std::string theme_payload(bool dark) { return dark ? "\"dark\"" : "\"light\""; }

std::string label_payload(std::string_view label) {
  std::string out = "{\"label\":";
  json::append_string(out, label);
  out += '}';
  return out;
}

std::string_view drag_event_name(DragPhase phase) {
  switch (phase) {
    case DragPhase::enter:
      return kDragEnter;
    case DragPhase::over:
      return kDragOver;
    case DragPhase::drop:
      return kDragDrop;
    case DragPhase::leave:
      break;
  }
  return kDragLeave;
}

std::string drag_payload(const Drag& drag) {
  switch (drag.phase) {
    case DragPhase::enter:
    case DragPhase::drop: {
      std::string out = "{\"paths\":[";
      bool first = true;
      for (const auto& path : drag.paths) {
        if (!first) out += ',';
        first = false;
        // Paths are bytes; append_string keeps the payload valid JSON even
        // for names that are not UTF-8.
        json::append_string(out, path);
      }
      out += "],\"position\":" + position_object(drag.x, drag.y) + "}";
      return out;
    }
    case DragPhase::over:
      return "{\"position\":" + position_object(drag.x, drag.y) + "}";
    case DragPhase::leave:
      break;
  }
  return "null";
}

EventTarget drag_target(std::string_view window_label, bool webview_window) {
  std::string label(window_label);
  return webview_window ? EventTarget::any_label(std::move(label))
                        : EventTarget::window(std::move(label));
}

}  // namespace vorlix::bridge::window_event
