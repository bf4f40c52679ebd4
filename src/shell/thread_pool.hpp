#pragma once
// The bridge's worker pool, on asio's thread pool: it runs the service
// commands that must not block the main thread. Nothing that runs here
// touches the toolkit.
#include <asio/thread_pool.hpp>

#include "bridge/worker_pool.hpp"

namespace vorlix::shell {

class ThreadPool final : public bridge::WorkerPool {
 public:
  ThreadPool();
  // Waits for the tasks already queued.
  ~ThreadPool() override;
  void spawn(std::function<void()> task) override;

 private:
  asio::thread_pool pool_;
};

}  // namespace vorlix::shell
