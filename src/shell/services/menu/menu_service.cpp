#include "shell/services/menu/menu_service.hpp"

#include <utility>

#include "base/json_writer.hpp"
#include "shell/services/menu/menu_service_commands.hpp"

namespace vorlix::shell {

using bridge::run_command;

void refresh_shown_menus(MenuState& state) {
  // A failure here means the window has gone since the menu was set; its
  // entry is dropped so later changes do not retry it.
  MenuPresenter& presenter = *state.setup.presenter;
  if (state.app_menu) (void)presenter.set_app_menu(snapshot(*state.app_menu));
  for (auto it = state.window_menus.begin(); it != state.window_menus.end();) {
    if (presenter.set_window_menu(it->first, snapshot(*it->second)))
      ++it;
    else
      it = state.window_menus.erase(it);
  }
}

MenuService::MenuService(MenuServiceSetup setup) { state_.setup = std::move(setup); }

Result<void> MenuService::setup(const bridge::ServiceContext& context) {
  state_.scripts = &context.scripts;
  return {};
}

std::vector<std::string_view> MenuService::commands() const {
  return bridge::command_names(menu_commands());
}

bool MenuService::handle(bridge::CommandRequest& request, bridge::ReplyChannel& reply) {
  return run_command(menu_commands(), state_, request, reply);
}

void MenuService::activate(ResourceId root_rid, ResourceId item_rid) {
  std::shared_ptr<MenuNode> root;
  if (state_.app_menu && state_.app_menu->rid == root_rid) root = state_.app_menu;
  for (const auto* shown : {&state_.window_menus, &state_.popups})
    for (const auto& [label, menu] : *shown)
      if (!root && menu->rid == root_rid) root = menu;
  if (!root) return;
  auto item = root->find_by_rid(item_rid);
  if (!item || item->is_container() || item->node_kind == MenuNodeKind::predefined) return;
  // The toolkit has already toggled its own check item; the model follows.
  if (item->node_kind == MenuNodeKind::check) item->checked = !item->checked;
  const auto& channel = item->handler ? item->handler : root->handler;
  if (channel) (void)channel->send_json(vorlix::json::quote(item->id));
}

}  // namespace vorlix::shell
