/*
 * Turns the platform's positions, sizes, monitors and themes into values that command handlers can
 * return; the monitor overloads are built from those for position and size.
 */
#pragma once
// The reply shapes of window and web-view queries (camelCase members,
// physical pixels).
#include <nlohmann/json.hpp>

#include "platform/platform.hpp"

namespace vorlix::shell {

inline nlohmann::json to_json(platform::PhysicalPosition p) { return {{"x", p.x}, {"y", p.y}}; }

inline nlohmann::json to_json(platform::PhysicalSize s) {
  return {{"width", s.width}, {"height", s.height}};
}

inline nlohmann::json to_json(const platform::Monitor& m) {
  // An empty name is sent as null rather than as an empty string.
  return {{"name", m.name.empty() ? nlohmann::json(nullptr) : nlohmann::json(m.name)},
          {"size", to_json(m.bounds.size)},
          {"position", to_json(m.bounds.position)},
          {"scaleFactor", m.scale_factor},
          {"workArea",
           {{"position", to_json(m.work_area.position)}, {"size", to_json(m.work_area.size)}}}};
}

// No monitor becomes JSON null, so handlers pass an optional straight through.
inline nlohmann::json to_json(const std::optional<platform::Monitor>& m) {
  return m ? to_json(*m) : nlohmann::json(nullptr);
}

inline const char* theme_name(platform::Theme t) {
  return t == platform::Theme::dark ? "dark" : "light";
}

}  // namespace vorlix::shell
