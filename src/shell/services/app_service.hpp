#pragma once
// The "app" service: who the application is (name, version, identifier, the
// shell's own version), listeners for application events, and application-
// wide operations that the grant keeps from the page.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "bridge/service.hpp"
#include "config/config_record.hpp"
#include "platform/platform.hpp"
#include "shell/services/resource_table.hpp"

namespace vorlix::shell {

// The version of the shell itself, reported by `vorlix_version`.
inline constexpr std::string_view kShellVersion = "1.0.0";

// How many application-event listeners one web view may register. There are
// a handful of application events; the limit stops a page that registers in
// a loop.
inline constexpr std::size_t kMaxAppListenersPerWebview = 1000;

struct AppInfo {
  std::string name;        // the package information's display name
  std::string version;     // the package information's version, as text
  std::string identifier;  // reverse-domain identifier
  std::optional<RgbaImage> default_window_icon;
  std::string shell_version{kShellVersion};
};
AppInfo app_info_from(const ConfigRecord& record);

// Operations that need the platform. An unset hook answers that the
// operation is not available (base/not_available.hpp).
struct AppServiceHooks {
  std::function<Result<void>()> hide;  // hide every window of the application
  std::function<Result<void>()> show;
  // Nothing: follow the system's appearance again.
  std::function<Result<void>(std::optional<platform::Theme>)> set_theme;
};

// What the service's command rows act on.
struct AppServiceState {
  AppInfo info;
  std::shared_ptr<ResourceTables> tables;
  AppServiceHooks hooks;
  mutable std::mutex mutex;  // guards listeners and floor
  // event -> channel -> the page that registered it
  std::map<std::string, std::map<std::uint32_t, bridge::PageRef>, std::less<>> listeners;
  bridge::LoadFloor floor;
};

class AppService final : public bridge::Service {
 public:
  AppService(AppInfo info, std::shared_ptr<ResourceTables> tables, AppServiceHooks hooks = {});

  std::string_view name() const override { return "app"; }
  std::vector<std::string_view> commands() const override;
  bool handle(bridge::CommandRequest& request, bridge::ReplyChannel& reply) override;

  // The channels registered for an application event (none is emitted on
  // this platform; kept so the page's registrations behave as documented).
  std::vector<std::uint32_t> listeners(const std::string& event) const;

  // The web view is at load `load` (or gone): the listeners its earlier
  // loads registered are dropped. Main thread.
  void drop_loads_before(std::string_view webview_label, bridge::LoadId load);

 private:
  AppServiceState state_;
};

}  // namespace vorlix::shell
