/*
 * Keeps listeners in nested maps, from web-view label to event name to identifier, with a running
 * count per web view. Listen commands add entries, unlisten and page loads take them out, and an
 * emit selects the ones to reach. One mutex covers the maps and the load floor, so an add sees the
 * state either before a page change or after it.
 */
#include "bridge/event_registry.hpp"

#include <atomic>
#include <utility>

namespace vorlix::bridge {

namespace {
// Named global: the process-wide event identifier counter (atomic, no lock).
std::atomic<std::uint32_t> g_next_event_id{0};
}  // namespace

std::string too_many_listeners() {
  return "too many event listeners: a web view may hold at most " +
         std::to_string(kMaxListenersPerWebview) + "; unlisten some first";
}

// Relaxed order is enough because callers need only distinct numbers and the counter publishes no
// other data. It wraps to 0 after 4294967295.
std::uint32_t next_event_id() { return g_next_event_id.fetch_add(1, std::memory_order_relaxed); }

Result<void> EventRegistry::add(const PageRef& page, std::string_view event, std::uint32_t event_id,
                                EventTarget target) {
  std::lock_guard lock(mutex_);
  // A listen command that was still on a worker when its page went away.
  if (!floor_.admits(page)) return fail(std::string(kPageReplaced));
  auto webview = webviews_.find(page.webview_label);
  if (webview == webviews_.end()) webview = webviews_.emplace(page.webview_label, Webview{}).first;
  // Tested before the insert: with 9999 held the add makes 10000, and the next one is refused. A
  // web view created just above has count 0, so this return leaves no empty one behind.
  if (webview->second.count >= kMaxListenersPerWebview) return fail(too_many_listeners());
  auto listeners = webview->second.events.find(event);
  if (listeners == webview->second.events.end())
    listeners = webview->second.events.emplace(std::string(event), Listeners{}).first;
  // Only a new identifier raises the count. Replacing an entry yields false here, and counting it
  // would let the total drift from the entries held.
  if (listeners->second
          .insert_or_assign(event_id, Entry{std::move(target), page.load, page.document})
          .second)
    ++webview->second.count;
  return {};
}

void EventRegistry::remove(std::string_view event, std::uint32_t event_id) {
  std::lock_guard lock(mutex_);
  for (auto webview = webviews_.begin(); webview != webviews_.end();) {
    auto& events = webview->second.events;
    auto listeners = events.find(event);
    if (listeners != events.end()) {
      // erase returns 1 or 0, so an unknown identifier leaves the count as it was.
      webview->second.count -= listeners->second.erase(event_id);
      // Drop emptied entries so that listen/unlisten cycles do not grow the table.
      if (listeners->second.empty()) events.erase(listeners);
    }
    webview = events.empty() ? webviews_.erase(webview) : std::next(webview);
  }
}

void EventRegistry::drop_loads_before(std::string_view webview_label, LoadId load) {
  std::lock_guard lock(mutex_);
  // Raised under the same lock as the sweep and before the early return, so a late add from an old
  // page is refused even if the web view held nothing. With load 3, entries of loads 1 and 2 go
  // and those of 3 stay.
  floor_.raise(webview_label, load);
  auto webview = webviews_.find(webview_label);
  if (webview == webviews_.end()) return;
  auto& events = webview->second.events;
  for (auto listeners = events.begin(); listeners != events.end();) {
    auto& entries = listeners->second;
    for (auto entry = entries.begin(); entry != entries.end();) {
      if (entry->second.load < load) {
        entry = entries.erase(entry);
        --webview->second.count;
      } else {
        ++entry;
      }
    }
    listeners = entries.empty() ? events.erase(listeners) : std::next(listeners);
  }
  if (events.empty()) webviews_.erase(webview);
}

std::vector<EventDelivery> EventRegistry::select(std::string_view event,
                                                 const std::optional<EventTarget>& sent_to) const {
  std::vector<EventDelivery> deliveries;
  std::lock_guard lock(mutex_);
  for (const auto& [label, webview] : webviews_) {
    auto listeners = webview.events.find(event);
    if (listeners == webview.events.end()) continue;
    // One delivery per load and document: each goes only to the document it
    // belongs to.
    std::map<std::pair<LoadId, std::string_view>, EventDelivery> by_page;
    for (const auto& [id, entry] : listeners->second) {
      if (sent_to && !selects(*sent_to, entry.target)) continue;
      // The key's string_view points into the entry, which the lock keeps in place; the delivery
      // copies the document, so the result outlives the lock.
      auto& delivery = by_page[{entry.load, entry.document}];
      delivery.webview_label = label;
      delivery.load = entry.load;
      delivery.document = entry.document;
      delivery.event_ids.push_back(id);
    }
    for (auto& [page, delivery] : by_page) deliveries.push_back(std::move(delivery));
  }
  return deliveries;
}

bool EventRegistry::has_listener(std::string_view event, const EventTarget& sent_to) const {
  std::lock_guard lock(mutex_);
  for (const auto& [label, webview] : webviews_) {
    auto listeners = webview.events.find(event);
    if (listeners == webview.events.end()) continue;
    for (const auto& [id, entry] : listeners->second) {
      if (selects(sent_to, entry.target)) return true;
    }
  }
  return false;
}

std::size_t EventRegistry::count(std::string_view webview_label) const {
  std::lock_guard lock(mutex_);
  auto webview = webviews_.find(webview_label);
  return webview == webviews_.end() ? 0 : webview->second.count;
}

}  // namespace vorlix::bridge
