/*
 * Answers page commands about windows, monitors and the pointer from one compile-time table. A
 * typical row ties a command name to a reader, which checks the arguments, and a handler, which
 * gets what the reader produced; an error from either comes back as a failed Result. Queries turn
 * the host's answers into JSON, while changes are thin adapters that pass a checked value to the
 * target window. WindowService owns the state behind them, the window host and the resource
 * tables, and hands it to the table's runner with each request and its reply channel.
 */
#include "shell/services/window_service.hpp"

#include <array>

#include "js/shell_scripts.hpp"
#include "shell/services/command_names.hpp"
#include "shell/services/host_commands.hpp"
#include "shell/services/physical_json.hpp"

namespace vorlix::shell {

namespace {

using Json = nlohmann::json;
using S = HostServiceState;
using WindowTarget = TargetArgs<HostWindow>;

// Finds the monitor under a point by a linear search; the first match wins when bounds overlap, as
// with mirrored screens. A point in a gap between monitors, or outside them all, gives an empty
// result.
std::optional<platform::Monitor> monitor_at(const std::vector<platform::Monitor>& monitors,
                                            double x, double y) {
  for (const auto& m : monitors) {
    const auto& b = m.bounds;
    // Left and top edges belong to the monitor, right and bottom edges do not, so a shared edge
    // has one owner. With monitors at x 0 and x 1920, both 1920 wide, x = 1919.5 falls on the
    // first and x = 1920 on the second.
    if (x >= b.position.x && y >= b.position.y && x < b.position.x + b.size.width &&
        y < b.position.y + b.size.height) {
      return m;
    }
  }
  return std::nullopt;
}

// Reads one required number as a double. The JSON value keeps the kind it was written in, so 100
// arrives as an integer and 100.5 as a floating value; all three numeric kinds have to be accepted
// or whole coordinates would be refused.
Result<double> coordinate(const bridge::Args& args, std::string_view key) {
  const auto v = VORLIX_TRY(args.value(key));
  switch (v.kind()) {
    case json::Kind::integer:
      // A double holds integers exactly only up to 2^53; larger ones are rounded here.
      return static_cast<double>(v.get_int());
    case json::Kind::unsigned_integer:
      return static_cast<double>(v.get_uint());
    case json::Kind::floating:
      return v.get_double();
    default:
      // Text such as "100" is not converted: it ends here, with an error that names the key.
      return std::unexpected(args.error(key, bridge::invalid_type(v, "a number")));
  }
}

// Commands about no window in particular.

Result<Json> all_windows(S& s, const CommandCall&, NoArgs) { return Json(s.host->window_labels()); }

struct CreateArgs {
  JsonText options;
};
// Looks at no field of the options: the value is written back as JSON text, and judging its
// contents is left to the host's create_window. If the lookup of the key fails, the command ends
// before the host is asked.
Result<CreateArgs> read_create(S&, const CommandCall& call) {
  const auto options = VORLIX_TRY(call.args.value("options"));
  return CreateArgs{JsonText{options.to_json()}};
}
// Success is answered with JSON null; a refusal by the host is returned unchanged as the command's
// error.
Result<Json> create(S& s, const CommandCall&, CreateArgs args) {
  VORLIX_TRY(s.host->create_window(args.options));
  return nullptr;
}

Result<Json> primary_monitor(S& s, const CommandCall&, NoArgs) {
  return to_json(s.host->primary_monitor());
}

Result<Json> available_monitors(S& s, const CommandCall&, NoArgs) {
  // Starts as an explicit array because a default Json is null: with no monitors the page then
  // gets [] and can still iterate over it.
  Json list = Json::array();
  for (const auto& m : s.host->monitors()) list.push_back(to_json(m));
  return list;
}

// A point in the same coordinates as the monitor bounds; it is compared with them directly, with
// no scaling in between.
struct PointArgs {
  double x = 0;
  double y = 0;
};
// Reads x before y, so when both are bad the error is about x.
Result<PointArgs> read_point(S&, const CommandCall& call) {
  const double x = VORLIX_TRY(coordinate(call.args, "x"));
  const double y = VORLIX_TRY(coordinate(call.args, "y"));
  return PointArgs{x, y};
}
// Asks the host for the monitors on each call, so a screen plugged in or removed since the last
// call is taken into account as soon as the host reports it. A point on no monitor is not an
// error: the empty optional goes through to_json like a found one.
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
// Like the other queries on one window, this uses the target without a null check, so its row must
// be paired with a reader that succeeds only when it has found a window.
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
  // Both traits are required: a window that is resizable but not maximizable is left alone. The
  // reply is null in that case too, so the page cannot tell a skipped toggle from a done one.
  if (w.target->trait(WindowTrait::resizable) && w.target->trait(WindowTrait::maximizable))
    VORLIX_TRY(w.target->toggle_maximize());
  return nullptr;
}

// Changes of one window: each row's handler is what the window does.

using None = std::monostate;
// The trait is a template argument, so each on/off command in the table gets its own handler from
// this one body, with the page's flag as the new value.
template <platform::WindowTrait Trait>
Result<void> set_trait(HostWindow& w, bool on) {
  return w.set_trait(Trait, on);
}
// For commands that carry no argument: the value false comes from the handler itself. "hide"
// clears visible and "unminimize" clears minimized this way.
template <platform::WindowTrait Trait>
Result<void> clear_trait(HostWindow& w, None) {
  return w.set_trait(Trait, false);
}
Result<void> show(HostWindow& w, None) { return w.show(); }
Result<void> focus(HostWindow& w, None) { return w.focus(); }
Result<void> minimize(HostWindow& w, None) { return w.minimize(); }
// Serves two rows without arguments: true for "maximize", false for "unmaximize".
template <bool On>
Result<void> set_maximized(HostWindow& w, None) {
  return w.set_maximized(On);
}
Result<void> toggle_maximize(HostWindow& w, None) { return w.toggle_maximize(); }
Result<void> close(HostWindow& w, None) { return w.close(); }
Result<void> destroy(HostWindow& w, None) { return w.destroy(); }
Result<void> start_dragging(HostWindow& w, None) { return w.start_dragging(); }
Result<void> center(HostWindow& w, None) { return w.center(); }
Result<void> set_fullscreen(HostWindow& w, bool on) { return w.set_fullscreen(on); }
Result<void> set_title(HostWindow& w, std::string title) { return w.set_title(title); }
// Takes an optional because required and optional sizes share one value type; an empty one becomes
// an error instead of being dereferenced.
Result<void> set_size(HostWindow& w, std::optional<SizeValue> size) {
  // The reader of a required size always has one.
  return size ? w.set_size(*size) : fail("invalid value for set_size");
}
// Unlike set_size, an absent size is valid here and is passed on to the window as it is;
// set_max_size does the same.
Result<void> set_min_size(HostWindow& w, std::optional<SizeValue> size) {
  return w.set_min_size(size);
}
Result<void> set_max_size(HostWindow& w, std::optional<SizeValue> size) {
  return w.set_max_size(size);
}
Result<void> set_position(HostWindow& w, PositionValue position) {
  return w.set_position(position);
}
// The shared pointer is held by value, so the image stays alive for the whole call even if its
// other owners let go of it. A null pointer becomes an error before it can be dereferenced.
Result<void> set_icon(HostWindow& w, std::shared_ptr<const ImageResource> icon) {
  return icon ? w.set_icon(*icon) : fail("invalid value for set_icon");
}
// Three outcomes: no name passes an empty theme on to the window, a known name passes its theme,
// and any other text, such as "blue", fails with a message that quotes it and leaves the window
// untouched.
Result<void> set_theme(HostWindow& w, std::optional<std::string> name) {
  if (!name) return w.set_theme(std::nullopt);
  if (auto theme = theme_from_name(*name)) return w.set_theme(*theme);
  return fail("unknown theme \"" + *name + "\": expected \"light\", \"dark\" or null");
}

// The reader shared by the rows about one window; it yields the WindowTarget their handlers take.
constexpr auto read_window = read_target<HostWindow>;
template <WindowTrait T>
constexpr Command<S> flag_query(std::string_view name) {
  return command<S, read_window, flag<T>>(name);
}
// Builds a row for a changing command. The handler's second parameter must fit the argument kind:
// bool for flag, None for none, an optional SizeValue for both size kinds. Key names the argument
// to read and rarely needs to be given.
template <ChangeArg Arg, auto Handle, const char* Key = kValueKey>
constexpr Command<S> window_change(std::string_view name) {
  return change<HostWindow, Arg, Handle, Key>(name);
}
// A row with an argument kind but no handler, since there is nothing to call on the window.
template <ChangeArg Arg, const char* Key = kValueKey>
constexpr Command<S> unavailable(std::string_view name) {
  return unavailable_change<HostWindow, Arg, Key>(name);
}
using platform::WindowTrait;

// The single source for both the advertised names and the dispatch, so a new command needs one row
// here and cannot be listed without being handled. The names are what pages send; several differ
// from their handlers, such as "set_focus" for focus and "set_decorations" for the decorated
// trait.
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

