#pragma once
// The native record of page listeners: for each web-view label, for each
// event name, the listeners registered through that web view, each tagged
// with the load of the page that registered it. A new load of a web view
// drops the listeners of the loads before it: a document only hears events
// it asked for itself.
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "bridge/event_target.hpp"
#include "bridge/page_load.hpp"

namespace vorlix::bridge {

// The next event identifier from the one process-wide atomic counter (starts
// at 0, one per registered listener, whichever web view or event name).
std::uint32_t next_event_id();

// How many listeners one web view may hold at once. Far above what a panel
// registers (tens); it only stops a page that registers in a loop from
// growing the process without bound.
inline constexpr std::size_t kMaxListenersPerWebview = 10000;
std::string too_many_listeners();

// The listeners of one web view that an emit reaches, in identifier order,
// and the load and document they belong to.
struct EventDelivery {
  std::string webview_label;
  std::vector<std::uint32_t> event_ids;
  LoadId load = 0;
  std::string document = {};
  PageRef page() const { return {webview_label, load, document}; }
  bool operator==(const EventDelivery&) const = default;
};

// Thread-safe: one lock guards the whole table (commands run on worker threads,
// the shell queries from the main thread).
class EventRegistry {
 public:
  // Refused when the page's load has already been dropped, or when its web
  // view holds kMaxListenersPerWebview listeners.
  Result<void> add(const PageRef& page, std::string_view event, std::uint32_t event_id,
                   EventTarget target);

  // Removes `event_id` from `event` in every web view. Unknown identifiers are
  // not an error.
  void remove(std::string_view event, std::uint32_t event_id);

  // The web view `webview_label` is at load `load` (or gone, with a load no
  // page has): its listeners of earlier loads are dropped, and later adds for
  // them refused.
  void drop_loads_before(std::string_view webview_label, LoadId load);

  // For each web view with listeners that `sent_to` selects (all of them when
  // nothing is given), their identifiers. Web views with none are left out.
  std::vector<EventDelivery> select(std::string_view event,
                                    const std::optional<EventTarget>& sent_to) const;

  // Whether an emit of `event` to `sent_to` would reach any listener.
  bool has_listener(std::string_view event, const EventTarget& sent_to) const;

  // Listeners held for one web view.
  std::size_t count(std::string_view webview_label) const;

 private:
  struct Entry {
    EventTarget target;
    LoadId load = 0;
    std::string document;
  };
  // Ordered by identifier so a delivery lists listeners in registration order.
  using Listeners = std::map<std::uint32_t, Entry>;
  using ByEvent = std::map<std::string, Listeners, std::less<>>;
  struct Webview {
    ByEvent events;
    std::size_t count = 0;
  };

  mutable std::mutex mutex_;  // guards webviews_ and floor_
  std::map<std::string, Webview, std::less<>> webviews_;
  LoadFloor floor_;
};

}  // namespace vorlix::bridge
