#pragma once
// The "opener" service: open_url, reveal_item_in_dir and open_path, run on
// the worker pool, and the page script that sends new-window links out.
#include <memory>
#include <optional>
#include <string>

#include "bridge/service.hpp"
#include "opener/launch_limit.hpp"
#include "opener/launcher.hpp"
#include "opener/reveal.hpp"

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
  OpenerService(std::shared_ptr<Launcher> launcher, std::shared_ptr<FileRevealer> revealer,
                OpenerSettings settings = {}, std::shared_ptr<LaunchLimiter> limiter = nullptr);
  // xdg-open for the default handler, FileManager1 on the session bus.
  static std::unique_ptr<OpenerService> create_default(OpenerSettings settings = {});

  std::string_view name() const override { return kServiceName; }
  Result<void> setup(const bridge::ServiceContext& context) override;
  std::optional<std::string> page_script() const override;
  bool handle(bridge::CommandRequest& request, bridge::ReplyChannel& reply) override;

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
  std::optional<bridge::ServiceContext> context_;
};

}  // namespace vorlix::opener
