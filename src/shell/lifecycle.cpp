// What the shell does on the event loop's lifecycle events: ready, close
// request, destroyed, a web view's new document or ended content process,
// and the clean-up when the loop ends.
#include "shell/app.hpp"
#include "shell/window_description.hpp"

namespace vorlix::shell {

void App::on_ready() {
  if (auto ok = create_configured_windows(); !ok) {
    fatal("Failed to setup app: " + ok.error().message);
    return;
  }
  if (auto ok = builder_.setup_hook(); !ok) fatal("Failed to setup app: " + ok.error().message);
}

Result<void> App::create_configured_windows() {
  for (const auto& window : record_.settings.app.windows) {
    if (!window.create) continue;
    if (auto ok = create_window(window); !ok) return ok;
  }
  return {};
}

Result<void> App::create_window(const WindowRecord& record) {
  if (windows_.find(record.label))
    return fail("a window labelled \"" + record.label + "\" already exists");
  if (record.parent && !windows_.find(*record.parent))
    return fail("parent window \"" + *record.parent + "\" does not exist");
  auto description =
      describe_window(record, record_.settings.build.frontend_url(), platform_->primary_monitor());
  if (!description) return std::unexpected(description.error());
  if (const auto& icon = record_.default_window_icon; icon && !icon->rgba.empty())
    description->window.icon =
        platform::WindowIcon{std::string(icon->rgba.begin(), icon->rgba.end()),
                             static_cast<int>(icon->width), static_cast<int>(icon->height)};
  // Installed icons are named by the application's identifier.
  description->window.icon_name = record_.settings.identifier;

  const std::string label = record.label;
  platform::WindowCallbacks callbacks;
  callbacks.on_close_requested = [this, label] { return on_close_requested(label); };
  callbacks.on_destroyed = [this, label] {
    // Forgetting the window destroys its object, which must not happen inside
    // the toolkit's destroy signal: do it from the loop.
    platform_->post([this, label] { on_destroyed(label); });
  };
  if (hooks_.watch_window) hooks_.watch_window(label, callbacks);
  auto window = platform_->create_window(std::move(description->window), std::move(callbacks));
  if (!window) return std::unexpected(window.error());

  auto& view = description->web_view;
  const std::string view_label = view.label;
  view.on_web_process_terminated = [this, view_label] { on_web_process_terminated(view_label); };
  view.on_main_frame_commit = [this, view_label](const std::string&) {
    on_main_frame_commit(view_label);
  };
  view.on_file_drag = [this, view_label](const platform::FileDrag& drag) {
    if (hooks_.file_drag) hooks_.file_drag(view_label, drag);
  };
  view.on_page_load = [this, view_label](const std::string& url, bool finished) {
    if (hooks_.page_load) hooks_.page_load(view_label, url, finished);
  };
  if (hooks_.wire_web_view) hooks_.wire_web_view(view, label);
  host_->loads().open(view_label);
  auto added = (*window)->add_web_view(std::move(view));
  if (!added) return std::unexpected(added.error());
  windows_.add(std::move(*window));
  if (hooks_.window_created) hooks_.window_created(label, view_label);
  return {};
}

bool App::on_close_requested(const std::string& label) {
  if (hooks_.has_close_listener(label)) {
    if (hooks_.close_requested) hooks_.close_requested(label);
    return true;  // kept open: the page decides what happens next
  }
  // Closing the last window quits: running downloads ask first, after the
  // page has had its say.
  if (windows_.labels().size() == 1)
    return platform_->hold_quit_for_downloads([this, label] {
      if (auto* window = windows_.find(label)) window->destroy();
    });
  return false;
}

void App::start_load(const std::string& webview_label) {
  const bridge::LoadId load = host_->loads().commit(webview_label);
  if (hooks_.drop_earlier_loads) hooks_.drop_earlier_loads(webview_label, load);
}

void App::on_main_frame_commit(const std::string& webview_label) {
  start_load(webview_label);
  auto& crash = crash_reloads_[webview_label];
  note_main_frame_commit(crash.backoff, CrashReloadClock::now());
  // A document is back in the view: a reload still waiting is not needed.
  crash.pending.reset();
}

void App::on_web_process_terminated(const std::string& webview_label) {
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
    if (auto* v = windows_.find_web_view(webview_label)) v->reload();
  };
  const auto wait = wait_before_reload(crash.backoff, CrashReloadClock::now());
  if (wait > std::chrono::milliseconds{0}) {
    if (auto later = platform_->run_later(wait, reload)) {
      crash.pending = std::move(*later);
      return;
    }
    // A platform without timers reloads at once, as before.
  }
  reload();
}

void App::on_destroyed(const std::string& label) {
  if (hooks_.window_destroyed) hooks_.window_destroyed(label);
  if (auto* window = windows_.find(label); window && window->web_view()) {
    const std::string webview = window->web_view()->label();
    // Its load ends with it: a reply or event still queued for it finds no
    // current load, and its listeners and unfetched data go now.
    start_load(webview);
    host_->loads().close(webview);
    crash_reloads_.erase(webview);  // and a reload still waiting for it
  }
  windows_.remove(label);
  // The last window gone: an exit request that this application never
  // prevents.
  if (windows_.empty() && !exiting_) platform_->quit(0);
}

void App::exit_cleanup() {
  exiting_ = true;
  crash_reloads_.clear();
  if (hooks_.exit_event) hooks_.exit_event();
  if (hooks_.clear_app_resources) hooks_.clear_app_resources();
  const auto labels = windows_.labels();
  if (hooks_.clear_window_resources)
    for (const auto& label : labels) hooks_.clear_window_resources(label);
  if (hooks_.clear_webview_resources)
    for (const auto& label : labels)
      if (auto* window = windows_.find(label); window && window->web_view())
        hooks_.clear_webview_resources(window->web_view()->label());
}

}  // namespace vorlix::shell
