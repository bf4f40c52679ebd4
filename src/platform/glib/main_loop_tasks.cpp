/*
 * Runs work on GLib's default main context: queued tasks are drained by a one-shot idle source,
 * while a delayed task is a one-shot timeout that its handle removes when destroyed before it
 * fires.
 */
#include "platform/glib/main_loop_tasks.hpp"

#include <glib.h>

#include <algorithm>

#include "base/main_thread_check.hpp"

namespace vorlix::platform::glib {
namespace {

class GLibDelayedTask final : public DelayedTask {
 public:
  GLibDelayedTask(std::chrono::milliseconds delay, std::function<void()> task)
      : task_(std::move(task)) {
    // Clamped so the cast to guint cannot wrap: a delay of -1 ms becomes 0, not about 49 days.
    const auto ms = std::clamp<std::chrono::milliseconds::rep>(
        delay.count(), 0, std::chrono::milliseconds::rep{G_MAXUINT});
    source_ = g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(ms),
                                 &GLibDelayedTask::fire_cb, this, nullptr);
  }
  ~GLibDelayedTask() override {
    VORLIX_ASSERT_MAIN_THREAD();
    if (source_ != 0) g_source_remove(source_);
  }
  GLibDelayedTask(const GLibDelayedTask&) = delete;
  GLibDelayedTask& operator=(const GLibDelayedTask&) = delete;

 private:
  static gboolean fire_cb(gpointer self_ptr) {
    auto* self = static_cast<GLibDelayedTask*>(self_ptr);
    // The task may destroy this handle: nothing of it is touched afterwards.
    self->source_ = 0;
    // Moved to the stack so the callable outlives the handle if the task destroys it.
    auto task = std::move(self->task_);
    task();
    return G_SOURCE_REMOVE;
  }

  guint source_ = 0;
  std::function<void()> task_;
};

}  // namespace

void MainLoopTasks::post(std::function<void()> task) {
  if (tasks_.push(std::move(task))) schedule_drain();
}

void MainLoopTasks::run_in_order(std::function<void()> task) {
  if (tasks_.run_or_push(std::move(task), on_main_thread())) schedule_drain();
}

// The source carries a bare `this` and its id is not kept, so this object must outlive a scheduled
// drain. Default priority puts drains level with the timeouts, ahead of ordinary idle work.
void MainLoopTasks::schedule_drain() {
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer self) -> gboolean {
        static_cast<MainLoopTasks*>(self)->tasks_.drain();
        return G_SOURCE_REMOVE;
      },
      this, nullptr);
}

std::unique_ptr<DelayedTask> run_later_on_main_context(std::chrono::milliseconds delay,
                                                       std::function<void()> task) {
  VORLIX_ASSERT_MAIN_THREAD();
  return std::make_unique<GLibDelayedTask>(delay, std::move(task));
}

}  // namespace vorlix::platform::glib
