#include "bridge/dispatched_calls.hpp"

#include <utility>

namespace vorlix::bridge {

DispatchedCalls::DispatchedCalls(StillCurrent still_current)
    : still_current_(std::move(still_current)) {}

DispatchedCalls::Calls& DispatchedCalls::calls_for(std::string_view webview_label, LoadId load) {
  auto it = pages_.find(webview_label);
  if (it != pages_.end() && it->second.load == load) return it->second;
  // A load not seen before: the place to forget web views that have moved on
  // or closed, so the map does not grow with every web view ever opened.
  if (still_current_)
    std::erase_if(pages_, [&](const auto& entry) {
      return entry.first != webview_label && !still_current_(entry.first, entry.second.load);
    });
  it = pages_.find(webview_label);
  if (it == pages_.end()) it = pages_.emplace(std::string(webview_label), Calls{}).first;
  Calls& calls = it->second;
  calls.load = load;
  calls.order.clear();
  calls.next = 0;
  calls.pairs.clear();
  return calls;
}

bool DispatchedCalls::first_time(std::string_view webview_label, LoadId load,
                                 std::uint32_t success_id, std::uint32_t error_id) {
  Calls& calls = calls_for(webview_label, load);
  const std::uint64_t pair = (std::uint64_t{success_id} << 32) | error_id;
  if (!calls.pairs.insert(pair).second) return false;
  if (calls.order.size() < kRemembered) {
    calls.order.push_back(pair);
    return true;
  }
  calls.pairs.erase(calls.order[calls.next]);
  calls.order[calls.next] = pair;
  calls.next = (calls.next + 1) % kRemembered;
  return true;
}

}  // namespace vorlix::bridge
