/*
 * Resolves the start URL first, so a bad address fails before anything is filled in, then copies
 * the record into window and web view options that share one label. Optional limits and the
 * position are set only when the record gives them or, for the position, when centring is asked
 * for and a monitor is known.
 */
#include "shell/window_description.hpp"

#include "shell/centring.hpp"
#include "shell/start_url.hpp"

namespace vorlix::shell {

Result<WindowDescription> describe_window(const WindowRecord& record, const Url* frontend,
                                          const std::optional<platform::Monitor>& monitor) {
  auto url = VORLIX_TRY(resolve_start_url(record.url, frontend));

  WindowDescription d;
  auto& w = d.window;
  w.label = record.label;
  w.title = record.title;
  w.inner_size = {record.width, record.height};
  // One given side is enough to set a limit. The other becomes 0 here, or 1e6 for a maximum:
  // min_width 400 alone gives 400 by 0.
  if (record.min_width || record.min_height)
    w.min_inner_size =
        platform::LogicalSize{record.min_width.value_or(0), record.min_height.value_or(0)};
  if (record.max_width || record.max_height)
    w.max_inner_size =
        platform::LogicalSize{record.max_width.value_or(1e6), record.max_height.value_or(1e6)};
  w.resizable = record.resizable;
  w.decorations = record.decorations;
  w.visible = record.visible;
  w.focus = record.focus;
  w.maximized = record.maximized;
  w.fullscreen = record.fullscreen;
  // A position counts only when both coordinates are given.
  if (record.x && record.y)
    w.position = platform::LogicalPosition{*record.x, *record.y};
  else if (record.center && monitor)
    w.position = centred_position(w.inner_size, w.min_inner_size, w.max_inner_size, *monitor);

  auto& v = d.web_view;
  v.label = record.label;
  v.url = url.href();
  v.user_agent = record.user_agent;
  v.zoom_hotkeys = record.zoom_hotkeys_enabled;
  v.devtools = record.devtools.value_or(false);
  v.shell_handles_file_drops = record.drag_drop_enabled;
  return d;
}

}  // namespace vorlix::shell
