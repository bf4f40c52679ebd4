#include "shell/services/window_service.hpp"

#include <array>

#include "shell/services/host_change_args.hpp"
#include "shell/services/physical_json.hpp"
#include "shell/services/service_reply.hpp"

namespace vorlix::shell {
namespace {

// Kept here rather than under js/: the build embeds page scripts only from
// src/<module>/js. Linux has no macOS-style double-click handling on
// mouse-up, so both click counts act on mouse-down.
constexpr std::string_view kDragRegionScript = R"js(
  const ATTRIBUTE = 'data-vorlix-drag-region';
  const CLICKABLE_TAGS = new Set(['A', 'BUTTON', 'INPUT', 'SELECT', 'TEXTAREA', 'LABEL', 'SUMMARY']);
  const CLICKABLE_ROLES = new Set(['button', 'link', 'menuitem', 'tab', 'checkbox', 'radio', 'switch', 'option']);

  function isClickable(element) {
    if (CLICKABLE_TAGS.has(element.tagName)) return true;
    const editable = element.getAttribute('contenteditable');
    if (editable !== null && editable !== 'false') return true;
    const tabindex = element.getAttribute('tabindex');
    if (tabindex !== null && tabindex !== '-1') return true;
    const role = element.getAttribute('role');
    return role !== null && CLICKABLE_ROLES.has(role);
  }

  function startsInDragRegion(event) {
    for (const node of event.composedPath()) {
      if (!(node instanceof HTMLElement)) continue;
      const value = node.getAttribute(ATTRIBUTE);
      if (value === null) {
        if (isClickable(node)) return false;
        continue;
      }
      if (value === 'false') return false;
      if (value === 'deep') return true;
      if (value === '' || value === 'true') return node === event.target;
    }
    return false;
  }

