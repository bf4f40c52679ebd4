/*
 * Builds the size, progress and quit texts from plain numbers, without keeping state.
 */
#include "platform/download_text.hpp"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace vorlix::platform {

std::string byte_size_text(std::uint64_t bytes) {
  if (bytes == 1) return "1 byte";
  if (bytes < 1000) return std::to_string(bytes) + " bytes";
  static constexpr const char* kUnits[] = {"kB", "MB", "GB", "TB", "PB", "EB"};
  double value = static_cast<double>(bytes) / 1000.0;
  std::size_t unit = 0;
  // 999.95 kB would print as "1000.0 kB": move up a unit before that.
  while (value >= 999.95 && unit + 1 < std::size(kUnits)) {
    // 999950 bytes start as 999.95 kB and become "1.0 MB"; the loop's bound on `unit` keeps the
    // index inside kUnits.
    value /= 1000.0;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.1f %s", value, kUnits[unit]);
  return text;
}

std::string download_progress_text(std::uint64_t received, std::uint64_t total) {
  if (total == 0) return byte_size_text(received);
  // Only the share is capped when more arrives than was announced; the text still shows the true
  // count.
  const std::uint64_t shown = std::min(received, total);
  auto percent =
      static_cast<unsigned>(static_cast<double>(shown) * 100.0 / static_cast<double>(total));
  // Truncation alone turns 999 of 1000 into 99, but rounding in double can lift a huge, nearly
  // complete share to 100.
  if (percent == 100 && shown < total) percent = 99;
  return byte_size_text(received) + " of " + byte_size_text(total) + " (" +
         std::to_string(percent) + " %)";
}

std::string quit_with_downloads_question(std::size_t running) {
  if (running <= 1) return "A download is still running: quit anyway?";
  return std::to_string(running) + " downloads are still running: quit anyway?";
}

}  // namespace vorlix::platform
