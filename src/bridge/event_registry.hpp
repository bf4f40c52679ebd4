#pragma once
// The native record of page listeners: for each web-view label, for each
// event name, the listeners registered through that web view. It lives for
// the process; a page reload does not clear it.
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/event_target.hpp"

namespace vorlix::bridge {

// The next event identifier from the one process-wide atomic counter (starts
// at 0, one per registered listener, whichever web view or event name).
std::uint32_t next_event_id();

// The listeners of one web view that an emit reaches, in identifier order.
struct EventDelivery {
  std::string webview_label;
  std::vector<std::uint32_t> event_ids;
  bool operator==(const EventDelivery&) const = default;
};

// Thread-safe: one lock guards the whole table (commands run on worker threads,
// the shell queries from the main thread).
class EventRegistry {
 public:
  void add(std::string_view webview_label, std::string_view event, std::uint32_t event_id,
           EventTarget target);

  // Removes `event_id` from `event` in every web view. Unknown identifiers are
  // not an error.
  void remove(std::string_view event, std::uint32_t event_id);

  // For each web view with listeners that `sent_to` selects (all of them when
  // nothing is given), their identifiers. Web views with none are left out.
  std::vector<EventDelivery> select(std::string_view event,
                                    const std::optional<EventTarget>& sent_to) const;

  // Whether an emit of `event` to `sent_to` would reach any listener.
  bool has_listener(std::string_view event, const EventTarget& sent_to) const;

 private:
  // Ordered by identifier so a delivery lists listeners in registration order.
  using Listeners = std::map<std::uint32_t, EventTarget>;
  using ByEvent = std::map<std::string, Listeners, std::less<>>;

  mutable std::mutex mutex_;  // guards webviews_
  std::map<std::string, ByEvent, std::less<>> webviews_;
};

}  // namespace vorlix::bridge
