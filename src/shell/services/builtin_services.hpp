#pragma once
// The shell's built-in services, in the order they are registered: path,
// event, window, webview, app, resources, image, menu. The event and menu
// services are made elsewhere and handed in, so that order lives here only.
#include <memory>
#include <vector>

#include "bridge/service.hpp"
#include "config/config_record.hpp"
#include "shell/services/app_service.hpp"
#include "shell/services/resource_table.hpp"
#include "shell/services/window/window_access.hpp"

namespace vorlix::shell {

struct BuiltinServiceParts {
  std::shared_ptr<WindowAccess> windows;
  // Shared with the menu service, which hands out menus and items; cleared
  // by the exit clean-up.
  std::shared_ptr<ResourceTables> resources;
  std::shared_ptr<bridge::Service> event;
  std::shared_ptr<bridge::Service> menu;  // left out while null
  AppServiceHooks app_hooks;
};

std::vector<std::shared_ptr<bridge::Service>> builtin_services(const ConfigRecord& record,
                                                               BuiltinServiceParts parts);

}  // namespace vorlix::shell
