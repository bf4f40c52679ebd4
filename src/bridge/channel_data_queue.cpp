#include "bridge/channel_data_queue.hpp"

#include <utility>

namespace vorlix::bridge {

std::uint32_t ChannelDataQueue::store(Reply body) {
  std::lock_guard lock(mutex_);
  std::uint32_t id = next_id_.fetch_add(1, std::memory_order_relaxed);
  // Only after a wrap can an identifier still be taken; overwriting it would
  // lose a message the page has been told to fetch.
  while (entries_.contains(id)) id = next_id_.fetch_add(1, std::memory_order_relaxed);
  entries_.emplace(id, std::move(body));
  return id;
}

std::optional<Reply> ChannelDataQueue::take(std::uint32_t id) {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(id);
  if (it == entries_.end()) return std::nullopt;
  Reply body = std::move(it->second);
  entries_.erase(it);
  return body;
}

std::size_t ChannelDataQueue::size() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

}  // namespace vorlix::bridge