  document.addEventListener('mousedown', function (event) {
    if (event.button !== 0 || (event.detail !== 1 && event.detail !== 2)) return;
    if (!startsInDragRegion(event)) return;
    event.preventDefault();
    event.stopPropagation();
    const command = event.detail === 2 ? 'internal_toggle_maximize' : 'start_dragging';
    // A refusal (the grant does not allow dragging) is expected; it must not
    // surface as an unhandled rejection on every press.
    window.__VORLIX_BRIDGE__.invoke('plugin:window|' + command).catch(function () {});
  });
)js";

struct FlagQuery {
  std::string_view command;
  WindowFlag flag;
};
constexpr std::array kFlagQueries{
    FlagQuery{"is_fullscreen", WindowFlag::fullscreen},
    FlagQuery{"is_minimized", WindowFlag::minimized},
    FlagQuery{"is_maximized", WindowFlag::maximized},
    FlagQuery{"is_focused", WindowFlag::focused},
    FlagQuery{"is_decorated", WindowFlag::decorated},
    FlagQuery{"is_resizable", WindowFlag::resizable},
    FlagQuery{"is_maximizable", WindowFlag::maximizable},
    FlagQuery{"is_minimizable", WindowFlag::minimizable},
    FlagQuery{"is_closable", WindowFlag::closable},
    FlagQuery{"is_visible", WindowFlag::visible},
    FlagQuery{"is_enabled", WindowFlag::enabled},
    FlagQuery{"is_always_on_top", WindowFlag::always_on_top},
};

struct ChangeCommand {
  std::string_view command;
  ChangeArg arg;
  std::string_view key;
};
constexpr std::array kChanges{
    ChangeCommand{"center", ChangeArg::none, ""},
    ChangeCommand{"close", ChangeArg::none, ""},
    ChangeCommand{"destroy", ChangeArg::none, ""},
    ChangeCommand{"hide", ChangeArg::none, ""},
    ChangeCommand{"show", ChangeArg::none, ""},
    ChangeCommand{"maximize", ChangeArg::none, ""},
    ChangeCommand{"minimize", ChangeArg::none, ""},
    ChangeCommand{"unmaximize", ChangeArg::none, ""},
    ChangeCommand{"unminimize", ChangeArg::none, ""},
    ChangeCommand{"toggle_maximize", ChangeArg::none, ""},
    ChangeCommand{"set_focus", ChangeArg::none, ""},
    ChangeCommand{"start_dragging", ChangeArg::none, ""},
    ChangeCommand{"start_resize_dragging", ChangeArg::text, "value"},
    ChangeCommand{"request_user_attention", ChangeArg::optional_text, "value"},
    ChangeCommand{"set_title", ChangeArg::text, "value"},
    ChangeCommand{"set_size", ChangeArg::size, "value"},
    ChangeCommand{"set_min_size", ChangeArg::optional_size, "value"},
    ChangeCommand{"set_max_size", ChangeArg::optional_size, "value"},
    ChangeCommand{"set_size_constraints", ChangeArg::json, "value"},
    ChangeCommand{"set_position", ChangeArg::position, "value"},
    ChangeCommand{"set_resizable", ChangeArg::flag, "value"},
    ChangeCommand{"set_maximizable", ChangeArg::flag, "value"},
    ChangeCommand{"set_minimizable", ChangeArg::flag, "value"},
    ChangeCommand{"set_closable", ChangeArg::flag, "value"},
    ChangeCommand{"set_decorations", ChangeArg::flag, "value"},
    ChangeCommand{"set_always_on_top", ChangeArg::flag, "value"},
    ChangeCommand{"set_always_on_bottom", ChangeArg::flag, "value"},
    ChangeCommand{"set_visible_on_all_workspaces", ChangeArg::flag, "value"},
    ChangeCommand{"set_content_protected", ChangeArg::flag, "value"},
    ChangeCommand{"set_skip_taskbar", ChangeArg::flag, "value"},
    ChangeCommand{"set_shadow", ChangeArg::flag, "value"},
    ChangeCommand{"set_fullscreen", ChangeArg::flag, "value"},
    ChangeCommand{"set_simple_fullscreen", ChangeArg::flag, "value"},
    ChangeCommand{"set_focusable", ChangeArg::flag, "value"},
    ChangeCommand{"set_enabled", ChangeArg::flag, "value"},
    ChangeCommand{"set_icon", ChangeArg::image, "value"},
    ChangeCommand{"set_background_color", ChangeArg::json, "color"},
    ChangeCommand{"set_theme", ChangeArg::optional_text, "value"},
    ChangeCommand{"set_title_bar_style", ChangeArg::text, "value"},
    ChangeCommand{"set_effects", ChangeArg::json, "value"},
    ChangeCommand{"set_progress_bar", ChangeArg::json, "value"},
    ChangeCommand{"set_badge_count", ChangeArg::optional_integer, "value"},
    ChangeCommand{"set_badge_label", ChangeArg::optional_text, "value"},
    ChangeCommand{"set_overlay_icon", ChangeArg::optional_image, "value"},
    ChangeCommand{"set_cursor_grab", ChangeArg::flag, "value"},
    ChangeCommand{"set_cursor_visible", ChangeArg::flag, "value"},
    ChangeCommand{"set_cursor_icon", ChangeArg::text, "value"},
    ChangeCommand{"set_cursor_position", ChangeArg::position, "value"},
    ChangeCommand{"set_ignore_cursor_events", ChangeArg::flag, "value"},
};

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
  auto v = args.value(key);
  if (!v) return std::unexpected(v.error());
  switch (v->kind()) {
    case json::Kind::integer:
      return static_cast<double>(v->get_int());
    case json::Kind::unsigned_integer:
      return static_cast<double>(v->get_uint());
    case json::Kind::floating:
      return v->get_double();
    default:
      return std::unexpected(args.error(key, bridge::invalid_type(*v, "a number")));
  }
}

}  // namespace

std::string_view drag_region_script() { return kDragRegionScript; }

WindowService::WindowService(std::shared_ptr<WindowHost> host,
                             std::shared_ptr<ResourceTables> tables)
    : host_(std::move(host)), tables_(std::move(tables)) {}

std::optional<std::string> WindowService::page_script() const {
  return std::string(kDragRegionScript);
}

