#pragma once
// What the "menu" service holds: its set-up and the menus being shown. Its
// commands (menu_service_commands.cpp) and its activation path
// (menu_service.cpp) work on this one struct. Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "bridge/channel_data_queue.hpp"
#include "bridge/script_evaluator.hpp"
#include "menu/menu_model.hpp"
#include "shell/services/menu/menu_service_model.hpp"
#include "shell/services/menu/menu_service_presenter.hpp"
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

struct MenuState {
  MenuServiceSetup setup;
  bridge::ScriptEvaluator* scripts = nullptr;  // set by setup(); the shell outlives us
  // Menus being shown keep living here even when the page closes their ids,
  // so their items still work.
  std::shared_ptr<MenuNode> app_menu;
  std::map<std::string, std::shared_ptr<MenuNode>, std::less<>> window_menus;
  std::map<std::string, std::shared_ptr<MenuNode>, std::less<>> popups;
};

// Shows the installed menus again after a change, so the menu bars follow
// the model.
void refresh_shown_menus(MenuState& state);

}  // namespace vorlix::shell
