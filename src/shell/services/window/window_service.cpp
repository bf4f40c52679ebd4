/*
 * Answers window commands from one constant table, whose rows join a command name to a reader and
 * a handler. handle() gives the request, the table and the shared state to run_command; a row's
 * reader turns the arguments into a typed value or an error, and its handler works on that value.
 * Queries build JSON from a WindowHandle or from WindowAccess. Changes report only success or an
 * error, and apply_change turns success into a null reply. Rows for unavailable changes use the
 * same readers, so a bad target or argument is reported before the missing support.
 */
#include "shell/services/window/window_service.hpp"

#include <array>

#include "js/shell_scripts.hpp"
#include "shell/services/command_names.hpp"
#include "shell/services/window/physical_json.hpp"
#include "shell/services/window/window_table_rows.hpp"

namespace vorlix::shell {

namespace {

using Json = nlohmann::json;
using S = WindowTableState;
using Rows = TargetRows<WindowHandle>;
using WindowTarget = TargetArgs<WindowHandle>;

// Returns a copy of the first monitor in list order that contains the point, so the earlier one
// wins where bounds overlap. A point outside them all gives nullopt, which the page sees as null.
std::optional<platform::Monitor> monitor_at(const std::vector<platform::Monitor>& monitors,
                                            double x, double y) {
  for (const auto& m : monitors) {
    const auto& b = m.bounds;
    // The left and top edges belong to a monitor, the right and bottom ones do not, so neighbours
    // never both claim a point. With monitors 1920 wide at x 0 and x 1920, x = 1919.5 falls on the
    // first and x = 1920 on the second.
    if (x >= b.position.x && y >= b.position.y && x < b.position.x + b.size.width &&
        y < b.position.y + b.size.height) {
      return m;
    }
  }
  return std::nullopt;
}

// Reads a required number. The parsed JSON keeps signed, unsigned and floating numbers apart, so
// all three kinds are accepted and widened to double; 5 and 5.0 give the same coordinate.
Result<double> coordinate(const bridge::Args& args, std::string_view key) {
  const auto v = VORLIX_TRY(args.value(key));
  switch (v.kind()) {
    case json::Kind::integer:
      return static_cast<double>(v.get_int());
    case json::Kind::unsigned_integer:
      return static_cast<double>(v.get_uint());
    case json::Kind::floating:
      return v.get_double();
    // Nothing is coerced: null or a string such as "12" is an argument error that names the key.
    default:
      return std::unexpected(args.error(key, bridge::invalid_type(v, "a number")));
  }
}

// Commands about no window in particular.

Result<Json> all_windows(S& s, const CommandCall&, NoArgs) {
  return Json(s.windows->window_labels());
}

struct CreateArgs {
  JsonText options;
};
// Checks only that "options" can be read, then writes it back as JSON text: {"options": {"title":
// "A"}} hands on {"title":"A"}. Judging the members is left to create_window.
Result<CreateArgs> read_create(S&, const CommandCall& call) {
  const auto options = VORLIX_TRY(call.args.value("options"));
  return CreateArgs{JsonText{options.to_json()}};
}
// A failed creation returns its error from the VORLIX_TRY line; success replies null, without the
// new window's label.
Result<Json> create(S& s, const CommandCall&, CreateArgs args) {
  VORLIX_TRY(s.windows->create_window(args.options));
  return nullptr;
}

// Replies null when the platform reports no primary monitor.
Result<Json> primary_monitor(S& s, const CommandCall&, NoArgs) {
  return to_json(s.windows->primary_monitor());
}

Result<Json> available_monitors(S& s, const CommandCall&, NoArgs) {
  Json list = Json::array();
  for (const auto& m : s.windows->monitors()) list.push_back(to_json(m));
  return list;
}

struct PointArgs {
  double x = 0;
  double y = 0;
};
// x is read first, so when both coordinates are wrong the error is about x.
Result<PointArgs> read_point(S&, const CommandCall& call) {
  const double x = VORLIX_TRY(coordinate(call.args, "x"));
  const double y = VORLIX_TRY(coordinate(call.args, "y"));
  return PointArgs{x, y};
}
// The point is compared with the monitor bounds as given, with no scaling by any monitor's scale
// factor.
Result<Json> monitor_from_point(S& s, const CommandCall&, PointArgs at) {
  return to_json(monitor_at(s.windows->monitors(), at.x, at.y));
}

Result<Json> cursor_position(S& s, const CommandCall&, NoArgs) {
  return to_json(s.windows->cursor_position());
}

// Activities and scenes exist on mobile systems only.
Result<Json> mobile_only(S&, const CommandCall&, NoArgs) { return nullptr; }

// Queries about one window.

template <WindowTrait Trait>
Result<Json> flag(S&, const CommandCall&, WindowTarget w) {
  // read_target yields a found window or an error, never a null target, so this handler and those
  // below dereference it without a check.
  return w.target->trait(Trait);
}
// Relates the two pixel units in use here: the size and position queries answer in physical
// pixels, while the setters take logical ones unless the argument says physical. At a factor of 2,
// an inner width of 1600 is 800 logical pixels.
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
// Replies "light" or "dark", the same names set_theme takes.
Result<Json> theme(S&, const CommandCall&, WindowTarget w) { return theme_name(w.target->theme()); }

// What a double click on a drag region does: nothing for a window whose
// size the user may not change.
Result<Json> internal_toggle_maximize(S&, const CommandCall&, WindowTarget w) {
  // Both traits are required. A window lacking either is left as it is and the reply is still
  // null, so the caller cannot tell this from a toggle. The plain toggle_maximize command makes no
  // such test here.
  if (w.target->trait(WindowTrait::resizable) && w.target->trait(WindowTrait::maximizable))
    VORLIX_TRY(w.target->toggle_maximize());
  return nullptr;
}

// Changes of one window: each row's handler is what the window does.

using None = std::monostate;
template <platform::WindowTrait Trait>
Result<void> set_trait(WindowHandle& w, bool on) {
  return w.set_trait(Trait, on);
}
// For commands that take no value but switch a trait off: "hide" clears visible and "unminimize"
// clears minimized.
template <platform::WindowTrait Trait>
Result<void> clear_trait(WindowHandle& w, None) {
  return w.set_trait(Trait, false);
}
Result<void> show(WindowHandle& w, None) { return w.show(); }
Result<void> focus(WindowHandle& w, None) { return w.focus(); }
Result<void> minimize(WindowHandle& w, None) { return w.minimize(); }
template <bool On>
Result<void> set_maximized(WindowHandle& w, None) {
  return w.set_maximized(On);
}
Result<void> toggle_maximize(WindowHandle& w, None) { return w.toggle_maximize(); }
// A null reply does not mean that the window is gone, since the listeners of the close request may
// keep it.
Result<void> close(WindowHandle& w, None) { return w.close(); }
Result<void> destroy(WindowHandle& w, None) { return w.destroy(); }
Result<void> start_dragging(WindowHandle& w, None) { return w.start_dragging(); }
Result<void> center(WindowHandle& w, None) { return w.center(); }
Result<void> set_fullscreen(WindowHandle& w, bool on) { return w.set_fullscreen(on); }
Result<void> set_title(WindowHandle& w, std::string title) { return w.set_title(title); }
// ChangeArg::size and ChangeArg::optional_size both read into an optional, so the type alone does
// not rule out an empty one; hence the test before the dereference.
Result<void> set_size(WindowHandle& w, std::optional<SizeValue> size) {
  // The reader of a required size always has one.
  return size ? w.set_size(*size) : fail("invalid value for set_size");
}
// An empty size is passed on as it is because it lifts the limit; replacing it with a default
// SizeValue would ask for 0 by 0 instead.
Result<void> set_min_size(WindowHandle& w, std::optional<SizeValue> size) {
  return w.set_min_size(size);
}
Result<void> set_max_size(WindowHandle& w, std::optional<SizeValue> size) {
  return w.set_max_size(size);
}
Result<void> set_position(WindowHandle& w, PositionValue position) {
  return w.set_position(position);
}
// Required and optional images share one pointer type, so null has to be refused here. Taking the
// shared pointer by value keeps the image alive for the whole call.
Result<void> set_icon(WindowHandle& w, std::shared_ptr<const ImageResource> icon) {
  return icon ? w.set_icon(*icon) : fail("invalid value for set_icon");
}
// Null must be handled before the name is looked up: it is a valid request to follow the system's
// theme again, whereas an unknown name is an error and changes nothing.
Result<void> set_theme(WindowHandle& w, std::optional<std::string> name) {
  if (!name) return w.set_theme(std::nullopt);
  if (auto theme = theme_from_name(*name)) return w.set_theme(*theme);
  return fail("unknown theme \"" + *name + "\": expected \"light\", \"dark\" or null");
}

// Builds the row for a yes/no query. The trait is a template parameter, so each one gets its own
// flag handler; constexpr lets the constant table below call this.
template <WindowTrait T>
constexpr Command<S> flag_query(std::string_view name) {
  return command<S, Rows::read, flag<T>>(name);
}
using platform::WindowTrait;

// Both commands() and handle() use this table, so a new row is listed and served at once. In a
// change row the ChangeArg kind fixes the type its handler receives: ChangeArg::flag reads a bool,
// so pairing it with set_position does not compile. The argument is read under "value" unless the
// row names another key, as set_background_color does with "color". The target is looked up before
// the argument, so an unknown label is reported ahead of a wrong value.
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
    command<S, Rows::read, scale_factor>("scale_factor"),
    command<S, Rows::read, inner_position>("inner_position"),
    command<S, Rows::read, outer_position>("outer_position"),
    command<S, Rows::read, inner_size>("inner_size"),
    command<S, Rows::read, outer_size>("outer_size"),
    command<S, Rows::read, title>("title"),
    command<S, Rows::read, current_monitor>("current_monitor"),
    command<S, Rows::read, theme>("theme"),
    command<S, Rows::read, internal_toggle_maximize>("internal_toggle_maximize"),

