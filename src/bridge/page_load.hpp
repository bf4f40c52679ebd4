#pragma once
// Load generations: every document the main frame of a web view commits is a
// new load. Listeners, queued channel data, resources and pending replies
// belong to the load that created them; when the main frame commits again
// they are dropped, so a page that replaces the panel (a reload, a navigation
// to another origin, the reload after a content-process crash) inherits
// nothing and receives nothing meant for the one before it.
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace vorlix::bridge {

using LoadId = std::uint64_t;

// One load of one web view, and the document in it: where a script or a
// delivery is meant to run. The load is what the UI process has seen commit;
// the document's token (empty when unknown, which matches no document) is
// checked in the page itself, where a commit the engine has made but not yet
// reported is seen too.
struct PageRef {
  std::string webview_label;
  LoadId load = 0;
  std::string document = {};
  bool operator==(const PageRef&) const = default;
};

// The current load of every open web view. Thread-safe: commits come from the
// main thread, workers ask whether their page is still the current one.
class PageLoads {
 public:
  // A web view exists; its load before the first commit is a fresh one.
  LoadId open(std::string_view webview_label);
  // The main frame committed a document: a new load starts and is returned.
  LoadId commit(std::string_view webview_label);
  // The web view is gone; nothing of it is current any more.
  void close(std::string_view webview_label);

  std::optional<LoadId> current(std::string_view webview_label) const;
  bool is_current(const PageRef& page) const;

 private:
  mutable std::mutex mutex_;  // guards both members
  LoadId next_ = 1;  // unique across web views, so a reused label never matches an old load
  std::map<std::string, LoadId, std::less<>> current_;
};

// The loads each store has already dropped: an entry added for an older load
// than the one recorded for its web view is refused. Not thread-safe by
// itself; each store keeps it under its own lock.
class LoadFloor {
 public:
  // Everything of `webview_label` older than `load` is gone from the store.
  void raise(std::string_view webview_label, LoadId load);
  bool admits(const PageRef& page) const;

 private:
  std::map<std::string, LoadId, std::less<>> floor_;
};

// The refusal when a page's load ended before its request finished.
inline constexpr std::string_view kPageReplaced =
    "the page that made this call has been replaced or closed";

}  // namespace vorlix::bridge
