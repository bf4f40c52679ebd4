#include "shell/app.hpp"

#include <cstdio>

#include "bridge/channel_service.hpp"
#include "menu/default_menu.hpp"
#include "shell/bridge_wiring.hpp"
#include "shell/main_thread.hpp"
#include "shell/menu_install.hpp"
#include "shell/services/app_service.hpp"
#include "shell/services/builtin_services.hpp"
#include "shell/shell_events.hpp"
#include "shell/start_url.hpp"

namespace vorlix::shell {

App::App(Builder builder, ConfigRecord record)
    : builder_(std::move(builder)), record_(std::move(record)) {}

// The worker pool is not joined on the way out of the process (see app/run):
// App objects are destroyed only in tests and failed builds.
App::~App() = default;

Result<std::unique_ptr<App>> App::build(Builder builder, ConfigRecord record,
                                        const platform::PlatformFactory& make_platform) {
  std::unique_ptr<App> app(new App(std::move(builder), std::move(record)));

  // Whether the builder asked for the default menu bar (the application
  // brings no menu of its own).
  const bool default_menu = app->builder_.use_default_menu;

  // The platform first: everything after it (the bridge, the menu bar, the
  // services' set-up) needs its event loop, and the factory refuses any
  // thread but the main one.
  auto platform = make_platform();
  if (!platform) return std::unexpected(platform.error());
  app->platform_ = std::move(*platform);
  app->main_thread_ = make_main_thread(*app->platform_);
  app->scripts_ = make_script_evaluator(*app->platform_, app->windows_, app->loads_);
  if (auto ok = app->connect_bridge(); !ok) return std::unexpected(ok.error());

  // The default menu, built and installed before the loop runs so the first
  // window opens with it; its items are standard ones the platform carries
  // out, none is forwarded to the page.
  if (default_menu)
    if (auto ok = install_default_menu(*app); !ok) return std::unexpected(ok.error());

  // The built-in services, after the application's own that the builder
  // already holds; the shared state they use
  // (scopes, worker pool, channel data queue) are members of App; the
  // channel service goes last.
  if (auto ok = app->register_builtin_services(); !ok) return std::unexpected(ok.error());
  plug_menu_presenter(*app);

  // Every registered service set up once, in registry order, now that all
  // of them and the platform exist.
  if (auto ok = app->initialise_services(); !ok) return std::unexpected(ok.error());

  // The thread that built the App runs its event loop: main_thread_id()
  // reports it.
  app->main_thread_id_ = std::this_thread::get_id();
  return app;
}

Result<void> App::connect_bridge() {
  // The access check classifies callers against the frontend URL; without
  // one, against the origin of embedded pages.
  Url base;
  if (const Url* frontend = record_.settings.build.frontend_url()) {
    base = *frontend;
  } else {
    auto origin = Url::parse(kAppOrigin);
    if (!origin) return std::unexpected(origin.error());
    base = *origin;
  }
  authority_ = std::make_unique<acl::Authority>(record_.access, std::move(base));

  bridge::BridgeSetup setup;
  setup.invoke_key = builder_.invocation_key;
  setup.registry = builder_.registry.get();
  setup.access = bridge::authority_check(*authority_);
  setup.app_handler = builder_.command_handler;
  setup.main_thread = main_thread_.get();
  setup.webview_window = [this](std::string_view webview_label) -> std::optional<std::string> {
    for (const auto& label : windows_.labels())
      if (auto* w = windows_.find(label);
          w && w->web_view() && w->web_view()->label() == webview_label)
        return label;
    return std::nullopt;
  };
  setup.loads = &loads_;
  setup.freeze_prototype = record_.settings.app.security.freeze_prototype;
  bridge_ = std::make_unique<bridge::Bridge>(std::move(setup));
  hooks_.wire_web_view = [this](platform::WebViewOptions& view, const std::string& window_label) {
    wire_bridge(view, window_label, *bridge_, *scripts_, loads_);
  };
  return {};
}

Result<void> App::register_and_set_up(std::shared_ptr<bridge::Service> service) {
  if (auto ok = builder_.registry->add(service); !ok) return ok;
  bridge::ServiceContext context{*main_thread_, runtime_, *scripts_, authority_->scopes()};
  if (auto ok = service->setup(context); !ok) return ok;
  set_up_.insert(service.get());
  return {};
}

Result<void> App::register_builtin_services() {
  window_host_ = std::make_shared<WindowHostAdapter>(*platform_, windows_);
  events_ = std::make_shared<bridge::EventService>();

  const AppInfo info = app_info_from(record_);
  MenuServiceSetup menu;
  menu.tables = resources_;
  menu.channel_data = channel_data_;
  menu.presenter = menu_presenter_;
  menu.app_name = info.name;
  menu.default_menu = [this, name = info.name] { return menu::build_default_menu(record_, name); };
  menus_ = std::make_shared<MenuService>(std::move(menu));

  BuiltinServiceParts parts;
  parts.windows = window_host_;
  parts.resources = resources_;
  parts.event = events_;
  parts.menu = menus_;
  parts.app_hooks.hide = [this]() -> Result<void> {
    for (const auto& label : windows_.labels())
      if (auto* window = windows_.find(label))
        if (auto ok = window->set_trait(platform::WindowTrait::visible, false); !ok) return ok;
    return {};
  };
  parts.app_hooks.show = [this]() -> Result<void> {
    for (const auto& label : windows_.labels())
      if (auto* window = windows_.find(label)) window->show();
    return {};
  };
  parts.app_hooks.set_theme = [this](std::optional<platform::Theme> theme) {
    return platform_->set_theme(theme);
  };
  std::shared_ptr<AppService> app_service;
  for (auto& service : builtin_services(record_, std::move(parts))) {
    if (auto app = std::dynamic_pointer_cast<AppService>(service)) app_service = app;
    if (auto ok = register_and_set_up(std::move(service)); !ok) return ok;
  }

  // A new load of a web view inherits nothing page-made from the loads before
  // it: event and application listeners, unfetched channel data and the web
  // view's resources go. Window and application resources stay: they outlive
  // pages by design.
  hooks_.drop_earlier_loads = [events = events_, app_service, queue = channel_data_,
                               tables = resources_](const std::string& webview,
                                                    std::uint64_t load) {
    events->drop_loads_before(webview, load);
    if (app_service) app_service->drop_loads_before(webview, load);
    queue->drop_loads_before(webview, load);
    tables->clear_webview(webview);
  };

  // The shell's own events ("vorlix://resize", close requests, drags, ...)
  // reach page listeners through the event service.
  connect_shell_events(hooks_, events_, windows_);

  // The resource tables go in the exit clean-up's order.
  hooks_.clear_app_resources = [tables = resources_] { tables->clear_app(); };
  hooks_.clear_window_resources = [tables = resources_](const std::string& label) {
    tables->clear_window(label);
  };
  hooks_.clear_webview_resources = [tables = resources_](const std::string& label) {
    tables->clear_webview(label);
  };

  return register_and_set_up(std::make_shared<bridge::ChannelService>(channel_data_));
}

Result<void> App::initialise_services() {
  bridge::ServiceContext context{*main_thread_, runtime_, *scripts_, authority_->scopes()};
  for (const auto& service : builder_.registry->services()) {
    if (set_up_.contains(service.get())) continue;
    if (auto ok = service->setup(context); !ok) return ok;
    set_up_.insert(service.get());
  }
  return {};
}

int App::run() {
  const int code = platform_->run([this] { on_ready(); });
  exit_cleanup();
  return code;
}

void App::quit() { platform_->quit(0); }

void App::fatal(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
  platform_->quit(101);
}

}  // namespace vorlix::shell
