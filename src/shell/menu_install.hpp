#pragma once
// The shell's menus on the platform: the default menu bar installed at
// start-up, and page-made menus shown through the menu service. [main thread]
#include <memory>

#include "base/error.hpp"
#include "config/config_record.hpp"
#include "platform/platform.hpp"
#include "shell/services/menu/menu_service.hpp"
#include "shell/services/menu/menu_service_presenter.hpp"
#include "shell/window_manager.hpp"

namespace vorlix::shell {

// Builds the default menu and installs it as the application's menu bar
// before the loop runs, so every window has it from its creation. Its items
// are standard ones that the platform carries out: none is forwarded.
Result<void> install_default_menu(platform::Platform& platform, const ConfigRecord& record);

// What shows page-made menus in the application's windows; activations of
// their items go back to `menus`. Everything given outlives the presenter.
std::shared_ptr<MenuPresenter> window_menu_presenter(platform::Platform& platform,
                                                     WindowManager& windows,
                                                     const ConfigRecord& record,
                                                     MenuService& menus);

}  // namespace vorlix::shell
