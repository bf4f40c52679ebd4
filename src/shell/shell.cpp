#include "shell/shell.hpp"

#include <cstdio>
#include <optional>

#include "bridge/channel_service.hpp"
#include "menu/default_menu.hpp"
#include "shell/menu_install.hpp"
#include "shell/services/app_service.hpp"
#include "shell/services/builtin_services.hpp"
#include "shell/start_url.hpp"

namespace vorlix::shell {
namespace {

// The access check classifies callers against the frontend URL; without one,
// against the origin of embedded pages.
Result<Url> access_base(const ConfigRecord& record) {
  if (const Url* frontend = record.settings.build.frontend_url()) return *frontend;
  return Url::parse(kAppOrigin);
}

}  // namespace

Shell::Shell(Builder builder, ConfigRecord record, std::unique_ptr<platform::Platform> platform)
    : builder_(std::move(builder)), record_(std::move(record)), platform_(std::move(platform)) {}

// The worker pool is not joined on the way out of the process (see app/run):
// Shell objects are destroyed only in tests and failed builds.
Shell::~Shell() = default;

Result<std::unique_ptr<Shell>> Shell::build(Builder builder, ConfigRecord record,
                                            const platform::PlatformFactory& make_platform) {
  // Each step needs the ones before it. The platform first: everything after
  // it (the page bridge, the menu bar, the services' set-up) needs its event
  // loop, and the factory refuses any thread but the main one.
  auto base = VORLIX_TRY(access_base(record));
  auto platform = VORLIX_TRY(make_platform());
  std::unique_ptr<Shell> app(new Shell(std::move(builder), std::move(record), std::move(platform)));
  app->start_page_bridge(std::move(base));

  // The default menu, installed before the loop runs so the first window
  // opens with it; its items are standard ones the platform carries out,
  // none is forwarded to the page.
  if (app->builder_.use_default_menu)
    VORLIX_TRY(install_default_menu(*app->platform_, app->record_));

  // The built-in services go after the application's own, which the
  // registry already holds; the channel service goes last.
  VORLIX_TRY(app->register_builtin_services());
  // Page-made menus in the application's windows (until here, showing one
  // fails with an error).
  app->parts_.menu_presenter->set(
      window_menu_presenter(*app->platform_, app->windows_, app->record_, *app->parts_.menus));

  // Every registered service set up once, in registry order, now that all of
  // them and the platform exist.
  VORLIX_TRY(app->page_bridge_->set_up_services());
  return app;
}

void Shell::start_page_bridge(Url access_base) {
  PageBridgeSetup setup;
  setup.registry = builder_.registry;
  setup.invocation_key = builder_.invocation_key;
  setup.application_commands = builder_.application_commands;
  setup.access = record_.access;
  setup.access_base = std::move(access_base);
  setup.freeze_prototype = record_.settings.app.security.freeze_prototype;
  page_bridge_ = std::make_unique<PageBridge>(*platform_, windows_, std::move(setup));
}

Result<void> Shell::register_builtin_services() {
  parts_.window_access = std::make_shared<PlatformWindowAccess>(*platform_, windows_);
  parts_.events = std::make_shared<bridge::EventService>();

  const AppInfo info = app_info_from(record_);
  MenuServiceSetup menu;
  menu.tables = parts_.resources;
  menu.channel_data = parts_.channel_data;
  menu.presenter = parts_.menu_presenter;
  menu.app_name = info.name;
  menu.default_menu = [this, name = info.name] { return menu::build_default_menu(record_, name); };
  parts_.menus = std::make_shared<MenuService>(std::move(menu));

  BuiltinServiceParts services;
  services.windows = parts_.window_access;
  services.resources = parts_.resources;
  services.event = parts_.events;
  services.menu = parts_.menus;
  services.app_hooks.hide = [this]() -> Result<void> {
    for (const auto& label : windows_.labels())
      if (auto* window = windows_.find(label))
        VORLIX_TRY(window->set_trait(platform::WindowTrait::visible, false));
    return {};
  };
  services.app_hooks.show = [this]() -> Result<void> {
    for (const auto& label : windows_.labels())
      if (auto* window = windows_.find(label)) window->show();
    return {};
  };
  services.app_hooks.set_theme = [this](std::optional<Theme> theme) {
    return platform_->set_theme(theme);
  };
  std::shared_ptr<AppService> app_service;
  for (auto& service : builtin_services(record_, std::move(services))) {
    if (auto app = std::dynamic_pointer_cast<AppService>(service)) app_service = app;
    VORLIX_TRY(page_bridge_->add_service(std::move(service)));
  }
  lifecycle_ = std::make_unique<Lifecycle>(LifecycleParts{
      .record = record_,
      .platform = *platform_,
      .windows = windows_,
      .page_bridge = *page_bridge_,
      .events = parts_.events,
      .resources = parts_.resources,
      .channel_data = parts_.channel_data,
      .app_service = app_service,
  });
  return page_bridge_->add_service(std::make_shared<bridge::ChannelService>(parts_.channel_data));
}

void Shell::on_ready() {
  if (auto ok = lifecycle_->create_configured_windows(); !ok) {
    fatal("Failed to setup app: " + ok.error().message);
    return;
  }
  if (auto ok = builder_.setup_hook(); !ok) fatal("Failed to setup app: " + ok.error().message);
}

int Shell::run() {
  const int code = platform_->run([this] { on_ready(); });
  lifecycle_->exit_cleanup();
  return code;
}

void Shell::quit() { platform_->quit(0); }

void Shell::fatal(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
  platform_->quit(101);
}

}  // namespace vorlix::shell