    Rows::change<ChangeArg::none, center>("center"),
    Rows::change<ChangeArg::none, close>("close"),
    Rows::change<ChangeArg::none, destroy>("destroy"),
    Rows::change<ChangeArg::none, clear_trait<WindowTrait::visible>>("hide"),
    Rows::change<ChangeArg::none, show>("show"),
    Rows::change<ChangeArg::none, set_maximized<true>>("maximize"),
    Rows::change<ChangeArg::none, minimize>("minimize"),
    Rows::change<ChangeArg::none, set_maximized<false>>("unmaximize"),
    Rows::change<ChangeArg::none, clear_trait<WindowTrait::minimized>>("unminimize"),
    Rows::change<ChangeArg::none, toggle_maximize>("toggle_maximize"),
    Rows::change<ChangeArg::none, focus>("set_focus"),
    Rows::change<ChangeArg::none, start_dragging>("start_dragging"),
    Rows::change<ChangeArg::text, set_title>("set_title"),
    Rows::change<ChangeArg::size, set_size>("set_size"),
    Rows::change<ChangeArg::optional_size, set_min_size>("set_min_size"),
    Rows::change<ChangeArg::optional_size, set_max_size>("set_max_size"),
    Rows::change<ChangeArg::position, set_position>("set_position"),
    Rows::change<ChangeArg::flag, set_trait<WindowTrait::resizable>>("set_resizable"),
    Rows::change<ChangeArg::flag, set_trait<WindowTrait::maximizable>>("set_maximizable"),
    Rows::change<ChangeArg::flag, set_trait<WindowTrait::minimizable>>("set_minimizable"),
    Rows::change<ChangeArg::flag, set_trait<WindowTrait::closable>>("set_closable"),
    Rows::change<ChangeArg::flag, set_trait<WindowTrait::decorated>>("set_decorations"),
    Rows::change<ChangeArg::flag, set_trait<WindowTrait::always_on_top>>("set_always_on_top"),
    Rows::change<ChangeArg::flag, set_trait<WindowTrait::skip_taskbar>>("set_skip_taskbar"),
    Rows::change<ChangeArg::flag, set_fullscreen>("set_fullscreen"),
    Rows::change<ChangeArg::flag, set_trait<WindowTrait::focusable>>("set_focusable"),
    Rows::change<ChangeArg::flag, set_trait<WindowTrait::enabled>>("set_enabled"),
    Rows::change<ChangeArg::image, set_icon>("set_icon"),
    Rows::change<ChangeArg::optional_text, set_theme>("set_theme"),

