#pragma once
// Large channel messages wait here until the page fetches them with the
// channel-fetch command. The shell keeps one queue for the process and hands
// it to the channel service and to every service that opens channels.
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>

#include "bridge/reply.hpp"

namespace vorlix::bridge {

// Thread-safe: the entries are guarded by a lock, the identifier counter is
// atomic. Entries never fetched stay until the queue is destroyed.
class ChannelDataQueue {
 public:
  ChannelDataQueue() = default;
  explicit ChannelDataQueue(std::uint32_t first_id) : next_id_(first_id) {}
  ChannelDataQueue(const ChannelDataQueue&) = delete;
  ChannelDataQueue& operator=(const ChannelDataQueue&) = delete;

  // Stores a reply body (ok_json or ok_raw) and returns its data identifier.
  // Identifiers come from a counter that wraps after 4294967295; one still
  // held by an unfetched entry is skipped rather than overwritten.
  std::uint32_t store(Reply body);
  // Removes and returns the entry, so each one is fetched once.
  std::optional<Reply> take(std::uint32_t id);
  std::size_t size() const;

 private:
  std::atomic<std::uint32_t> next_id_{0};
  mutable std::mutex mutex_;
  std::map<std::uint32_t, Reply> entries_;  // guarded by mutex_
};

}  // namespace vorlix::bridge