    window_change<ChangeArg::none, center>("center"),
    window_change<ChangeArg::none, close>("close"),
    window_change<ChangeArg::none, destroy>("destroy"),
    window_change<ChangeArg::none, clear_trait<WindowTrait::visible>>("hide"),
    window_change<ChangeArg::none, show>("show"),
    window_change<ChangeArg::none, set_maximized<true>>("maximize"),
    window_change<ChangeArg::none, minimize>("minimize"),
    window_change<ChangeArg::none, set_maximized<false>>("unmaximize"),
    window_change<ChangeArg::none, clear_trait<WindowTrait::minimized>>("unminimize"),
    window_change<ChangeArg::none, toggle_maximize>("toggle_maximize"),
    window_change<ChangeArg::none, focus>("set_focus"),
    window_change<ChangeArg::none, start_dragging>("start_dragging"),
    window_change<ChangeArg::text, set_title>("set_title"),
    window_change<ChangeArg::size, set_size>("set_size"),
    window_change<ChangeArg::optional_size, set_min_size>("set_min_size"),
    window_change<ChangeArg::optional_size, set_max_size>("set_max_size"),
    window_change<ChangeArg::position, set_position>("set_position"),
    window_change<ChangeArg::flag, set_trait<WindowTrait::resizable>>("set_resizable"),
    window_change<ChangeArg::flag, set_trait<WindowTrait::maximizable>>("set_maximizable"),
    window_change<ChangeArg::flag, set_trait<WindowTrait::minimizable>>("set_minimizable"),
    window_change<ChangeArg::flag, set_trait<WindowTrait::closable>>("set_closable"),
    window_change<ChangeArg::flag, set_trait<WindowTrait::decorated>>("set_decorations"),
    window_change<ChangeArg::flag, set_trait<WindowTrait::always_on_top>>("set_always_on_top"),
    window_change<ChangeArg::flag, set_trait<WindowTrait::skip_taskbar>>("set_skip_taskbar"),
    window_change<ChangeArg::flag, set_fullscreen>("set_fullscreen"),
    window_change<ChangeArg::flag, set_trait<WindowTrait::focusable>>("set_focusable"),
    window_change<ChangeArg::flag, set_trait<WindowTrait::enabled>>("set_enabled"),
    window_change<ChangeArg::image, set_icon>("set_icon"),
    window_change<ChangeArg::optional_text, set_theme>("set_theme"),