    // Changes this platform does not make; their arguments are still checked.
    Rows::unavailable<ChangeArg::text>("start_resize_dragging"),
    Rows::unavailable<ChangeArg::optional_text>("request_user_attention"),
    Rows::unavailable<ChangeArg::json>("set_size_constraints"),
    Rows::unavailable<ChangeArg::flag>("set_always_on_bottom"),
    Rows::unavailable<ChangeArg::flag>("set_visible_on_all_workspaces"),
    Rows::unavailable<ChangeArg::flag>("set_content_protected"),
    Rows::unavailable<ChangeArg::flag>("set_shadow"),
    Rows::unavailable<ChangeArg::flag>("set_simple_fullscreen"),
    Rows::unavailable<ChangeArg::json, kColorKey>("set_background_color"),
    Rows::unavailable<ChangeArg::text>("set_title_bar_style"),
    Rows::unavailable<ChangeArg::json>("set_effects"),
    Rows::unavailable<ChangeArg::json>("set_progress_bar"),
    Rows::unavailable<ChangeArg::optional_integer>("set_badge_count"),
    Rows::unavailable<ChangeArg::optional_text>("set_badge_label"),
    Rows::unavailable<ChangeArg::optional_image>("set_overlay_icon"),
    Rows::unavailable<ChangeArg::flag>("set_cursor_grab"),
    Rows::unavailable<ChangeArg::flag>("set_cursor_visible"),
    Rows::unavailable<ChangeArg::text>("set_cursor_icon"),
    Rows::unavailable<ChangeArg::position>("set_cursor_position"),
    Rows::unavailable<ChangeArg::flag>("set_ignore_cursor_events"),
});

}  // namespace

// Linux has no macOS-style double-click handling on mouse-up, so the script
// acts on mouse-down for both click counts.
std::string_view drag_region_script() { return js::shell_drag_region; }

// Both pointers must be non-null, as the readers and handlers dereference them unchecked. The
// service shares ownership, which keeps both objects alive as long as it exists.
WindowService::WindowService(std::shared_ptr<WindowAccess> windows,
                             std::shared_ptr<ResourceTables> tables)
    : state_{std::move(windows), std::move(tables)} {}

// Supplied on every platform, unlike the web-view service's script, which depends on the engine.
std::optional<std::string> WindowService::page_script() const {
  return std::string(js::shell_drag_region);
}

std::vector<std::string_view> WindowService::commands() const {
  return bridge::command_names(std::span<const Command<S>>(kCommands));
}

// Call on the main thread only, as WindowAccess requires; nothing here takes a lock. The result is
// whatever run_command returns.
bool WindowService::handle(bridge::CommandRequest& request, bridge::ReplyChannel& reply) {
  return run_command(std::span<const Command<S>>(kCommands), state_, request, reply);
}

}  // namespace vorlix::shell
