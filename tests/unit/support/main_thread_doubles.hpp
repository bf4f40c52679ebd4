#pragma once
// Stand-ins for the main thread the shell lends the bridge and its services.
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "bridge/main_thread.hpp"

namespace vorlix::test {

// Every thread is the main thread; a posted task runs at once.
class InlineMainThread final : public bridge::MainThread {
 public:
  bool is_current() const override { return true; }
  void post(std::function<void()> task) override { task(); }
};

// The constructing thread is the main thread; posted tasks (from any thread)
// wait until run_posted().
class QueuedMainThread final : public bridge::MainThread {
 public:
  bool is_current() const override { return std::this_thread::get_id() == main_; }
  void post(std::function<void()> task) override {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  // Runs the tasks posted so far; how many ran.
  std::size_t run_posted() {
    std::vector<std::function<void()>> tasks;
    {
      std::lock_guard lock(mutex_);
      tasks.swap(tasks_);
    }
    for (auto& t : tasks) t();
    return tasks.size();
  }

 private:
  std::thread::id main_ = std::this_thread::get_id();
  std::mutex mutex_;
  std::vector<std::function<void()>> tasks_;
};

}  // namespace vorlix::test
