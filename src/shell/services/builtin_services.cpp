/*
 * Builds the list of the shell's own services from the configuration record and the parts handed
 * in. The order of the pushes is the order of the result, and a null event or menu service is
 * skipped without disturbing the rest. The services that take resources share one ResourceTables.
 */
#include "shell/services/builtin_services.hpp"

#include "shell/services/image_service.hpp"
#include "shell/services/path/path_service.hpp"
#include "shell/services/resources_service.hpp"
#include "shell/services/window/webview_service.hpp"
#include "shell/services/window/window_service.hpp"

namespace vorlix::shell {

std::vector<std::shared_ptr<bridge::Service>> builtin_services(const ConfigRecord& record,
                                                               BuiltinServiceParts parts) {
  std::vector<std::shared_ptr<bridge::Service>> services;
  services.push_back(std::make_shared<PathService>(record.settings.identifier));
  if (parts.event) services.push_back(parts.event);
  services.push_back(std::make_shared<WindowService>(parts.windows, parts.resources));
  services.push_back(std::make_shared<WebviewService>(parts.windows, parts.resources));
  // The hooks are moved out of `parts`, which is this function's own copy, so nothing below may
  // read them.
  services.push_back(std::make_shared<AppService>(app_info_from(record), parts.resources,
                                                  std::move(parts.app_hooks)));
  services.push_back(std::make_shared<ResourcesService>(parts.resources));
  services.push_back(std::make_shared<ImageService>(parts.resources));
  if (parts.menu) services.push_back(parts.menu);
  return services;
}

}  // namespace vorlix::shell
