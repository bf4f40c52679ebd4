/*
 * Answers a page's questions and requests about the application. Each row of kCommands joins a
 * command name to a reader, which turns the arguments into a struct, and a handler, which acts on
 * the shared AppServiceState; commands() and handle() both work from that table. Listener
 * registrations sit in the state under its mutex, next to a floor of page loads: drop_loads_before
 * raises the floor and removes older entries, and register_listener asks the floor before it adds
 * one. Hiding, showing and theming go through hooks.
 */
#include "shell/services/app_service.hpp"

#include <array>

#include "base/not_available.hpp"
#include "bridge/channel_id.hpp"
#include "shell/services/command_names.hpp"
#include "shell/services/image_resource.hpp"

namespace vorlix::shell {

using S = AppServiceState;
using Json = nlohmann::json;

namespace {

// An unset hook gives the not-available error naming `what`, a failing hook passes its own error
// on, and success is answered with JSON null.
Result<Json> run_hook(const std::function<Result<void>()>& hook, std::string_view what) {
  if (!hook) return not_available(what);
  VORLIX_TRY(hook());
  return nullptr;
}

}  // namespace

// shell_version is not set here and keeps its default, kShellVersion.
AppInfo app_info_from(const ConfigRecord& record) {
  AppInfo info;
  info.name = record.package.name;
  info.version = to_string(record.package.version);
  info.identifier = record.settings.identifier;
  info.default_window_icon = record.default_window_icon;
  return info;
}

AppService::AppService(AppInfo info, std::shared_ptr<ResourceTables> tables,
                       AppServiceHooks hooks) {
  state_.info = std::move(info);
  state_.tables = std::move(tables);
  state_.hooks = std::move(hooks);
}

// Returns a copy made under the lock, in ascending channel order, so the caller can walk it
// without holding the mutex. An unknown event gives an empty list.
std::vector<std::uint32_t> AppService::listeners(const std::string& event) const {
  std::lock_guard lock(state_.mutex);
  auto it = state_.listeners.find(event);
  if (it == state_.listeners.end()) return {};
  std::vector<std::uint32_t> channels;
  for (const auto& [channel, page] : it->second) channels.push_back(channel);
  return channels;
}

void AppService::drop_loads_before(std::string_view webview_label, bridge::LoadId load) {
  // One lock covers both raising the floor and erasing, so no registration can slip in between
  // them.
  std::lock_guard lock(state_.mutex);
  state_.floor.raise(webview_label, load);
  for (auto it = state_.listeners.begin(); it != state_.listeners.end();) {
    // Only entries of this web view with a smaller load go: with `load` 5, those of loads 3 and 4
    // are erased and those of 5 stay.
    std::erase_if(it->second, [&](const auto& entry) {
      return entry.second.webview_label == webview_label && entry.second.load < load;
    });
    // Events left without channels are removed too. erase returns the next iterator, as the erased
    // one can no longer be advanced.
    it = it->second.empty() ? state_.listeners.erase(it) : std::next(it);
  }
}

namespace {

// Who the application is.
Result<Json> name(S& s, const CommandCall&, NoArgs) { return s.info.name; }
Result<Json> version(S& s, const CommandCall&, NoArgs) { return s.info.version; }
Result<Json> identifier(S& s, const CommandCall&, NoArgs) { return s.info.identifier; }
Result<Json> vorlix_version(S& s, const CommandCall&, NoArgs) { return s.info.shell_version; }
// This build does not record how it was packaged.
Result<Json> bundle_type(S&, const CommandCall&, NoArgs) { return nullptr; }
Result<Json> supports_multiple_windows(S&, const CommandCall&, NoArgs) { return true; }

// Each call copies the pixels into a new image resource, so the icon in the state stays usable for
// the next call. Without an icon the answer is null.
Result<Json> default_window_icon(S& s, const CommandCall&, NoArgs) {
  if (!s.info.default_window_icon) return nullptr;
  const RgbaImage& icon = *s.info.default_window_icon;
  auto image = VORLIX_TRY(ImageResource::create(
      std::string(reinterpret_cast<const char*>(icon.rgba.data()), icon.rgba.size()), icon.width,
      icon.height));
  return VORLIX_TRY(s.tables->add_to_app(std::move(image)));
}

// Listeners for application events.
struct ListenerArgs {
  std::string event;
  std::uint32_t channel = 0;
};
// The page passes the channel under "handler" here, while read_remove takes it as a plain number
// under "channelId"; both fill the same struct.
Result<ListenerArgs> read_register(S&, const CommandCall& call) {
  auto event = VORLIX_TRY(call.args.string("event"));
  const std::uint32_t handler = VORLIX_TRY(bridge::channel_id_arg(call.args, "handler"));
  return ListenerArgs{std::move(event), handler};
}
Result<Json> register_listener(S& s, const CommandCall& call, ListenerArgs args) {
  const bridge::PageRef page = bridge::page_of(call.request);
  std::lock_guard lock(s.mutex);
  // Checked under the same lock as the insertion, so a late call from a replaced page cannot leave
  // a listener behind after the clean-up.
  if (!s.floor.admits(page)) return fail(std::string(bridge::kPageReplaced));
  // Counts what this web view holds across all events, as the limit is per web view and not per
  // event.
  std::size_t held = 0;
  for (const auto& [name, channels] : s.listeners)
    for (const auto& [id, owner] : channels)
      if (owner.webview_label == page.webview_label) ++held;
  auto& channels = s.listeners[args.event];
  // A channel already registered for this event may be registered again at the limit, since that
  // adds no entry. With 1000 held, a new channel is refused.
  if (!channels.contains(args.channel) && held >= kMaxAppListenersPerWebview) {
    // The lookup above creates the event's map when it is missing, so a refusal must take the
    // empty one out again.
    if (channels.empty()) s.listeners.erase(args.event);
    return fail("too many application event listeners: a web view may hold at most " +
                std::to_string(kMaxAppListenersPerWebview));
  }
  // Registering a channel again records the current page as its owner, so a later clean-up judges
  // it by the newer load.
  channels.insert_or_assign(args.channel, page);
  return nullptr;
}
Result<ListenerArgs> read_remove(S&, const CommandCall& call) {
  auto event = VORLIX_TRY(call.args.string("event"));
  const std::uint32_t channel = VORLIX_TRY(call.args.u32("channelId"));
  return ListenerArgs{std::move(event), channel};
}
Result<Json> remove_listener(S& s, const CommandCall&, ListenerArgs args) {
  // Removing a listener that is not registered is not an error, as for page
  // events.
  std::lock_guard lock(s.mutex);
  if (auto it = s.listeners.find(args.event); it != s.listeners.end()) {
    it->second.erase(args.channel);
    if (it->second.empty()) s.listeners.erase(it);
  }
  return nullptr;
}

// Application-wide operations.
Result<Json> app_hide(S& s, const CommandCall&, NoArgs) {
  return run_hook(s.hooks.hide, "hiding the application");
}
Result<Json> app_show(S& s, const CommandCall&, NoArgs) {
  return run_hook(s.hooks.show, "showing the application");
}

struct ThemeArgs {
  std::optional<platform::Theme> theme;  // nothing: follow the system
};
// Without a name the theme stays empty, which set_app_theme hands to the hook as following the
// system. An unknown name is an argument error.
Result<ThemeArgs> read_theme(S&, const CommandCall& call) {
  const auto name = VORLIX_TRY(call.args.optional_string("theme"));
  if (!name) return ThemeArgs{};
  if (auto theme = theme_from_name(*name)) return ThemeArgs{*theme};
  return std::unexpected(
      call.args.error("theme", "unknown variant `" + *name + "`, expected `light` or `dark`"));
}
Result<Json> set_app_theme(S& s, const CommandCall&, ThemeArgs args) {
  if (!s.hooks.set_theme) return not_available("setting the application theme");
  VORLIX_TRY(s.hooks.set_theme(args.theme));
  return nullptr;
}

struct DockArgs {
  bool visible = false;
};
Result<DockArgs> read_dock(S&, const CommandCall& call) {
  const bool visible = VORLIX_TRY(call.args.boolean("visible"));
  return DockArgs{visible};
}
Result<Json> set_dock_visibility(S&, const CommandCall&, DockArgs) {
  return not_available("the dock");
}

// Web data lives in the engine's default store only; there are no separate
// stores with identifiers.
Result<Json> fetch_data_store_identifiers(S&, const CommandCall&, NoArgs) { return Json::array(); }
struct StoreArgs {
  std::string uuid;  // as JSON text
};
// Accepts a value of whatever JSON type is given, because it is only quoted back in the error.
Result<StoreArgs> read_store(S&, const CommandCall& call) {
  const auto uuid = VORLIX_TRY(call.args.value("uuid"));
  return StoreArgs{uuid.to_json()};
}
Result<Json> remove_data_store(S&, const CommandCall&, StoreArgs args) {
  return fail("no data store with this identifier: " + args.uuid);
}

// The text in each row is the name the page calls. A row's reader must produce the struct its
// handler takes.
constexpr auto kCommands = std::to_array<Command<S>>({
    bridge::command<S, read_no_args<S>, name>("name"),
    bridge::command<S, read_no_args<S>, version>("version"),
    bridge::command<S, read_no_args<S>, identifier>("identifier"),
    bridge::command<S, read_no_args<S>, vorlix_version>("vorlix_version"),
    bridge::command<S, read_no_args<S>, bundle_type>("bundle_type"),
    bridge::command<S, read_no_args<S>, supports_multiple_windows>("supports_multiple_windows"),
    bridge::command<S, read_register, register_listener>("register_listener"),
    bridge::command<S, read_remove, remove_listener>("remove_listener"),
    bridge::command<S, read_no_args<S>, default_window_icon>("default_window_icon"),
    bridge::command<S, read_no_args<S>, app_hide>("app_hide"),
    bridge::command<S, read_no_args<S>, app_show>("app_show"),
    bridge::command<S, read_theme, set_app_theme>("set_app_theme"),
    bridge::command<S, read_dock, set_dock_visibility>("set_dock_visibility"),
    bridge::command<S, read_no_args<S>, fetch_data_store_identifiers>(
        "fetch_data_store_identifiers"),
    bridge::command<S, read_store, remove_data_store>("remove_data_store"),
});

}  // namespace

std::vector<std::string_view> AppService::commands() const {
  return bridge::command_names(std::span<const Command<S>>(kCommands));
}

bool AppService::handle(bridge::CommandRequest& request, bridge::ReplyChannel& reply) {
  return bridge::run_command(std::span<const Command<S>>(kCommands), state_, request, reply);
}

}  // namespace vorlix::shell
