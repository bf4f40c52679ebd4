/*
 * Holds message bodies under random identifiers until the page they belong to fetches them.
 * store() hands out the identifier, take() gives the body up once, and drop_loads_before()
 * discards what replaced page loads left behind. One mutex guards both the entries and the load
 * floor.
 */
#include "bridge/channel_data_queue.hpp"

#include <array>
#include <cstring>
#include <string>
#include <utility>

#include "base/random_bytes.hpp"

namespace vorlix::bridge {

// Takes no lock itself: the caller must already hold `mutex_`, as store() does.
std::size_t ChannelDataQueue::count(std::string_view webview_label) const {
  std::size_t n = 0;
  for (const auto& [id, entry] : entries_)
    if (entry.page.webview_label == webview_label) ++n;
  return n;
}

Result<ChannelDataId> ChannelDataQueue::store(const PageRef& page, Reply body) {
  std::lock_guard lock(mutex_);
  // Tested under the same lock as the insertion, so a concurrent drop_loads_before() cannot leave
  // an entry for a replaced load.
  if (!floor_.admits(page)) return fail(std::string(kPageReplaced));
  if (count(page.webview_label) >= kMaxQueuedPerWebview)
    return fail("too many channel messages waiting: a web view may leave at most " +
                std::to_string(kMaxQueuedPerWebview) + " unfetched");
  ChannelDataId id = 0;
  // Overwriting an identifier still held would lose a message the page has
  // been told to fetch.
  do {
    std::array<std::uint8_t, sizeof id> bytes{};
    VORLIX_TRY(fill_random(bytes));
    std::memcpy(&id, bytes.data(), sizeof id);
  } while (entries_.contains(id));
  entries_.emplace(id, Entry{page, std::move(body)});
  return id;
}

std::optional<Reply> ChannelDataQueue::take(ChannelDataId id, const PageRef& requester) {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(id);
  // A mismatched requester leaves the entry in place for its own page.
  if (it == entries_.end() || it->second.page != requester) return std::nullopt;
  Reply body = std::move(it->second.body);
  entries_.erase(it);
  return body;
}

void ChannelDataQueue::drop_loads_before(std::string_view webview_label, LoadId load) {
  std::lock_guard lock(mutex_);
  floor_.raise(webview_label, load);
  // With `load` 5, entries of load 4 go and those of load 5 stay.
  std::erase_if(entries_, [&](const auto& item) {
    return item.second.page.webview_label == webview_label && item.second.page.load < load;
  });
}

std::size_t ChannelDataQueue::size() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

}  // namespace vorlix::bridge
