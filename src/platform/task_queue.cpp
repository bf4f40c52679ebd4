#include "platform/task_queue.hpp"

namespace vorlix::platform {

bool TaskQueue::push(std::function<void()> task) {
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(task));
  if (scheduled_) return false;
  scheduled_ = true;
  return true;
}

bool TaskQueue::run_or_push(std::function<void()> task, bool on_main_thread) {
  if (on_main_thread && taken_ == 0) {
    std::unique_lock lock(mutex_);
    if (queue_.empty()) {
      lock.unlock();
      task();
      return false;
    }
  }
  return push(std::move(task));
}

void TaskQueue::drain() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(queue_);
    scheduled_ = false;
  }
  taken_ += batch.size();
  for (auto& task : batch) {
    // Counted off before it runs: a task it hands over must still wait for
    // the ones after it in this batch, and only for those.
    --taken_;
    task();
  }
}

}  // namespace vorlix::platform
