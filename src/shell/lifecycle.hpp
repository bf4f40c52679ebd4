#pragma once
// What the shell does on the event loop's lifecycle events: the configured
// windows at ready, a close request, a window's end, a web view's new
// document or ended content process, and the clean-up when the loop ends.
// [main thread]
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "base/error.hpp"
#include "bridge/channel_data_queue.hpp"
#include "bridge/event_service.hpp"
#include "config/config_record.hpp"
#include "platform/platform.hpp"
#include "shell/crash_reload.hpp"
#include "shell/page_bridge.hpp"
#include "shell/services/app_service.hpp"
#include "shell/services/resource_table.hpp"
#include "shell/window_manager.hpp"

namespace vorlix::shell {

// What the lifecycle acts on; all of it outlives the Lifecycle.
struct LifecycleParts {
  const ConfigRecord& record;
  platform::Platform& platform;
  WindowManager& windows;
  PageBridge& page_bridge;  // wires each new web view and keeps its page loads
  // The shell's events go to page listeners through it.
  std::shared_ptr<bridge::EventService> events;
  // What page loads leave behind: dropped with their load, and the resource
  // tables emptied at exit.
  std::shared_ptr<ResourceTables> resources;
  std::shared_ptr<bridge::ChannelDataQueue> channel_data;
  std::shared_ptr<AppService> app_service;  // null when not registered
};

class Lifecycle {
 public:
  explicit Lifecycle(LifecycleParts parts);
  Lifecycle(const Lifecycle&) = delete;
  Lifecycle& operator=(const Lifecycle&) = delete;

  // The windows the configuration creates at start, in order.
  Result<void> create_configured_windows();
  Result<void> create_window(const WindowRecord& record);
  // The loop ended: the application's, then each window's, then each web
  // view's resources go.
  void exit_cleanup();

  // `observer` runs after each window and its web view exist and are in the
  // set of open windows (the one-instance hand-over waits for its window).
  // One observer; a later one replaces it.
  void on_window_created(std::function<void(const std::string& window_label)> observer) {
    window_created_ = std::move(observer);
  }

 private:
  bool on_close_requested(const std::string& label);
  void on_destroyed(const std::string& label);
  // The web view's main frame moved to a new load (a commit, the end of its
  // content process, the view's end): what earlier loads left behind goes.
  void start_load(const std::string& webview_label);
  void on_main_frame_commit(const std::string& webview_label);
  void on_web_process_terminated(const std::string& webview_label);

  LifecycleParts parts_;
  // Per web view: when to reload after its content process ended, and the
  // reload waiting for its time. Dropped with the web view, which cancels it.
  struct CrashReload {
    CrashReloadBackoff backoff;
    std::unique_ptr<platform::DelayedTask> pending;
  };
  std::map<std::string, CrashReload> crash_reloads_;
  std::function<void(const std::string&)> window_created_;
  bool exiting_ = false;
};

}  // namespace vorlix::shell
