#include "menu/menu_id.hpp"

#include <atomic>
#include <cstdint>

namespace vorlix::menu {

namespace {
// Named global: the process-wide menu identifier counter (atomic, no lock).
std::atomic<std::uint64_t> g_next_menu_id{0};
}  // namespace

std::string next_menu_id() {
  return std::to_string(g_next_menu_id.fetch_add(1, std::memory_order_relaxed));
}

}  // namespace vorlix::menu