    // Changes this platform does not make; their arguments are still checked.
    unavailable<ChangeArg::text>("start_resize_dragging"),
    unavailable<ChangeArg::optional_text>("request_user_attention"),
    unavailable<ChangeArg::json>("set_size_constraints"),
    unavailable<ChangeArg::flag>("set_always_on_bottom"),
    unavailable<ChangeArg::flag>("set_visible_on_all_workspaces"),
    unavailable<ChangeArg::flag>("set_content_protected"),
    unavailable<ChangeArg::flag>("set_shadow"),
    unavailable<ChangeArg::flag>("set_simple_fullscreen"),
    unavailable<ChangeArg::json, kColorKey>("set_background_color"),
    unavailable<ChangeArg::text>("set_title_bar_style"),
    unavailable<ChangeArg::json>("set_effects"),
    unavailable<ChangeArg::json>("set_progress_bar"),
    unavailable<ChangeArg::optional_integer>("set_badge_count"),
    unavailable<ChangeArg::optional_text>("set_badge_label"),
    unavailable<ChangeArg::optional_image>("set_overlay_icon"),
    unavailable<ChangeArg::flag>("set_cursor_grab"),
    unavailable<ChangeArg::flag>("set_cursor_visible"),
    unavailable<ChangeArg::text>("set_cursor_icon"),
    unavailable<ChangeArg::position>("set_cursor_position"),
    unavailable<ChangeArg::flag>("set_ignore_cursor_events"),
});

}  // namespace

// Linux has no macOS-style double-click handling on mouse-up, so the script
// acts on mouse-down for both click counts.
std::string_view drag_region_script() { return js::shell_drag_region; }

// Takes shared ownership of both parts, so the host and the tables live at least as long as the
// service.
WindowService::WindowService(std::shared_ptr<WindowHost> host,
                             std::shared_ptr<ResourceTables> tables)
    : state_{std::move(host), std::move(tables)} {}

// Returns an owned copy of the same script that drag_region_script gives out as a view.
std::optional<std::string> WindowService::page_script() const {
  return std::string(js::shell_drag_region);
}

// Taken from the table on each call; the views point at string literals, so they stay valid after
// the service is gone.
std::vector<std::string_view> WindowService::commands() const {
  return bridge::command_names(std::span<const Command<S>>(kCommands));
}

// Handlers get state_ by reference, so commands of one service work on the same host and tables.
bool WindowService::handle(bridge::CommandRequest& request, bridge::ReplyChannel& reply) {
  return run_command(std::span<const Command<S>>(kCommands), state_, request, reply);
}

}  // namespace vorlix::shell
