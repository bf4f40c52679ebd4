#include "shell/menu_install.hpp"

#include <memory>

#include "menu/default_menu.hpp"
#include "shell/app.hpp"
#include "shell/menu_bar.hpp"
#include "shell/services/app_service.hpp"
#include "shell/window_menu_presenter.hpp"

namespace vorlix::shell {

namespace {

menu::Menu default_menu_model(const App& app) {
  return menu::build_default_menu(app.record(), app_info_from(app.record()).name);
}

}  // namespace

Result<void> install_default_menu(App& app) {
  const menu::Menu model = default_menu_model(app);
  return app.platform().set_menu_bar(default_menu_bar(model, app.record().default_window_icon),
                                     [](const std::string&) {});
}

void plug_menu_presenter(App& app) {
  const menu::Menu model = default_menu_model(app);
  MenuService& menus = app.menus();
  app.set_menu_presenter(std::make_shared<WindowMenuPresenter>(
      app.platform(), app.windows(), platform_about(model.about, app.record().default_window_icon),
      [&menus](ResourceId root, ResourceId item) { menus.activate(root, item); }));
}

}  // namespace vorlix::shell
