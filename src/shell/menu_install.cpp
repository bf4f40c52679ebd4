/*
 * Builds the default menu model from the configuration for two uses: whole, as the application's
 * menu bar, and for its About information alone, which goes with page-made menus. The bar's
 * activation handler does nothing, while a page-made menu's activations reach the menu service
 * with the ids of both the root menu and the item.
 */
#include "shell/menu_install.hpp"

#include "menu/default_menu.hpp"
#include "shell/menu_bar.hpp"
#include "shell/services/app_service.hpp"
#include "shell/window_menu_presenter.hpp"

namespace vorlix::shell {

namespace {

menu::Menu default_menu_model(const ConfigRecord& record) {
  return menu::build_default_menu(record, app_info_from(record).name);
}

}  // namespace

Result<void> install_default_menu(platform::Platform& platform, const ConfigRecord& record) {
  return platform.set_menu_bar(
      default_menu_bar(default_menu_model(record), record.default_window_icon),
      [](const std::string&) {});
}

std::shared_ptr<MenuPresenter> window_menu_presenter(platform::Platform& platform,
                                                     WindowManager& windows,
                                                     const ConfigRecord& record,
                                                     MenuService& menus) {
  // The About information is fixed here, when the presenter is made.
  return std::make_shared<WindowMenuPresenter>(
      platform, windows, with_icon(default_menu_model(record).about, record.default_window_icon),
      [&menus](ResourceId root, ResourceId item) { menus.activate(root, item); });
}

}  // namespace vorlix::shell
