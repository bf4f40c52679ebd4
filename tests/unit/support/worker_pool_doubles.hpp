#pragma once
// Stand-ins for the worker pool the shell lends services.
#include <deque>
#include <functional>

#include "bridge/worker_pool.hpp"

namespace vorlix::test {

// Runs each task at once, on the calling thread.
class InlineWorkerPool final : public bridge::WorkerPool {
 public:
  void spawn(std::function<void()> task) override { task(); }
};

// Holds the tasks until the test runs them, so it can look between.
class HeldWorkerPool final : public bridge::WorkerPool {
 public:
  void spawn(std::function<void()> task) override { tasks.push_back(std::move(task)); }
  // Runs every task, those the tasks spawn included, in the order spawned.
  void run_all() {
    while (!tasks.empty()) {
      auto task = std::move(tasks.front());
      tasks.pop_front();
      task();
    }
  }
  std::deque<std::function<void()>> tasks;
};

}  // namespace vorlix::test
