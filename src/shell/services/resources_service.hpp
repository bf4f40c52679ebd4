#pragma once
// The "resources" service: lets the page close any resource it was handed
// (an image, a menu, a menu item) by its id.
#include <memory>

#include "bridge/service.hpp"
#include "shell/services/resource_table.hpp"

namespace vorlix::shell {

class ResourcesService final : public bridge::Service {
 public:
  explicit ResourcesService(std::shared_ptr<ResourceTables> tables);
  std::string_view name() const override { return "resources"; }
  std::vector<std::string_view> commands() const override;
  bool handle(bridge::CommandRequest& request, bridge::ReplyChannel& reply) override;

 private:
  std::shared_ptr<ResourceTables> tables_;
};

}  // namespace vorlix::shell
