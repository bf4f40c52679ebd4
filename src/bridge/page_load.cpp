/*
 * Numbers page loads from one shared counter and keeps the latest number per web view label, so
 * that work tagged with an older number can be told apart and refused.
 */
#include "bridge/page_load.hpp"

namespace vorlix::bridge {

LoadId PageLoads::open(std::string_view webview_label) {
  std::lock_guard lock(mutex_);
  const LoadId load = next_++;
  current_.insert_or_assign(std::string(webview_label), load);
  return load;
}

// The label need not be open: a commit after close() records it again.
LoadId PageLoads::commit(std::string_view webview_label) { return open(webview_label); }

void PageLoads::close(std::string_view webview_label) {
  std::lock_guard lock(mutex_);
  if (auto it = current_.find(webview_label); it != current_.end()) current_.erase(it);
}

std::optional<LoadId> PageLoads::current(std::string_view webview_label) const {
  std::lock_guard lock(mutex_);
  auto it = current_.find(webview_label);
  if (it == current_.end()) return std::nullopt;
  return it->second;
}

// Compares label and load only; the document token plays no part.
bool PageLoads::is_current(const PageRef& page) const {
  std::lock_guard lock(mutex_);
  auto it = current_.find(page.webview_label);
  return it != current_.end() && it->second == page.load;
}

void LoadFloor::raise(std::string_view webview_label, LoadId load) {
  auto it = floor_.find(webview_label);
  if (it == floor_.end()) {
    floor_.emplace(std::string(webview_label), load);
  } else if (it->second < load) {
    // The floor only rises: after 5, a late raise to 3 changes nothing.
    it->second = load;
  }
}

bool LoadFloor::admits(const PageRef& page) const {
  auto it = floor_.find(page.webview_label);
  // The floor's own load is admitted, and so is any load of a label without a floor.
  return it == floor_.end() || page.load >= it->second;
}

}  // namespace vorlix::bridge
