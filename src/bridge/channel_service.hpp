#pragma once
// The channel service: hands queued channel messages to the page that was
// told to fetch them. The shell registers it after every other service; the
// access check lets its fetch command through from any page.
#include <memory>
#include <string_view>

#include "bridge/channel_data_queue.hpp"
#include "bridge/service.hpp"

namespace vorlix::bridge {

inline constexpr std::string_view kChannelServiceName = "__vorlix_channel__";

class ChannelService final : public Service {
 public:
  explicit ChannelService(std::shared_ptr<ChannelDataQueue> queue);

  std::string_view name() const override { return kChannelServiceName; }
  std::vector<std::string_view> commands() const override;
  // fetch: the Vorlix-Channel-Data header names the entry; the reply is the
  // entry as stored (JSON or raw bytes), removed from the queue. Errors:
  // "missing channel id header", "data not found".
  bool handle(CommandRequest& request, ReplyChannel& reply) override;

 private:
  std::shared_ptr<ChannelDataQueue> queue_;
};

}  // namespace vorlix::bridge
