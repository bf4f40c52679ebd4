#include "shell/lifecycle.hpp"

#include "shell/shell_events.hpp"
#include "shell/window_description.hpp"

namespace vorlix::shell {

Lifecycle::Lifecycle(LifecycleParts parts) : parts_(std::move(parts)) {}

Result<void> Lifecycle::create_configured_windows() {
  for (const auto& window : parts_.record.settings.app.windows) {
    if (!window.create) continue;
    if (auto ok = create_window(window); !ok) return ok;
  }
  return {};
}

Result<void> Lifecycle::create_window(const WindowRecord& record) {
  if (parts_.windows.find(record.label))
    return fail("a window labelled \"" + record.label + "\" already exists");
  if (record.parent && !parts_.windows.find(*record.parent))
    return fail("parent window \"" + *record.parent + "\" does not exist");
  auto description = VORLIX_TRY(describe_window(record, parts_.record.settings.build.frontend_url(),
                                                parts_.platform.primary_monitor()));
  if (const auto& icon = parts_.record.default_window_icon; icon && !icon->rgba.empty())
    description.window.icon =
        platform::WindowIcon{std::string(icon->rgba.begin(), icon->rgba.end()),
                             static_cast<int>(icon->width), static_cast<int>(icon->height)};
  // Installed icons are named by the application's identifier.
  description.window.icon_name = parts_.record.settings.identifier;

  const std::string label = record.label;
  platform::WindowCallbacks callbacks;
  callbacks.on_close_requested = [this, label] { return on_close_requested(label); };
  callbacks.on_destroyed = [this, label] {
    // Forgetting the window destroys its object, which must not happen inside
    // the toolkit's destroy signal: do it from the loop.
    parts_.platform.post([this, label] { on_destroyed(label); });
  };
  watch_window(parts_.events, parts_.windows, label, callbacks);
  auto window = VORLIX_TRY(
      parts_.platform.create_window(std::move(description.window), std::move(callbacks)));

  auto& view = description.web_view;
  const std::string view_label = view.label;
  view.on_web_process_terminated = [this, view_label] { on_web_process_terminated(view_label); };
  view.on_main_frame_commit = [this, view_label](const std::string&) {
    on_main_frame_commit(view_label);
  };
  view.on_file_drag = [this, view_label](const platform::FileDrag& drag) {
    emit_file_drag(*parts_.events, parts_.windows, view_label, drag);
  };
  parts_.page_bridge.wire(view, label);
  parts_.page_bridge.loads().open(view_label);
  (void)VORLIX_TRY(window->add_web_view(std::move(view)));
  parts_.windows.add(std::move(window));
  emit_created(*parts_.events, label, view_label);
  if (window_created_) window_created_(label);
  return {};
}

bool Lifecycle::on_close_requested(const std::string& label) {
  if (has_close_listener(*parts_.events, label)) {
    emit_close_requested(*parts_.events, label);
    return true;  // kept open: the page decides what happens next
  }
  // Closing the last window quits: running downloads ask first, after the
  // page has had its say.
  if (parts_.windows.labels().size() == 1)
    return parts_.platform.hold_quit_for_downloads([this, label] {
      if (auto* window = parts_.windows.find(label)) window->destroy();
    });
  return false;
}

void Lifecycle::start_load(const std::string& webview_label) {
  const bridge::LoadId load = parts_.page_bridge.loads().commit(webview_label);
  // A new load inherits nothing page-made from the loads before it: event and
  // application listeners, unfetched channel data and the web view's
  // resources go. Window and application resources stay: they outlive pages
  // by design.
  parts_.events->drop_loads_before(webview_label, load);
  if (parts_.app_service) parts_.app_service->drop_loads_before(webview_label, load);
  parts_.channel_data->drop_loads_before(webview_label, load);
  parts_.resources->clear_webview(webview_label);
}

void Lifecycle::on_main_frame_commit(const std::string& webview_label) {
  start_load(webview_label);
  auto& crash = crash_reloads_[webview_label];
  note_main_frame_commit(crash.backoff, CrashReloadClock::now());
  // A document is back in the view: a reload still waiting is not needed.
  crash.pending.reset();
}

void Lifecycle::on_web_process_terminated(const std::string& webview_label) {
  // The document died with its process: what it left behind goes now,
  // before the reload, so a close request in between is not held for it.
  start_load(webview_label);
  auto& crash = crash_reloads_[webview_label];
  if (crash.pending) return;  // a reload is already on its way
  // The content process ended: bring the page back in the same view, at
  // once the first time and later and later while it keeps ending.
  auto reload = [this, webview_label] {
    if (auto found = crash_reloads_.find(webview_label); found != crash_reloads_.end())
      found->second.pending.reset();
    if (auto* v = parts_.windows.find_web_view(webview_label)) v->reload();
  };
  const auto wait = wait_before_reload(crash.backoff, CrashReloadClock::now());
  if (wait > std::chrono::milliseconds{0}) {
    if (auto later = parts_.platform.run_later(wait, reload)) {
      crash.pending = std::move(*later);
      return;
    }
    // A platform without timers reloads at once, as before.
  }
  reload();
}

void Lifecycle::on_destroyed(const std::string& label) {
  emit_destroyed(*parts_.events, label);
  if (auto* window = parts_.windows.find(label); window && window->web_view()) {
    const std::string webview = window->web_view()->label();
    // Its load ends with it: a reply or event still queued for it finds no
    // current load, and its listeners and unfetched data go now.
    start_load(webview);
    parts_.page_bridge.loads().close(webview);
    crash_reloads_.erase(webview);  // and a reload still waiting for it
  }
  parts_.windows.remove(label);
  // The last window gone: an exit request that this application never
  // prevents.
  if (parts_.windows.empty() && !exiting_) parts_.platform.quit(0);
}

void Lifecycle::exit_cleanup() {
  exiting_ = true;
  crash_reloads_.clear();
  parts_.resources->clear_app();
  const auto labels = parts_.windows.labels();
  for (const auto& label : labels) parts_.resources->clear_window(label);
  for (const auto& label : labels)
    if (auto* window = parts_.windows.find(label); window && window->web_view())
      parts_.resources->clear_webview(window->web_view()->label());
}

}  // namespace vorlix::shell
