/*
 * Answers a page's fetch of a queued message: the header's decimal text becomes a data identifier,
 * and the entry taken under it for the requesting page becomes the reply.
 */
#include "bridge/channel_service.hpp"

#include <charconv>
#include <cstdint>
#include <optional>
#include <utility>

#include "bridge/channel_scripts.hpp"
#include "bridge/http_headers.hpp"

namespace vorlix::bridge {
namespace {

std::optional<ChannelDataId> data_id(const std::vector<Header>& headers) {
  auto value = find_header(headers, kChannelDataHeader);
  if (!value || value->empty()) return std::nullopt;
  const char* end = value->data() + value->size();
  ChannelDataId id = 0;
  auto [stop, ec] = std::from_chars(value->data(), end, id);
  // Parsing stops at the first non-digit, so "12x" leaves `stop` short of `end` and is refused, as
  // is a number too large for 64 bits.
  if (ec != std::errc() || stop != end) return std::nullopt;
  return id;
}

}  // namespace

ChannelService::ChannelService(std::shared_ptr<ChannelDataQueue> queue)
    : queue_(std::move(queue)) {}

bool ChannelService::handle(CommandRequest& request, ReplyChannel& reply) {
  if (request.command != "fetch") return false;
  const auto id = data_id(request.headers);
  if (!id) {
    reply.send(Reply::error_message("missing channel id header"));
    return true;
  }
  auto entry = queue_->take(*id, page_of(request));
  reply.send(entry ? std::move(*entry) : Reply::error_message("data not found"));
  return true;
}

}  // namespace vorlix::bridge
