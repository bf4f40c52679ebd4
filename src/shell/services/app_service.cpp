#include "shell/services/app_service.hpp"

#include "bridge/channel_id.hpp"
#include "shell/services/image_resource.hpp"
#include "shell/services/service_reply.hpp"

namespace vorlix::shell {
namespace {

Result<nlohmann::json> not_available(std::string_view what) {
  return fail(std::string(what) + " is not available on this platform");
}

Result<nlohmann::json> run_hook(const std::function<Result<void>()>& hook, std::string_view what) {
  if (!hook) return not_available(what);
  auto done = hook();
  if (!done) return std::unexpected(done.error());
  return nullptr;
}

}  // namespace

AppInfo app_info_from(const ConfigRecord& record) {
  AppInfo info;
  info.name = record.package.name;
  info.version = to_string(record.package.version);
  info.identifier = record.settings.identifier;
  info.default_window_icon = record.default_window_icon;
  return info;
}

AppService::AppService(AppInfo info, std::shared_ptr<ResourceTables> tables, AppHooks hooks)
    : info_(std::move(info)), tables_(std::move(tables)), hooks_(std::move(hooks)) {}

std::vector<std::uint32_t> AppService::listeners(const std::string& event) const {
  std::lock_guard lock(mutex_);
  auto it = listeners_.find(event);
  if (it == listeners_.end()) return {};
  std::vector<std::uint32_t> channels;
  for (const auto& [channel, page] : it->second) channels.push_back(channel);
  return channels;
}

void AppService::drop_loads_before(std::string_view webview_label, bridge::LoadId load) {
  std::lock_guard lock(mutex_);
  floor_.raise(webview_label, load);
  for (auto it = listeners_.begin(); it != listeners_.end();) {
    std::erase_if(it->second, [&](const auto& entry) {
      return entry.second.webview_label == webview_label && entry.second.load < load;
    });
    it = it->second.empty() ? listeners_.erase(it) : std::next(it);
  }
}

Result<nlohmann::json> AppService::register_listener(const bridge::CommandRequest& request,
                                                     const std::string& event,
                                                     std::uint32_t channel) {
  const bridge::PageRef page = bridge::page_of(request);
  std::lock_guard lock(mutex_);
  if (!floor_.admits(page)) return fail(std::string(bridge::kPageReplaced));
  std::size_t held = 0;
  for (const auto& [name, channels] : listeners_)
    for (const auto& [id, owner] : channels)
      if (owner.webview_label == page.webview_label) ++held;
  auto& channels = listeners_[event];
  if (!channels.contains(channel) && held >= kMaxAppListenersPerWebview) {
    if (channels.empty()) listeners_.erase(event);
    return fail("too many application event listeners: a web view may hold at most " +
                std::to_string(kMaxAppListenersPerWebview));
  }
  channels.insert_or_assign(channel, page);
  return nullptr;
}

bool AppService::handle(bridge::CommandRequest& request, bridge::ReplyChannel& reply) {
  const std::string& command = request.command;
  const bridge::Args args(request);
  Result<nlohmann::json> result;
  if (command == "name") {
    result = info_.name;
  } else if (command == "version") {
    result = info_.version;
  } else if (command == "identifier") {
    result = info_.identifier;
  } else if (command == "vorlix_version") {
    result = info_.shell_version;
  } else if (command == "bundle_type") {
    result = nullptr;  // this build does not record how it was packaged
  } else if (command == "supports_multiple_windows") {
    result = true;
  } else if (command == "register_listener") {
    auto event = args.string("event");
    auto handler = event ? bridge::channel_id_arg(args, "handler") : Result<std::uint32_t>(0);
    if (!event) {
      result = std::unexpected(event.error());
    } else if (!handler) {
      result = std::unexpected(handler.error());
    } else {
      result = register_listener(request, *event, *handler);
    }
  } else if (command == "remove_listener") {
    auto event = args.string("event");
    auto channel = event ? args.u32("channelId") : Result<std::uint32_t>(0);
    if (!event) {
      result = std::unexpected(event.error());
    } else if (!channel) {
      result = std::unexpected(channel.error());
    } else {
      // Removing a listener that is not registered is not an error, as for
      // page events.
      std::lock_guard lock(mutex_);
      if (auto it = listeners_.find(*event); it != listeners_.end()) {
        it->second.erase(*channel);
        if (it->second.empty()) listeners_.erase(it);
      }
      result = nullptr;
    }
  } else if (command == "default_window_icon") {
    if (!info_.default_window_icon) {
      result = nullptr;
    } else {
      const RgbaImage& icon = *info_.default_window_icon;
      auto image = ImageResource::create(
          std::string(reinterpret_cast<const char*>(icon.rgba.data()), icon.rgba.size()),
          icon.width, icon.height);
      if (!image) {
        result = std::unexpected(image.error());
      } else {
        auto rid = tables_->add_to_app(std::move(*image));
        result = rid ? Result<nlohmann::json>(*rid) : std::unexpected(rid.error());
      }
    }
  } else if (command == "app_hide") {
    result = run_hook(hooks_.hide, "hiding the application");
  } else if (command == "app_show") {
    result = run_hook(hooks_.show, "showing the application");
  } else if (command == "set_app_theme") {
    auto theme = args.optional_string("theme");
    if (!theme) {
      result = std::unexpected(theme.error());
    } else if (*theme && **theme != "light" && **theme != "dark") {
      result = std::unexpected(
          args.error("theme", "unknown variant `" + **theme + "`, expected `light` or `dark`"));
    } else if (!hooks_.set_theme) {
      result = not_available("setting the application theme");
    } else {
      std::optional<platform::Theme> wanted;
      if (*theme) wanted = **theme == "dark" ? platform::Theme::dark : platform::Theme::light;
      auto done = hooks_.set_theme(wanted);
      result = done ? Result<nlohmann::json>(nullptr) : std::unexpected(done.error());
    }
  } else if (command == "set_dock_visibility") {
    auto visible = args.boolean("visible");
    result = visible ? not_available("the dock") : std::unexpected(visible.error());
  } else if (command == "fetch_data_store_identifiers") {
    // Web data lives in the engine's default store only; there are no
    // separate stores with identifiers.
    result = nlohmann::json::array();
  } else if (command == "remove_data_store") {
    auto uuid = args.value("uuid");
    result = uuid ? fail("no data store with this identifier: " + uuid->to_json())
                  : std::unexpected(uuid.error());
  } else {
    return false;
  }
  send_result(reply, result);
  return true;
}

}  // namespace vorlix::shell
