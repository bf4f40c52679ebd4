#include "shell/services/window_service.hpp"

#include <array>

#include "js/shell_scripts.hpp"
#include "shell/services/host_commands.hpp"
#include "shell/services/physical_json.hpp"

namespace vorlix::shell {
namespace {

using Json = nlohmann::json;
using S = HostServiceState;
using WindowTarget = TargetArgs<HostWindow>;

std::optional<platform::Monitor> monitor_at(const std::vector<platform::Monitor>& monitors,
                                            double x, double y) {
  for (const auto& m : monitors) {
    const auto& b = m.bounds;
    if (x >= b.position.x && y >= b.position.y && x < b.position.x + b.size.width &&
        y < b.position.y + b.size.height) {
      return m;
    }
  }
  return std::nullopt;
}

Result<double> coordinate(const bridge::Args& args, std::string_view key) {
  const auto v = VORLIX_TRY(args.value(key));
  switch (v.kind()) {
    case json::Kind::integer:
      return static_cast<double>(v.get_int());
    case json::Kind::unsigned_integer:
      return static_cast<double>(v.get_uint());
    case json::Kind::floating:
      return v.get_double();
    default:
      return std::unexpected(args.error(key, bridge::invalid_type(v, "a number")));
  }
}

// Commands about no window in particular.

Result<Json> all_windows(S& s, const CommandCall&, NoArgs) { return Json(s.host->window_labels()); }

struct CreateArgs {
  JsonText options;
};
Result<CreateArgs> read_create(S&, const CommandCall& call) {
  const auto options = VORLIX_TRY(call.args.value("options"));
  return CreateArgs{JsonText{options.to_json()}};
}
Result<Json> create(S& s, const CommandCall&, CreateArgs args) {
  VORLIX_TRY(s.host->create_window(args.options));
  return nullptr;
}

Result<Json> primary_monitor(S& s, const CommandCall&, NoArgs) {
  return to_json(s.host->primary_monitor());
}

Result<Json> available_monitors(S& s, const CommandCall&, NoArgs) {
  Json list = Json::array();
  for (const auto& m : s.host->monitors()) list.push_back(to_json(m));
  return list;
}

struct PointArgs {
  double x = 0;
  double y = 0;
};
Result<PointArgs> read_point(S&, const CommandCall& call) {
  const double x = VORLIX_TRY(coordinate(call.args, "x"));
  const double y = VORLIX_TRY(coordinate(call.args, "y"));
  return PointArgs{x, y};
}
Result<Json> monitor_from_point(S& s, const CommandCall&, PointArgs at) {
  return to_json(monitor_at(s.host->monitors(), at.x, at.y));
}

Result<Json> cursor_position(S& s, const CommandCall&, NoArgs) {
  return to_json(s.host->cursor_position());
}

// Activities and scenes exist on mobile systems only.
Result<Json> mobile_only(S&, const CommandCall&, NoArgs) { return nullptr; }

// Queries about one window.

template <WindowTrait Trait>
Result<Json> flag(S&, const CommandCall&, WindowTarget w) {
  return w.target->trait(Trait);
}
Result<Json> scale_factor(S&, const CommandCall&, WindowTarget w) {
  return w.target->scale_factor();
}
Result<Json> inner_position(S&, const CommandCall&, WindowTarget w) {
  return to_json(w.target->inner_position());
}
Result<Json> outer_position(S&, const CommandCall&, WindowTarget w) {
  return to_json(w.target->outer_position());
}
Result<Json> inner_size(S&, const CommandCall&, WindowTarget w) {
  return to_json(w.target->inner_size());
}
Result<Json> outer_size(S&, const CommandCall&, WindowTarget w) {
  return to_json(w.target->outer_size());
}
Result<Json> title(S&, const CommandCall&, WindowTarget w) { return w.target->title(); }
Result<Json> current_monitor(S&, const CommandCall&, WindowTarget w) {
  return to_json(w.target->current_monitor());
}
Result<Json> theme(S&, const CommandCall&, WindowTarget w) { return theme_name(w.target->theme()); }

// What a double click on a drag region does: nothing for a window whose
// size the user may not change.
Result<Json> internal_toggle_maximize(S&, const CommandCall&, WindowTarget w) {
  if (w.target->trait(WindowTrait::resizable) && w.target->trait(WindowTrait::maximizable))
    VORLIX_TRY(w.target->apply(HostChange{"toggle_maximize", std::monostate{}}));
  return nullptr;
}

constexpr auto read_window = read_target<HostWindow>;
template <WindowTrait T>
constexpr Command<S> flag_query(std::string_view name) {
  return command<S, read_window, flag<T>>(name);
}
template <ChangeArg Arg, const char* Key = kValueKey>
constexpr Command<S> window_change(std::string_view name) {
  return change<HostWindow, Arg, Key>(name);
}

constexpr auto kCommands = std::to_array<Command<S>>({
    command<S, read_no_args<S>, all_windows>("get_all_windows"),
    command<S, read_create, create>("create"),
    command<S, read_no_args<S>, primary_monitor>("primary_monitor"),
    command<S, read_no_args<S>, available_monitors>("available_monitors"),
    command<S, read_point, monitor_from_point>("monitor_from_point"),
    command<S, read_no_args<S>, cursor_position>("cursor_position"),
    command<S, read_no_args<S>, mobile_only>("activity_name"),
    command<S, read_no_args<S>, mobile_only>("scene_identifier"),

    flag_query<WindowTrait::fullscreen>("is_fullscreen"),
    flag_query<WindowTrait::minimized>("is_minimized"),
    flag_query<WindowTrait::maximized>("is_maximized"),
    flag_query<WindowTrait::focused>("is_focused"),
    flag_query<WindowTrait::decorated>("is_decorated"),
    flag_query<WindowTrait::resizable>("is_resizable"),
    flag_query<WindowTrait::maximizable>("is_maximizable"),
    flag_query<WindowTrait::minimizable>("is_minimizable"),
    flag_query<WindowTrait::closable>("is_closable"),
    flag_query<WindowTrait::visible>("is_visible"),
    flag_query<WindowTrait::enabled>("is_enabled"),
    flag_query<WindowTrait::always_on_top>("is_always_on_top"),
    command<S, read_window, scale_factor>("scale_factor"),
    command<S, read_window, inner_position>("inner_position"),
    command<S, read_window, outer_position>("outer_position"),
    command<S, read_window, inner_size>("inner_size"),
    command<S, read_window, outer_size>("outer_size"),
    command<S, read_window, title>("title"),
    command<S, read_window, current_monitor>("current_monitor"),
    command<S, read_window, theme>("theme"),
    command<S, read_window, internal_toggle_maximize>("internal_toggle_maximize"),

    window_change<ChangeArg::none>("center"),
    window_change<ChangeArg::none>("close"),
    window_change<ChangeArg::none>("destroy"),
    window_change<ChangeArg::none>("hide"),
    window_change<ChangeArg::none>("show"),
    window_change<ChangeArg::none>("maximize"),
    window_change<ChangeArg::none>("minimize"),
    window_change<ChangeArg::none>("unmaximize"),
    window_change<ChangeArg::none>("unminimize"),
    window_change<ChangeArg::none>("toggle_maximize"),
    window_change<ChangeArg::none>("set_focus"),
    window_change<ChangeArg::none>("start_dragging"),
    window_change<ChangeArg::text>("start_resize_dragging"),
    window_change<ChangeArg::optional_text>("request_user_attention"),
    window_change<ChangeArg::text>("set_title"),
    window_change<ChangeArg::size>("set_size"),
    window_change<ChangeArg::optional_size>("set_min_size"),
    window_change<ChangeArg::optional_size>("set_max_size"),
    window_change<ChangeArg::json>("set_size_constraints"),
    window_change<ChangeArg::position>("set_position"),
    window_change<ChangeArg::flag>("set_resizable"),
    window_change<ChangeArg::flag>("set_maximizable"),
    window_change<ChangeArg::flag>("set_minimizable"),
    window_change<ChangeArg::flag>("set_closable"),
    window_change<ChangeArg::flag>("set_decorations"),
    window_change<ChangeArg::flag>("set_always_on_top"),
    window_change<ChangeArg::flag>("set_always_on_bottom"),
    window_change<ChangeArg::flag>("set_visible_on_all_workspaces"),
    window_change<ChangeArg::flag>("set_content_protected"),
    window_change<ChangeArg::flag>("set_skip_taskbar"),
    window_change<ChangeArg::flag>("set_shadow"),
    window_change<ChangeArg::flag>("set_fullscreen"),
    window_change<ChangeArg::flag>("set_simple_fullscreen"),
    window_change<ChangeArg::flag>("set_focusable"),
    window_change<ChangeArg::flag>("set_enabled"),
    window_change<ChangeArg::image>("set_icon"),
    window_change<ChangeArg::json, kColorKey>("set_background_color"),
    window_change<ChangeArg::optional_text>("set_theme"),
    window_change<ChangeArg::text>("set_title_bar_style"),
    window_change<ChangeArg::json>("set_effects"),
    window_change<ChangeArg::json>("set_progress_bar"),
    window_change<ChangeArg::optional_integer>("set_badge_count"),
    window_change<ChangeArg::optional_text>("set_badge_label"),
    window_change<ChangeArg::optional_image>("set_overlay_icon"),
    window_change<ChangeArg::flag>("set_cursor_grab"),
    window_change<ChangeArg::flag>("set_cursor_visible"),
    window_change<ChangeArg::text>("set_cursor_icon"),
    window_change<ChangeArg::position>("set_cursor_position"),
    window_change<ChangeArg::flag>("set_ignore_cursor_events"),
});

}  // namespace

// Linux has no macOS-style double-click handling on mouse-up, so the script
// acts on mouse-down for both click counts.
std::string_view drag_region_script() { return js::shell_drag_region; }

WindowService::WindowService(std::shared_ptr<WindowHost> host,
                             std::shared_ptr<ResourceTables> tables)
    : state_{std::move(host), std::move(tables)} {}

std::optional<std::string> WindowService::page_script() const {
  return std::string(js::shell_drag_region);
}

bool WindowService::handle(bridge::CommandRequest& request, bridge::ReplyChannel& reply) {
  return run_command(std::span<const Command<S>>(kCommands), state_, request, reply);
}

}  // namespace vorlix::shell
