#pragma once
// The "menu" service: page script builds menus, submenus and items, changes
// them, shows a menu as a window's menu bar or as a context menu, and hears
// of every activation of its items on a channel. Menus and items are
// resources the "resources" service can close. Payloads and replies are
// described in the page API reference.
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "bridge/channel_data_queue.hpp"
#include "bridge/service.hpp"
#include "menu/menu_model.hpp"
#include "shell/services/menu_service_model.hpp"
#include "shell/services/menu_service_presenter.hpp"
#include "shell/services/resource_table.hpp"

namespace vorlix::shell {

struct MenuServiceSetup {
  std::shared_ptr<ResourceTables> tables;
  std::shared_ptr<bridge::ChannelDataQueue> channel_data;
  std::shared_ptr<MenuPresenter> presenter;
  // The running application's name, for the About, Hide and Quit labels.
  std::string app_name;
  // The menu create_default builds.
  std::function<menu::Menu()> default_menu;
};

class MenuService final : public bridge::Service {
 public:
  explicit MenuService(MenuServiceSetup setup);

  std::string_view name() const override { return "menu"; }
  Result<void> setup(const bridge::ServiceContext& context) override;
  // Main thread; every command replies at once.
  bool handle(bridge::CommandRequest& request, bridge::ReplyChannel& reply) override;

  // The user activated `item` in the shown menu `root` (both tree rids).
  // Sends the item's id on its channel, or on the root's when the item has
  // none; a check item flips its checked state first. Predefined items,
  // containers and menus no longer shown are ignored. Main thread.
  void activate(ResourceId root, ResourceId item);

  // Everything a command works on; defined in the source.
  struct Call;

 private:
  Result<nlohmann::json> run(Call& call);
  Result<nlohmann::json> create(Call& call);
  Result<nlohmann::json> create_default(Call& call);
  Result<nlohmann::json> show(Call& call);
  // Shows the installed menus again after a change, so the menu bars follow
  // the model.
  void refresh();

  MenuServiceSetup setup_;
  bridge::ScriptEvaluator* scripts_ = nullptr;  // set by setup(); the shell outlives us
  // Menus being shown keep living here even when the page closes their ids,
  // so their items still work.
  std::shared_ptr<MenuNode> app_menu_;
  std::map<std::string, std::shared_ptr<MenuNode>, std::less<>> window_menus_;
  std::map<std::string, std::shared_ptr<MenuNode>, std::less<>> popups_;
};

}  // namespace vorlix::shell
