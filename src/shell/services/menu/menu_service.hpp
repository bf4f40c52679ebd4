#pragma once
// The "menu" service: page script builds menus, submenus and items, changes
// them, shows a menu as a window's menu bar or as a context menu, and hears
// of every activation of its items on a channel. Menus and items are
// resources the "resources" service can close. Payloads and replies are
// described in the page API reference.
#include "bridge/service.hpp"
#include "shell/services/menu/menu_service_state.hpp"

namespace vorlix::shell {

class MenuService final : public bridge::Service {
 public:
  explicit MenuService(MenuServiceSetup setup);

  std::string_view name() const override { return "menu"; }

  std::vector<std::string_view> commands() const override;
  Result<void> setup(const bridge::ServiceContext& context) override;
  // Main thread; every command replies at once.
  bool handle(bridge::CommandRequest& request, bridge::ReplyChannel& reply) override;

  // The user activated `item` in the shown menu `root` (both tree rids).
  // Sends the item's id on its channel, or on the root's when the item has
  // none; a check item flips its checked state first. Predefined items,
  // containers and menus no longer shown are ignored. Main thread.
  void activate(ResourceId root, ResourceId item);

 private:
  MenuState state_;
};

}  // namespace vorlix::shell
