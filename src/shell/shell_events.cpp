/*
 * Turns what the platform reports about windows into events for page listeners. The callbacks set
 * by watch_window and the emit functions build a payload and pass it to the event service,
 * addressed to one window, to a drag target or, for creation, to no target in particular. Results
 * of emitting are dropped, so a failed event never disturbs the window operation behind it.
 */
#include "shell/shell_events.hpp"

#include <string>
#include <utility>

#include "bridge/event_window.hpp"

namespace vorlix::shell {

namespace we = bridge::window_event;

namespace {

void to_window(const bridge::EventService& events, const std::string& label, std::string_view event,
               const std::string& payload) {
  // The names and payloads are built here, so a refusal is a bug of ours;
  // an event is not worth stopping the application for.
  (void)events.emit_to(bridge::EventTarget::window(label), event, payload);
}

}  // namespace

// Each callback holds its own copy of the label and a share of the event service, but only a
// reference to the window manager.
void watch_window(ShellEventSink events, const WindowManager& windows, const std::string& label,
                  platform::WindowCallbacks& callbacks) {
  callbacks.on_resized = [events, label](platform::PhysicalSize inner) {
    to_window(*events, label, we::kResize, we::size_payload(inner.width, inner.height));
  };
  callbacks.on_moved = [events, label](platform::PhysicalPosition outer) {
    to_window(*events, label, we::kMove, we::position_payload(outer.x, outer.y));
  };
  // One platform callback feeds two page events: true sends kFocus, false sends kBlur.
  callbacks.on_focus_changed = [events, label](bool focused) {
    to_window(*events, label, focused ? we::kFocus : we::kBlur, "null");
  };
  callbacks.on_scale_changed = [events, label, &windows](double scale) {
    platform::PhysicalSize size;
    // Looked up when the event fires, because the window does not exist yet while the callbacks
    // are being filled.
    if (auto* w = windows.find(label)) size = w->inner_size();
    to_window(*events, label, we::kScaleChange, we::scale_payload(scale, size.width, size.height));
  };
  callbacks.on_theme_changed = [events, label](platform::Theme theme) {
    to_window(*events, label, we::kThemeChanged, we::theme_payload(theme == platform::Theme::dark));
  };
}

// Uses the same target and event name as emit_close_requested, so the check and the later event
// concern the same listeners; change them together.
bool has_close_listener(const bridge::EventService& events, const std::string& window_label) {
  return events.has_listener(bridge::EventTarget::window(window_label), we::kCloseRequested);
}

void emit_close_requested(const bridge::EventService& events, const std::string& window_label) {
  to_window(events, window_label, we::kCloseRequested, "null");
}

void emit_destroyed(const bridge::EventService& events, const std::string& window_label) {
  to_window(events, window_label, we::kDestroyed, "null");
}

void emit_file_drag(const bridge::EventService& events, const WindowManager& windows,
                    const std::string& webview_label, const platform::FileDrag& drag) {
  // A web view with no known window falls back to its own label and then counts as the main one
  // below. For web view "side" in window "main" the labels differ, so the flag is false.
  const std::string window = windows.window_of_web_view(webview_label).value_or(webview_label);
  const we::Drag translated{drag.phase, drag.paths, drag.position.x, drag.position.y};
  // The main window is a web-view window: its web view carries its label.
  (void)events.emit_to(we::drag_target(window, window == webview_label),
                       we::drag_event_name(translated.phase), we::drag_payload(translated));
}

// Announces the window before its web view, and through emit rather than emit_to, so the events
// are not addressed to the new window alone.
void emit_created(const bridge::EventService& events, const std::string& window_label,
                  const std::string& webview_label) {
  (void)events.emit(we::kWindowCreated, we::label_payload(window_label));
  (void)events.emit(we::kWebviewCreated, we::label_payload(webview_label));
}

}  // namespace vorlix::shell
