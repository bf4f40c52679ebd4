#pragma once
// Large channel messages wait here until the page fetches them with the
// channel-fetch command. The shell keeps one queue for the process and hands
// it to the channel service and to every service that opens channels. Each
// entry belongs to the load and the document its channel leads to: only that
// document can fetch it, and a new load of the web view drops it. Data
// identifiers are random 64-bit numbers, so no other page can name one.
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>

#include "base/error.hpp"
#include "bridge/page_load.hpp"
#include "bridge/reply.hpp"

namespace vorlix::bridge {

// How many unfetched entries one web view may hold. A panel fetches each one
// as soon as its delivery script runs, so a handful are ever waiting; a page
// that never fetches stops here instead of filling memory.
inline constexpr std::size_t kMaxQueuedPerWebview = 1024;

using ChannelDataId = std::uint64_t;

// Thread-safe: the entries are guarded by a lock.
class ChannelDataQueue {
 public:
  ChannelDataQueue() = default;
  ChannelDataQueue(const ChannelDataQueue&) = delete;
  ChannelDataQueue& operator=(const ChannelDataQueue&) = delete;

  // Stores a reply body (ok_json or ok_raw) for `page` and returns its data
  // identifier, drawn at random (one still held by an unfetched entry is
  // drawn again rather than overwritten). Refused when the page's load has
  // been dropped or its web view holds kMaxQueuedPerWebview entries.
  Result<ChannelDataId> store(const PageRef& page, Reply body);
  // Removes and returns the entry, so each one is fetched once; only the page
  // (load and document) it was stored for gets it.
  std::optional<Reply> take(ChannelDataId id, const PageRef& requester);
  // The web view is at load `load` (or gone): entries of earlier loads are
  // dropped and later stores for them refused.
  void drop_loads_before(std::string_view webview_label, LoadId load);
  std::size_t size() const;

 private:
  struct Entry {
    PageRef page;
    Reply body;
  };
  std::size_t count(std::string_view webview_label) const;  // mutex_ held

  mutable std::mutex mutex_;
  std::map<ChannelDataId, Entry> entries_;  // guarded by mutex_
  LoadFloor floor_;                         // guarded by mutex_
};

}  // namespace vorlix::bridge
