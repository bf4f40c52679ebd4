#include "bridge/event_registry.hpp"

#include <atomic>
#include <utility>

namespace vorlix::bridge {

namespace {
// Named global: the process-wide event identifier counter (atomic, no lock).
std::atomic<std::uint32_t> g_next_event_id{0};
}  // namespace

std::uint32_t next_event_id() { return g_next_event_id.fetch_add(1, std::memory_order_relaxed); }

void EventRegistry::add(std::string_view webview_label, std::string_view event,
                        std::uint32_t event_id, EventTarget target) {
  std::lock_guard lock(mutex_);
  auto webview = webviews_.find(webview_label);
  if (webview == webviews_.end())
    webview = webviews_.emplace(std::string(webview_label), ByEvent{}).first;
  auto listeners = webview->second.find(event);
  if (listeners == webview->second.end()) {
    listeners = webview->second.emplace(std::string(event), Listeners{}).first;
  }
  listeners->second.insert_or_assign(event_id, std::move(target));
}

void EventRegistry::remove(std::string_view event, std::uint32_t event_id) {
  std::lock_guard lock(mutex_);
  for (auto webview = webviews_.begin(); webview != webviews_.end();) {
    auto listeners = webview->second.find(event);
    if (listeners != webview->second.end()) {
      listeners->second.erase(event_id);
      // Drop emptied entries so that listen/unlisten cycles do not grow the table.
      if (listeners->second.empty()) webview->second.erase(listeners);
    }
    webview = webview->second.empty() ? webviews_.erase(webview) : std::next(webview);
  }
}

std::vector<EventDelivery> EventRegistry::select(std::string_view event,
                                                 const std::optional<EventTarget>& sent_to) const {
  std::vector<EventDelivery> deliveries;
  std::lock_guard lock(mutex_);
  for (const auto& [label, by_event] : webviews_) {
    auto listeners = by_event.find(event);
    if (listeners == by_event.end()) continue;
    EventDelivery delivery{label, {}};
    for (const auto& [id, target] : listeners->second) {
      if (!sent_to || selects(*sent_to, target)) delivery.event_ids.push_back(id);
    }
    if (!delivery.event_ids.empty()) deliveries.push_back(std::move(delivery));
  }
  return deliveries;
}

bool EventRegistry::has_listener(std::string_view event, const EventTarget& sent_to) const {
  std::lock_guard lock(mutex_);
  for (const auto& [label, by_event] : webviews_) {
    auto listeners = by_event.find(event);
    if (listeners == by_event.end()) continue;
    for (const auto& [id, target] : listeners->second) {
      if (selects(sent_to, target)) return true;
    }
  }
  return false;
}

}  // namespace vorlix::bridge
