#pragma once
// The "opener" service: open_url, reveal_item_in_dir and open_path, run on
// the worker pool, and the page script that sends new-window links out.
#include <memory>
#include <optional>
#include <string>

#include "bridge/service.hpp"
#include "opener/launch_limit.hpp"
#include "opener/reveal.hpp"
#include "platform/platform.hpp"

namespace vorlix::opener {

inline constexpr std::string_view kServiceName = "opener";

struct OpenerSettings {
  // A leading dot in a file name must be matched by a literal dot in path
  // entries. Read from the service's configuration section; unset here.
  bool require_literal_leading_dot = false;
};

class OpenerService final : public bridge::Service {
 public:
  // Every launch goes through `limiter` (a fresh one when none is given).
  // The folders opened when no file manager shows the items go through the
  // same limit as open_url and open_path.
  OpenerService(std::shared_ptr<platform::Launcher> launcher,
                std::shared_ptr<platform::Revealer> revealer, OpenerSettings settings = {},
                std::shared_ptr<LaunchLimiter> limiter = nullptr);

  std::string_view name() const override { return kServiceName; }
  std::vector<std::string_view> commands() const override;
  Result<void> setup(const bridge::ServiceContext& context) override;
  std::optional<std::string> page_script() const override;
  bool handle(bridge::CommandRequest& request, bridge::ReplyChannel& reply) override;

  // What the command rows act on, shared with their tasks on the worker pool.
  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
};

}  // namespace vorlix::opener
