#include "bridge/channel_service.hpp"

#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <utility>

#include "bridge/channel_scripts.hpp"
#include "bridge/command_table.hpp"
#include "bridge/http_headers.hpp"

namespace vorlix::bridge {
namespace {

using S = ChannelDataQueue;

struct FetchArgs {
  ChannelDataId id = 0;
};
// The Vorlix-Channel-Data header names the entry.
Result<FetchArgs> read_fetch(S&, const CommandCall& call) {
  auto value = find_header(call.request.headers, kChannelDataHeader);
  if (!value || value->empty()) return fail("missing channel id header");
  const char* end = value->data() + value->size();
  ChannelDataId id = 0;
  auto [stop, ec] = std::from_chars(value->data(), end, id);
  if (ec != std::errc() || stop != end) return fail("missing channel id header");
  return FetchArgs{id};
}
// The entry as stored (JSON or raw bytes), removed from the queue.
Result<Reply> fetch(S& queue, const CommandCall& call, FetchArgs args) {
  auto entry = queue.take(args.id, page_of(call.request));
  if (!entry) return fail("data not found");
  return std::move(*entry);
}

constexpr auto kCommands = std::to_array<Command<S>>({
    command<S, read_fetch, fetch>("fetch"),
});

}  // namespace

ChannelService::ChannelService(std::shared_ptr<ChannelDataQueue> queue)
    : queue_(std::move(queue)) {}

std::vector<std::string_view> ChannelService::commands() const {
  return command_names(std::span<const Command<S>>(kCommands));
}

bool ChannelService::handle(CommandRequest& request, ReplyChannel& reply) {
  return run_command(std::span<const Command<S>>(kCommands), *queue_, request, reply);
}

}  // namespace vorlix::bridge
