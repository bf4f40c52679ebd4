/*
 * Centres in whole physical pixels, the unit of the work area, and returns to logical ones last.
 * At scale 1.5 an 800 by 600 window becomes 1200 by 900; in a 1920 by 1040 area at the origin it
 * lands at 360, 70, which is 240, 46.67 logical.
 */
#include "shell/centring.hpp"

#include <algorithm>
#include <cmath>

namespace vorlix::shell {
namespace {

int to_physical(double logical, double scale) {
  return static_cast<int>(std::lround(logical * scale));
}

}  // namespace

platform::LogicalPosition centred_position(platform::LogicalSize inner,
                                           std::optional<platform::LogicalSize> min,
                                           std::optional<platform::LogicalSize> max,
                                           const platform::Monitor& monitor) {
  // A zero or negative scale counts as 1, which also keeps the final division defined.
  const double scale = monitor.scale_factor > 0 ? monitor.scale_factor : 1.0;
  int width = to_physical(inner.width, scale);
  int height = to_physical(inner.height, scale);
  if (min) {
    width = std::max(width, to_physical(min->width, scale));
    height = std::max(height, to_physical(min->height, scale));
  }
  // Applied after the minimum, so the maximum wins when the two conflict.
  if (max) {
    width = std::min(width, to_physical(max->width, scale));
    height = std::min(height, to_physical(max->height, scale));
  }
  const auto& area = monitor.work_area;
  // Integer division truncates, so an oversized window lies half the excess
  // before the work area's edge.
  const int left = area.position.x + (area.size.width - width) / 2;
  const int top = area.position.y + (area.size.height - height) / 2;
  return {left / scale, top / scale};
}

}  // namespace vorlix::shell
