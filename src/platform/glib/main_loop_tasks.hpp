#pragma once
// The event loop's task plumbing both backends share: tasks posted from any
// thread, drained on GLib's default main context, and timers on it.
#include <chrono>
#include <functional>
#include <memory>

#include "platform/platform.hpp"
#include "platform/task_queue.hpp"

namespace vorlix::platform::glib {

// Platform::post and Platform::run_in_order on the default main context.
class MainLoopTasks {
 public:
  MainLoopTasks() = default;
  MainLoopTasks(const MainLoopTasks&) = delete;
  MainLoopTasks& operator=(const MainLoopTasks&) = delete;

  // Any thread.
  void post(std::function<void()> task);
  void run_in_order(std::function<void()> task);

 private:
  void schedule_drain();
  TaskQueue tasks_;
};

// A GLib timeout on the default main context running `task` once after
// `delay`, removed when the handle goes first. Main thread only.
std::unique_ptr<DelayedTask> run_later_on_main_context(std::chrono::milliseconds delay,
                                                       std::function<void()> task);

}  // namespace vorlix::platform::glib