bool WindowService::handle(bridge::CommandRequest& request, bridge::ReplyChannel& reply) {
  const std::string& command = request.command;
  const bridge::Args args(request);

  // Commands about no window in particular.
  if (command == "get_all_windows") {
    send_result(reply, nlohmann::json(host_->window_labels()));
    return true;
  }
  if (command == "create") {
    auto options = args.value("options");
    if (!options) {
      send_result(reply, std::unexpected(options.error()));
    } else {
      auto created = host_->create_window(JsonText{options->to_json()});
      send_result(reply,
                  created ? Result<nlohmann::json>(nullptr) : std::unexpected(created.error()));
    }
    return true;
  }
  if (command == "primary_monitor") {
    send_result(reply, to_json(host_->primary_monitor()));
    return true;
  }
  if (command == "available_monitors") {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& m : host_->monitors()) list.push_back(to_json(m));
    send_result(reply, list);
    return true;
  }
  if (command == "monitor_from_point") {
    auto x = coordinate(args, "x");
    auto y = x ? coordinate(args, "y") : Result<double>(0);
    if (!x || !y) {
      send_result(reply, std::unexpected(!x ? x.error() : y.error()));
    } else {
      send_result(reply, to_json(monitor_at(host_->monitors(), *x, *y)));
    }
    return true;
  }
  if (command == "cursor_position") {
    send_result(reply, to_json(host_->cursor_position()));
    return true;
  }
  if (command == "activity_name" || command == "scene_identifier") {
    send_result(reply, nullptr);  // activities and scenes exist on mobile systems only
    return true;
  }

  const FlagQuery* flag_query = nullptr;
  for (const auto& q : kFlagQueries) {
    if (q.command == command) flag_query = &q;
  }
  const ChangeCommand* change = nullptr;
  for (const auto& c : kChanges) {
    if (c.command == command) change = &c;
  }
  static constexpr std::array kQueries{
      "scale_factor",    "inner_position", "outer_position",
      "inner_size",      "outer_size",     "title",
      "current_monitor", "theme",          "internal_toggle_maximize"};
  bool query = flag_query != nullptr;
  for (const char* q : kQueries) query = query || command == q;
  if (!query && change == nullptr) return false;

  // Everything below acts on one window: `label`, or the caller's own.
  auto label = args.optional_string("label");
  if (!label) {
    send_result(reply, std::unexpected(label.error()));
    return true;
  }
  const std::string target = label->value_or(request.window_label);
  HostWindow* window = host_->window(target);
  if (window == nullptr) {
    send_result(reply, fail("window not found: " + target));
    return true;
  }

  if (change != nullptr) {
    auto value = read_change_arg(args, change->arg, change->key, *tables_);
    if (!value) {
      send_result(reply, std::unexpected(value.error()));
      return true;
    }
    auto done = window->apply(HostChange{std::string(change->command), std::move(*value)});
    send_result(reply, done ? Result<nlohmann::json>(nullptr) : std::unexpected(done.error()));
    return true;
  }

  nlohmann::json result;
  if (flag_query != nullptr) {
    result = window->flag(flag_query->flag);
  } else if (command == "scale_factor") {
    result = window->scale_factor();
  } else if (command == "inner_position") {
    result = to_json(window->inner_position());
  } else if (command == "outer_position") {
    result = to_json(window->outer_position());
  } else if (command == "inner_size") {
    result = to_json(window->inner_size());
  } else if (command == "outer_size") {
    result = to_json(window->outer_size());
  } else if (command == "title") {
    result = window->title();
  } else if (command == "current_monitor") {
    result = to_json(window->current_monitor());
  } else if (command == "theme") {
    result = theme_name(window->theme());
  } else if (command == "internal_toggle_maximize") {
    // What a double click on a drag region does: nothing for a window whose
    // size the user may not change.
    if (window->flag(WindowFlag::resizable) && window->flag(WindowFlag::maximizable)) {
      auto done = window->apply(HostChange{"toggle_maximize", std::monostate{}});
      if (!done) {
        send_result(reply, std::unexpected(done.error()));
        return true;
      }
    }
    result = nullptr;
  }
  send_result(reply, result);
  return true;
}

}  // namespace vorlix::shell
